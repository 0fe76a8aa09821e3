/*
 * Declares a form that reads height and width as text and passes them to PreWin once both are
 * positive whole numbers.
 */
#pragma once
// The custom wallpaper size dialog.
#include "platform/controls/Form.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Label.h"

class TSizeInputForm : public TForm {
 public:
  TSizeInputForm();
  void Button1Click();

  TLabel* Label1 = nullptr;
  TEdit* CusHeightEdt = nullptr;
  TLabel* Label3 = nullptr;
  TLabel* Label2 = nullptr;
  TEdit* CusWidthEdt = nullptr;
  TLabel* Label5 = nullptr;
  TButton* Button1 = nullptr;
};

extern TSizeInputForm* SizeInputForm;
