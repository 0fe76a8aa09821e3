// The main window's controls, menus, actions and dialogs in their design state, and the
// binding of their events to the window's handlers.
#include "app/MainwinLayout.h"

#include <algorithm>

#include "app/Mainwin.h"
#include "platform/controls/ControlFonts.h"
#include "platform/graphics/Color.h"

namespace {

TPanel& MakePanel(TWinControl& parent, TAlign align, int left, int top, int width, int height) {
  TPanel& panel = parent.Add<TPanel>();
  // For a panel with TAlign::None these bounds are its final place. For a docked one the alignment
  // takes over, and what counts is mainly the thickness away from its edge.
  panel.SetBounds(left, top, width, height);
  panel.SetAlign(align);
  panel.SetBevelOuter(TBevelCut::None);
  return panel;
}

// A flat tool bar band that takes the size of its row of buttons.
TToolBar& MakeToolBar(TControlBar& row, TImageList* images, int buttonWidth, int buttonHeight) {
  TToolBar& bar = row.Add<TToolBar>();
  bar.SetFlat(true);
  // A null `images` is allowed: the bar with the two tree buttons shows captions instead.
  bar.SetImages(images);
  bar.SetButtonWidth(buttonWidth);
  bar.SetButtonHeight(buttonHeight);
  bar.SetAutoSize(true);
  return bar;
}

// An image of -1, a null hint or a null action means that the button gets none. A button without
// an action has to get its click handler in BindEvents instead.
TToolButton& MakeButton(TToolBar& bar, TToolButtonStyle style, bool grouped, int image, const char16_t* hint,
                        bool down, TAction* action) {
  TToolButton& button = bar.Add<TToolButton>();
  button.SetStyle(style);
  button.SetGrouped(grouped);
  if (image >= 0) button.SetImageIndex(image);
  if (hint) button.SetHint(hint);
  if (action) button.SetAction(action);
  // The pressed state is set last, when the style and the grouping that give it meaning are in
  // place.
  button.SetDown(down);
  return button;
}

TComboBox& MakeList(TWinControl& parent, int left, int width, const char16_t* hint,
                    const std::vector<AnsiString>& items) {
  TComboBox& list = parent.Add<TComboBox>();
  // The lists share one top and height, so a caller gives just the horizontal place.
  list.SetBounds(left, 3, width, 21);
  list.SetHint(hint);
  list.SetItems(items);
  SetOwnFont(list, "MS Sans Serif", 13);
  return list;
}

TLabel& MakeLabel(TWinControl& parent, const char16_t* caption, int left, int top) {
  TLabel& label = parent.Add<TLabel>();
  label.SetCaption(caption);
  label.SetBounds(left, top, 26, 16);
  SetOwnFont(label, "MS Sans Serif", 13);
  return label;
}

TPanel& MakeColourBlock(TWinControl& parent, int left, TColor colour, const char16_t* hint) {
  TPanel& block = parent.Add<TPanel>();
  block.SetBounds(left, 4, 50, 20);
  block.SetBevelOuter(TBevelCut::Lowered);
  // The block's colour is also the stored setting: BgColorPanelClick starts its dialog from it and
  // writes the choice back.
  block.SetColor(colour);
  block.SetHint(hint);
  return block;
}

}  // namespace

