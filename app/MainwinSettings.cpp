// The settings file beside the program: window bounds, colours and the font settings.
#include "app/Mainwin.h"
#include "platform/profile/IniFile.h"
#include "platform/system/Application.h"

namespace {

// Carries the main window's state from one run to the next through an INI file in the program's
// folder. FormCreate runs ReadIniExecute and FormClose runs WriteIniExecute. Both take the path
// from SettingsPath and use the controls themselves as the state, so a section or key name changed
// on one side must change on the other too.
std::string SettingsPath() { return Application->ExeDir() + "Pelorin.ini"; }

void SelectByText(TComboBox& list, const AnsiString& text) { list.SetItemIndex(list.IndexOfText(text)); }

}  // namespace

void TPreWin::ReadIniExecute() {
  TIniFile ini(SettingsPath());
  SetLeft(ini.ReadInteger("Form", "Left", 30));
  SetTop(ini.ReadInteger("Form", "Top", 30));
  SetWidth(ini.ReadInteger("Form", "Width", 800));
  SetHeight(ini.ReadInteger("Form", "Height", 600));
  // The panel's present colour serves as the default, so a file without this key leaves the colour
  // as it is.
  BgColorPanel->SetColor(static_cast<TColor>(ini.ReadInteger("BackGround", "Color", static_cast<int32_t>(BgColorPanel->Color()))));
  FontColorPanel->SetColor(static_cast<TColor>(ini.ReadInteger("Font", "Color", static_cast<int32_t>(FontColorPanel->Color()))));
  // The stored name is looked up in the list's items, so FontBox must be filled first; FormCreate
  // sets the screen's font names just before calling this.
  SelectByText(*FontBox, ini.ReadString("Font", "Name", gbk::FromUtf16(u"宋体")));
  SelectByText(*FontSizeBox, ini.ReadString("Font", "Size", "20"));
  SelectByText(*LineBlankBox, ini.ReadString("Font", "LineBlank", "5"));
  BoldBtn->SetDown(ini.ReadBool("Font", "Bold", false));
  ItalicBtn->SetDown(ini.ReadBool("Font", "Italic", false));
  UnderlineBtn->SetDown(ini.ReadBool("Font", "UnderLine", false));
}

void TPreWin::WriteIniExecute() {
  TIniFile ini(SettingsPath());
  ini.WriteInteger("Form", "Left", Left());
  ini.WriteInteger("Form", "Top", Top());
  ini.WriteInteger("Form", "Width", Width());
  ini.WriteInteger("Form", "Height", Height());
  ini.WriteInteger("Form", "WinState", static_cast<int32_t>(WindowState()));
  ini.WriteInteger("BackGround", "Color", static_cast<int32_t>(BgColorPanel->Color()));
  ini.WriteInteger("Font", "Color", static_cast<int32_t>(FontColorPanel->Color()));
  ini.WriteString("Font", "Name", FontBox->Text());
  ini.WriteString("Font", "Size", FontSizeBox->Text());
  ini.WriteString("Font", "LineBlank", LineBlankBox->Text());
  ini.WriteBool("Font", "Bold", BoldBtn->Down());
  ini.WriteBool("Font", "Italic", ItalicBtn->Down());
  ini.WriteBool("Font", "UnderLine", UnderlineBtn->Down());
}
