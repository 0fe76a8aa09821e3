#pragma once
// The about box: the program's name and version, the maker's mail label and mark.
#include "platform/controls/Form.h"
#include "platform/controls/Panel.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/controls/Image.h"
#include "platform/shell/ShellExecute.h"

// The maker's two addresses.
inline constexpr const char* kMakerWebAddress = "https://pelorin.example.org/";
inline constexpr const char* kMakerMailAddress = "pelorin@example.org";

class TAboutBox : public TForm {
 public:
  explicit TAboutBox(IShellLauncher& launcher);
  void FormCreate();
  void OKButtonClick();
  void Label1Click();
  void ProgramIconClick();

  TPanel* Panel1 = nullptr;
  TLabel* ProductName = nullptr;
  TLabel* Version = nullptr;
  TLabel* Label1 = nullptr;
  TImage* ProgramIcon = nullptr;
  TImage* Image1 = nullptr;
  TButton* OKButton = nullptr;

 private:
  IShellLauncher& launcher_;
};

extern TAboutBox* AboutBox;