// Builds the window in dependency order: icons, actions and dialogs first, then the controls that
// refer to them, then the menus, and the event bindings last. Moving a step forward can hand a
// null pointer to a control that needs the object.
void TPreWin::CreateComponents() {
  SetCaption(u"Pelorin");
  SetWidth(779);
  SetHeight(502);
  SetColor(clBtnFace);
  Font().SetName("MS Sans Serif");
  Font().SetHeight(11);

  ImageList1 = std::make_unique<TImageList>();
  // The order of the names fixes the image indexes that the buttons below pass as numbers:
  // "00-open" becomes 0 and "11-picture" 11. A new icon belongs at the end, or the later numbers
  // have to change with it.
  for (const char* name : {"00-open", "01-save", "02-page", "03-frame", "04-bold", "05-italic", "06-underline",
                           "07-horizontal", "08-vertical", "09-punctuation", "10-search", "11-picture"}) {
    ImageList1->Add(std::string(":/pelorin/icons/tool-") + name + ".png");
  }
  // MakeButton copies the action pointer at the time of the call. If the actions came later, the
  // pointers would still be null and the buttons would be made without any action.
  CreateActions();
  CreateDialogs();

  // The main tool row and its five bands.
  TopCtrlBar = &Add<TControlBar>();
  TopCtrlBar->SetAlign(TAlign::Top);
  TopCtrlBar->SetHeight(30);
  TopCtrlBar->SetRowSize(30);

  ToolBar3 = &MakeToolBar(*TopCtrlBar, ImageList1.get(), 26, 26);
  ToolButton1 = &MakeButton(*ToolBar3, tbsButton, false, 0, u"打开其它诗词文件", false, ChooseXml);
  ToolButton6 = &MakeButton(*ToolBar3, tbsButton, false, 11, nullptr, false, OpenImage);
  ToolButton7 = &MakeButton(*ToolBar3, tbsButton, false, 1, u"保存新壁纸", false, SaveImage);

  // The width of 200 is provisional; the call of SizeToContent below replaces it once the children
  // exist.
  BgPanel = &MakePanel(*TopCtrlBar, TAlign::None, 108, 2, 200, 26);
  Panel2 = &MakePanel(*BgPanel, TAlign::None, 0, 0, 30, 26);
  Label1 = &MakeLabel(*Panel2, u"背景", 2, 6);
  BgColorPanel = &MakeColourBlock(*BgPanel, 32, clBackground, u"点击色块改变背景颜色");
  Label2 = &MakeLabel(*BgPanel, u"文字", 88, 6);
  FontColorPanel = &MakeColourBlock(*BgPanel, 118, clBtnText, u"点击色块改变字体颜色");
  // The rightmost child is the font colour block, which ends at 118 + 50 = 168, so the panel
  // shrinks from 200 to 168. Panel2 sets the height with its 26.
  SizeToContent(*BgPanel);

  FontPanel = &MakePanel(*TopCtrlBar, TAlign::None, 321, 2, 283, 26);
  FontBox = &MakeList(*FontPanel, 2, 151, u"字体名称", {});
  // Owner drawing sends each entry through OnDrawItem to FontBoxDrawItem; the fixed style gives
  // the entries one common height, set next.
  FontBox->SetStyle(TComboBoxStyle::OwnerDrawFixed);
  FontBox->SetItemHeight(20);
  FontSizeBox = &MakeList(*FontPanel, 156, 61, u"字体大小",
                          {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"});
  // DrawSaveBmpExecute turns the text of this box into a number with StrToInt, so the entries have
  // to stay plain whole numbers.
  LineBlankBox = &MakeList(*FontPanel, 220, 61, u"行间距大小",
                           {"0", "2", "3", "5", "8", "10", "15", "20", "30", "40", "50", "60"});
  SizeToContent(*FontPanel);

  AlignTool = &MakeToolBar(*TopCtrlBar, ImageList1.get(), 26, 26);
  // These two share a group, so pressing one releases the other, and DrawSaveBmpExecute needs to
  // ask HTextBtn alone. Rows are the initial state.
  VTextBtn = &MakeButton(*AlignTool, tbsCheck, true, 7, u"文字横排", true, RefreshText);
  HTextBtn = &MakeButton(*AlignTool, tbsCheck, true, 8, u"文字竖排", false, RefreshText);
  // Not grouped, so punctuation can be switched in either text direction. It has no action because
  // its click goes to SymbolBtnClick, bound in BindEvents.
  SymbolBtn = &MakeButton(*AlignTool, tbsCheck, false, 9, u"显示标点", true, nullptr);

  FontTool = &MakeToolBar(*TopCtrlBar, ImageList1.get(), 26, 26);
  // The three styles are ungrouped check buttons and can be combined freely; pressing one runs
  // RefreshText, which brings the preview up to date.
  BoldBtn = &MakeButton(*FontTool, tbsCheck, false, 4, u"黑体", false, RefreshText);
  ItalicBtn = &MakeButton(*FontTool, tbsCheck, false, 5, u"斜体", false, RefreshText);
  UnderlineBtn = &MakeButton(*FontTool, tbsCheck, false, 6, u"下划线", false, RefreshText);

  StatusBar1 = &Add<TStatusBar>();
  StatusBar1->SetAlign(TAlign::Bottom);
  StatusBar1->SetHeight(19);
  for (int width : {80, 80, 80, 100}) StatusBar1->AddPanel(width);

  // The poem browser on the left.
  TextPanel = &MakePanel(*this, TAlign::Left, 0, 30, 185, 407);
  ControlBar1 = &TextPanel->Add<TControlBar>();
  ControlBar1->SetAlign(TAlign::Top);
  ControlBar1->SetHeight(26);
  ControlBar1->SetRowSize(26);
  ToolBar2 = &MakeToolBar(*ControlBar1, nullptr, 34, 19);
  ToolBar2->SetShowCaptions(true);
  // The two tree buttons form a group with this one pressed at first. Their image index of -1
  // leaves just the captions, and their clicks are bound in BindEvents.
  ToolButton3 = &MakeButton(*ToolBar2, tbsCheck, true, -1, nullptr, true, nullptr);
  ToolButton3->SetCaption(u"朝代");
  ToolButton3->SetAutoSize(true);
  ToolButton4 = &MakeButton(*ToolBar2, tbsCheck, true, -1, nullptr, false, nullptr);
  ToolButton4->SetCaption(u"格律");
  ToolButton4->SetAutoSize(true);
  ToolBar1 = &MakeToolBar(*ControlBar1, ImageList1.get(), 23, 22);
  SearchBtn = &MakeButton(*ToolBar1, tbsButton, false, 10, u"内容检索", false, nullptr);

  // The column is stacked to fit its height of 407: control bar 26, tree 193, splitter 3, memo
  // panel 185. The tree panel is aligned as client and absorbs the change when the splitter is
  // dragged.
  MemoPanel = &MakePanel(*TextPanel, TAlign::Bottom, 0, 222, 185, 185);
  Memo1 = &MemoPanel->Add<TMemo>();
  Memo1->SetAlign(TAlign::Client);
  // The face name is written as UTF-16 and converted to GBK, the encoding in which this font name
  // is passed on.
  SetOwnFont(*Memo1, gbk::FromUtf16(u"幼圆"), 16);
  Splitter2 = &TextPanel->Add<TSplitter>();
  Splitter2->SetBounds(0, 219, 185, 3);
  Splitter2->SetAlign(TAlign::Bottom);
  Panel1 = &MakePanel(*TextPanel, TAlign::Client, 0, 26, 185, 193);
  PoemTree = &Panel1->Add<TTreeView>();
  PoemTree->SetAlign(TAlign::Client);
  PoemTree->SetIndent(19);
  SetOwnFont(*PoemTree, "MS Sans Serif", 16);

  Splitter1 = &Add<TSplitter>();
  // The splitter starts at 185, the right edge of TextPanel, so that it docks beside that panel
  // and resizes it.
  Splitter1->SetBounds(185, 30, 3, 407);
  Splitter1->SetAlign(TAlign::Left);

  // The preview and its surround.
  ShowPanel = &MakePanel(*this, TAlign::Client, 188, 30, 583, 407);
  ShowPanel->SetColor(clBlack);
  // The panel is not aligned because ShowPanelResize computes its place and size from the
  // wallpaper's aspect; these bounds hold until that has run with a wallpaper size set.
  PreViewPanel = &MakePanel(*ShowPanel, TAlign::None, 70, 21, 409, 320);
  FrontImage = &PreViewPanel->Add<TImage>();
  FrontImage->SetBounds(10, 20, 291, 191);
  // The picture is stretched to the control's bounds, which is how the size set by SizeFrontImage
  // becomes the visible zoom.
  FrontImage->Stretch = true;
  // The text layer is added after the picture and so lies above it; being transparent, it lets the
  // picture show between the characters.
  TextImage = &PreViewPanel->Add<TImage>();
  TextImage->SetBounds(130, 10, 1000, 1000);
  TextImage->SetAnchors(TAnchors::NoEdge());
  TextImage->Transparent = true;
  TempImage = &Add<TImage>();
  // This image serves as the drawing surface for the full-size composition and is not meant to be
  // seen.
  TempImage->SetVisible(false);

  // The popup menus are created in here, so the call must come before their pointers are handed to
  // the two images.
  CreateMenus();
  FrontImage->PopupMenu = FrontImgPop.get();
  TextImage->PopupMenu = TextPop.get();
  FrontImage->OnContextPopup = [this](int x, int y) { FrontImgPop->Popup(x, y); };
  TextImage->OnContextPopup = [this](int x, int y) { TextPop->Popup(x, y); };
  // Binding comes last so that setting up the controls cannot run a handler while other controls
  // it uses are still null.
  BindEvents();
}

void TPreWin::CreateActions() {
  ActionManager1 = std::make_unique<TActionManager>(this);
  ActionManager1->SetImages(ImageList1.get());
  auto add = [this](const char16_t* category, const char16_t* caption, const char16_t* hint, const char* shortcut,
                    void (TPreWin::*handler)()) {
    TAction& action = ActionManager1->Add(caption);
    action.SetCategory(category);
    if (hint) action.SetHint(hint);
    if (shortcut) action.SetShortCut(shortcut);
    // The handler is captured by value because it is a parameter of the lambda and is gone once
    // the call returns; a reference would dangle. The captured window owns the action manager.
    action.OnExecute = [this, handler] { (this->*handler)(); };
    return &action;
  };
  OpenImage = add(u"Load", u"更换图片", u"更换前景图片", "Ctrl+O", &TPreWin::OpenImageExecute);
  SaveImage = add(u"Save", u"保存壁纸", nullptr, "Ctrl+S", &TPreWin::SaveImageExecute);
  RefreshText = add(u"", u"更新文字", nullptr, nullptr, &TPreWin::RefreshTextExecute);
  LoadPoem = add(u"Load", u"载入诗词", nullptr, nullptr, &TPreWin::LoadPoemExecute);
  LoadPoemBoomMark = add(u"Load", u"载入诗词书签", nullptr, nullptr, &TPreWin::LoadPoemBoomMarkExecute);
  ReLoadImage = add(u"Size", u"ReLoadImage", nullptr, nullptr, &TPreWin::ReLoadImageExecute);
  ReadIni = add(u"Reg", u"ReadIni", nullptr, nullptr, &TPreWin::ReadIniExecute);
  WriteIni = add(u"Reg", u"WriteIni", nullptr, nullptr, &TPreWin::WriteIniExecute);
  SetAsWallPaper = add(u"Reg", u"设为壁纸", nullptr, nullptr, &TPreWin::SetAsWallPaperExecute);
  DrawSaveBmp = add(u"Save", u"绘制存盘图片", nullptr, nullptr, &TPreWin::DrawSaveBmpExecute);
  WriteNewWallPaper = add(u"Reg", u"写入新壁纸", nullptr, nullptr, &TPreWin::WriteNewWallPaperExecute);
  ResetText = add(u"Size", u"重置文字", nullptr, nullptr, &TPreWin::ResetTextExecute);
  ImgVCenter = add(u"Size", u"图片横向居中", nullptr, nullptr, &TPreWin::ImgVCenterExecute);
  ImgHCenter = add(u"Size", u"图片纵向居中", nullptr, nullptr, &TPreWin::ImgHCenterExecute);
  TextVCenter = add(u"Size", u"文字横向居中", nullptr, nullptr, &TPreWin::TextVCenterExecute);
  TextHCenter = add(u"Size", u"文字纵向居中", nullptr, nullptr, &TPreWin::TextHCenterExecute);
  SearchPoem = add(u"Load", u"查找诗词", nullptr, nullptr, &TPreWin::SearchPoemExecute);
  ChooseXml = add(u"Load", u"选择XML文件", nullptr, nullptr, &TPreWin::ChooseXmlExecute);
}

void TPreWin::CreateMenus() {
  using Handler = void (TPreWin::*)();
  auto item = [this](TMenuItem& parent, const char16_t* caption, Handler handler) -> TMenuItem* {
    TMenuItem& it = parent.Add(caption);
    // An entry without a handler is a heading that just opens its submenu, such as the zoom list.
    if (handler) it.OnClick = [this, handler] { (this->*handler)(); };
    return &it;
  };
  // A bound entry shares the action of the tool button, so both run the same handler.
  auto bound = [](TMenuItem& parent, TAction* action) -> TMenuItem* { return &parent.Add(*action); };
  auto separator = [](TMenuItem& parent) { parent.AddSeparator(); };
  // With `autoCheck` the entry marks itself when clicked; without it the mark is left to code.
  auto radio = [&](TMenuItem& parent, const char16_t* caption, bool autoCheck, Handler handler) {
    TMenuItem* it = item(parent, caption, handler);
    it->SetRadioItem(true);
    it->SetAutoCheck(autoCheck);
    return it;
  };

  MainMenu1 = std::make_unique<TMainMenu>();
  MainMenu1->AttachTo(Widget());
  TMenuItem& root = MainMenu1->Items();
  N20 = item(root, u"文件", nullptr);
  N21 = bound(*N20, ChooseXml);
  // The caption is replaced after binding, so this entry has its own wording while the action
  // keeps its caption.
  N21->SetCaption(u"打开诗词文件");
  separator(*N20);
  N23 = bound(*N20, OpenImage);
  mnuNopicture = item(*N20, u"去掉图片", &TPreWin::mnuNopictureClick);
  separator(*N20);
  N27 = bound(*N20, SaveImage);
  separator(*N20);
  N25 = item(*N20, u"退出", &TPreWin::N25Click);

  N1 = item(root, u"设置", nullptr);
  N2 = item(*N1, u"壁纸分辨率", nullptr);
  // The three fixed sizes do not check themselves: their handlers set the mark after
  // SetWallpaperSize has returned.
  mnuLarge = radio(*N2, u"1024X768", false, &TPreWin::mnuLargeClick);
  mnuMid = radio(*N2, u"800X600", false, &TPreWin::mnuMidClick);
  mnuLittle = radio(*N2, u"640X480", false, &TPreWin::mnuLittleClick);
  separator(*N2);
  CustomScreenSizeMnu = radio(*N2, u"自定义", true, &TPreWin::CustomScreenSizeMnuClick);
  separator(*N1);
  N16 = bound(*N1, SetAsWallPaper);

  N3 = item(root, u"帮助", nullptr);
  N13 = item(*N3, u"使用说明", &TPreWin::N13Click);
  separator(*N3);
  N14 = item(*N3, u"访问我们的网站", &TPreWin::N14Click);
  AboutMnu = item(*N3, u"关于软件", &TPreWin::AboutMnuClick);

  FrontImgPop = std::make_unique<TPopupMenu>();
  TMenuItem& pop = FrontImgPop->Items();
  N19 = item(pop, u"去掉图片", &TPreWin::N19Click);
  N4 = bound(pop, OpenImage);
  separator(pop);
  N6 = bound(pop, ImgVCenter);
  N7 = bound(pop, ImgHCenter);
  separator(pop);
  N9 = item(pop, u"缩放比率", nullptr);
  N301 = radio(*N9, u"10%", false, &TPreWin::N301Click);
  N31 = radio(*N9, u"20%", true, &TPreWin::N31Click);
  N302 = radio(*N9, u"30%", true, &TPreWin::N302Click);
  N401 = radio(*N9, u"40%", true, &TPreWin::N401Click);
  N501 = radio(*N9, u"50%", true, &TPreWin::N501Click);
  N601 = radio(*N9, u"60%", true, &TPreWin::N601Click);
  N701 = radio(*N9, u"70%", true, &TPreWin::N701Click);
  N801 = radio(*N9, u"80%", true, &TPreWin::N801Click);
  N901 = radio(*N9, u"90%", true, &TPreWin::N901Click);
  N1001 = radio(*N9, u"100%", true, &TPreWin::N1001Click);
  N1201 = radio(*N9, u"120%", true, &TPreWin::N1201Click);
  N1501 = radio(*N9, u"150%", true, &TPreWin::N1501Click);
  separator(*N9);
  // This sets the initial mark. FZoom is not assigned here; SetZoom does that when a zoom entry is
  // clicked.
  N1001->SetChecked(true);

  SetMenuBar(MainMenu1->QtMenuBar());

  TextPop = std::make_unique<TPopupMenu>();
  N18 = bound(TextPop->Items(), TextVCenter);
  N17 = bound(TextPop->Items(), TextHCenter);
}

void TPreWin::CreateDialogs() {
  OpenPictureDialog1 = std::make_unique<TOpenPictureDialog>();
  OpenPictureDialog1->Title = u"选择前景图片";
  // The filter is a list of description and pattern pairs split by "|", with ";" between the
  // patterns of one pair. A description without its pattern would shift the pairs after it.
  OpenPictureDialog1->Filter =
      u"All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|JPEG Image File "
      u"(*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Metafiles (*.wmf)|*.wmf|Enhanced "
      u"Metafiles (*.emf)|*.emf";
  SavePictureDialog1 = std::make_unique<TSavePictureDialog>();
  SavePictureDialog1->Filter = u"BMP文件(*.bmp)|*.bmp|JPEG文件(*.jpg)|*.jpg";
  // A name typed without an extension gets "bmp", which agrees with SaveImageExecute, where names
  // other than .jpg and .jpeg are written as bitmaps.
  SavePictureDialog1->DefaultExt = u"bmp";
  OpenDialog1 = std::make_unique<TOpenDialog>();
  OpenDialog1->Filter = u"XML文件|*.xml";
  ColorDialog1 = std::make_unique<TColorDialog>();
  ColorDialog1->Color = clBackground;
}

void TPreWin::BindEvents() {
  OnClose = [this] { FormClose(); };
  // Resizing runs as a chain: ShowPanelResize fits the preview panel and sets FScale, and the
  // panel's own resize then sizes the picture and redraws the text.
  ShowPanel->OnResize = [this] { ShowPanelResize(); };
  PreViewPanel->OnResize = [this] { PreViewPanelResize(); };
  FrontImage->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) { FrontImageMouseDown(b, s, x, y); };
  FrontImage->OnMouseMove = [this](TShiftState s, int x, int y) { FrontImageMouseMove(s, x, y); };
  FrontImage->OnMouseUp = [this](TMouseButton b, TShiftState s, int x, int y) { FrontImageMouseUp(b, s, x, y); };
  TextImage->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) { TextImageMouseDown(b, s, x, y); };
  TextImage->OnMouseMove = [this](TShiftState s, int x, int y) { TextImageMouseMove(s, x, y); };
  TextImage->OnMouseUp = [this](TMouseButton b, TShiftState s, int x, int y) { TextImageMouseUp(b, s, x, y); };
  BgColorPanel->OnClick = [this] { BgColorPanelClick(); };
  FontColorPanel->OnClick = [this] { FontColorPanelClick(); };
  // The handler takes the combo box first and the canvas last, unlike the event, so the arguments
  // are reordered here.
  FontBox->OnDrawItem = [this](TCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state) {
    FontBoxDrawItem(*FontBox, index, rect, state, canvas);
  };
  FontBox->OnSelect = [this] { FontBoxSelect(); };
  FontSizeBox->OnSelect = [this] { FontSizeBoxSelect(); };
  LineBlankBox->OnSelect = [this] { LineBlankBoxSelect(); };
  Memo1->OnChange = [this] { Memo1Change(); };
  Memo1->OnExit = [this] { Memo1Exit(); };
  PoemTree->OnChange = [this](TTreeNode node) { PoemTreeChange(node); };
  // The buttons from here on were made without an action, so this is where their clicks are
  // connected.
  SymbolBtn->OnClick = [this] { SymbolBtnClick(); };
  ToolButton3->OnClick = [this] { ToolButton3Click(); };
  ToolButton4->OnClick = [this] { ToolButton4Click(); };
  SearchBtn->OnClick = [this] { SearchBtnClick(); };
}

void SizeToContent(TWinControl& container) {
  // Children are measured in the container's own coordinates from 0, so a gap at the left or top
  // is kept as a margin: a child at 32 with width 50 needs 82. With no visible child the container
  // becomes 0 by 0.
  int right = 0, bottom = 0;
  for (const TControl* c : container.Controls()) {
    if (!c->Visible()) continue;
    right = std::max(right, c->Left() + c->Width());
    bottom = std::max(bottom, c->Top() + c->Height());
  }
  container.SetBounds(container.Left(), container.Top(), right, bottom);
}

void ScaleLayout(TPreWin& window, int m, int d) {
  // Scaling comes first because SizeToContent measures the scaled children. With m / d = 1280 /
  // 1024 a left edge of 108 becomes 135. `d` must not be zero, and CreateComponents must have made
  // both panels.
  window.ScaleControls(m, d);
  // Their content was scaled edge by edge; they hold it exactly again.
  SizeToContent(*window.BgPanel);
  SizeToContent(*window.FontPanel);
}
