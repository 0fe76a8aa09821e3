/*
 * Builds a fixed-size dialog in code and opens the maker's addresses from it. The constructor lays
 * out every control in pixels meant for a screen 1024 wide, ties the clicks to the handler
 * methods, and last runs FormCreate, which rescales the result for other screen widths. Clicks on
 * the mail label and the mark go through the launcher given at construction, which is held by
 * reference and so must outlive the box.
 */
#include "dialogs/AboutKivo.h"

#include "app/Mainwin.h"
#include "platform/controls/ControlFonts.h"
#include "platform/graphics/ResourcePicture.h"
#include "platform/system/Application.h"

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(IShellLauncher& launcher) : launcher_(launcher) {
  AboutBox = this;
  SetCaption(u"关于");
  SetBorderStyle(TBorderStyle::Dialog);
  SetPosition(TPosition::MainFormCenter);
  MainForm = PreWin;
  SetColor(clBtnFace);
  SetClientWidth(337);
  SetClientHeight(242);
  Font().SetName("MS Sans Serif");
  Font().SetHeight(11);

  Panel1 = &Add<TPanel>();
  Panel1->SetBounds(8, 8, 323, 193);
  Panel1->SetBevelInner(TBevelCut::Raised);
  Panel1->SetBevelOuter(TBevelCut::Lowered);
  Panel1->SetColor(clBtnFace);

  ProductName = &Panel1->Add<TLabel>();
  ProductName->SetBounds(62, 26, 252, 27);
  ProductName->SetCaption(u"Pelorin");
  SetOwnFont(*ProductName, gbk::FromUtf16(u"楷体_GB2312"), 27);

  Version = &Panel1->Add<TLabel>();
  Version->SetBounds(96, 78, 59, 19);
  Version->SetCaption(u"1.0 版");
  SetOwnFont(*Version, gbk::FromUtf16(u"宋体"), 19);

  Label1 = &Panel1->Add<TLabel>();
  Label1->SetBounds(52, 156, 208, 20);
  Label1->SetCaption(u"email:" + gbk::Utf8ToUtf16(kMakerMailAddress));
  // The font is changed on a copy and then set on the label, so the label's colour and style do
  // not reach the other controls.
  TFont mailFont = Label1->Font();
  mailFont.SetName("MS Sans Serif");
  mailFont.SetHeight(16);
  mailFont.SetColor(clBlue);
  mailFont.SetStyle(TFontStyles{false, false, true, false});
  Label1->SetFont(mailFont);
  Label1->SetCursor(TCursor::HandPoint);
  Label1->OnClick = [this] { Label1Click(); };

  ProgramIcon = &Panel1->Add<TImage>();
  ProgramIcon->SetBounds(196, 150, 4, 1);
  ProgramIcon->Stretch = true;
  ProgramIcon->Transparent = true;
  LoadResourcePicture(ProgramIcon->Picture(), ":/pelorin/icons/mark-64.png");
  ProgramIcon->Widget()->setCursor(Qt::PointingHandCursor);
  ProgramIcon->OnClick = [this] { ProgramIconClick(); };

  Image1 = &Panel1->Add<TImage>();
  Image1->SetBounds(10, 20, 41, 41);
  Image1->Stretch = true;
  LoadResourcePicture(Image1->Picture(), ":/pelorin/icons/sky-32.png");

  OKButton = &Add<TButton>();
  OKButton->SetBounds(131, 210, 75, 25);
  OKButton->SetCaption(u"好的");
  OKButton->SetDefault(true);
  OKButton->SetModalResult(1);
  OKButton->OnClick = [this] { OKButtonClick(); };

  // Runs last because scaling works on controls that must already exist and have their bounds.
  // Going through the dispatcher keeps a failure here from escaping the constructor.
  Application->Dispatch([this] { FormCreate(); });
}

void TAboutBox::FormCreate() {
  const int width = Application->Screen().Width;
  if (width == 1024) return;
  // On a screen 1920 wide the factor is 1920/1024, so the client area grows from 337 x 242 to 632
  // x 454. Narrower screens shrink it the same way.
  ScaleControls(width, 1024);
  SetClientWidth(MulDivRound(ClientWidth(), width, 1024));
  SetClientHeight(MulDivRound(ClientHeight(), width, 1024));
}

void TAboutBox::OKButtonClick() { Hide(); }
// The mailto: prefix turns the bare address into a link that the system can pass to a mail
// program.
void TAboutBox::Label1Click() { ShellExecuteOpen(std::string("mailto:") + kMakerMailAddress, launcher_); }
void TAboutBox::ProgramIconClick() { ShellExecuteOpen(kMakerWebAddress, launcher_); }
