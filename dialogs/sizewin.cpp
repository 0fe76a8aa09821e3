/*
 * Builds a small form with two number boxes and applies them as the wallpaper size. The confirm
 * button parses both texts, and only a valid pair reaches PreWin, after which the preview is
 * updated and the form closes.
 */
#include "dialogs/sizewin.h"

#include "app/Mainwin.h"
#include "platform/controls/ControlFonts.h"
#include "platform/system/Application.h"
#include "platform/system/WholeNumber.h"

TSizeInputForm* SizeInputForm = nullptr;

namespace {

TLabel& MakeLabel(TForm& form, const char16_t* caption, int left, int top, int width, int height) {
  TLabel& label = form.Add<TLabel>();
  label.SetCaption(caption);
  label.SetBounds(left, top, width, height);
  SetOwnFont(label, "", 19);
  return label;
}

TEdit& MakeEdit(TForm& form, int left, int top) {
  TEdit& edit = form.Add<TEdit>();
  edit.SetBounds(left, top, 121, 28);
  // Four characters cap an entry at 9999; the limit does not keep out letters, zero or a minus
  // sign, which the button handler checks.
  edit.SetMaxLength(4);
  SetOwnFont(edit, "", 16);
  return edit;
}

}  // namespace

TSizeInputForm::TSizeInputForm() {
  SizeInputForm = this;
  SetCaption(u"设置图片尺寸");
  SetBorderStyle(TBorderStyle::ToolWindow);
  SetPosition(TPosition::MainFormCenter);
  MainForm = PreWin;
  SetClientWidth(224);
  SetClientHeight(150);
  Font().SetName("MS Sans Serif");
  Label1 = &MakeLabel(*this, u"长", 10, 20, 18, 24);
  CusHeightEdt = &MakeEdit(*this, 50, 20);
  Label3 = &MakeLabel(*this, u"像素", 180, 20, 36, 24);
  Label2 = &MakeLabel(*this, u"宽", 10, 60, 18, 24);
  CusWidthEdt = &MakeEdit(*this, 50, 60);
  Label5 = &MakeLabel(*this, u"像素", 180, 60, 36, 24);
  Button1 = &Add<TButton>();
  Button1->SetCaption(u"好的");
  Button1->SetBounds(70, 110, 75, 25);
  SetOwnFont(*Button1, "", 16);
  Button1->OnClick = [this] { Button1Click(); };
  Button1->SetTabOrder(0);
  CusHeightEdt->SetTabOrder(1);
  CusWidthEdt->SetTabOrder(2);
}

void TSizeInputForm::Button1Click() {
  const auto width = TryStrToInt(CusWidthEdt->Text());
  // Both boxes are parsed before anything is stored, so 1920 with 0 shows the message, leaves the
  // old size whole and keeps the form open for another try.
  const auto height = TryStrToInt(CusHeightEdt->Text());
  // A wallpaper needs a positive size: the fitting and the composition divide by it.
  if (!width || !height || *width <= 0 || *height <= 0) {
    Application->UI().MessageBox(u"长宽高度必须为整数", TMessageKind::Plain);
    return;
  }
  PreWin->FWallpaperWidth = *width;
  PreWin->FWallpaperHeight = *height;
  // Comes after both fields are assigned, so that the preview is not rebuilt from one new and one
  // old dimension.
  UpdatePreview();
  Close();
}
