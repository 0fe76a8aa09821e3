// The main window as it stands after start-up on a 1024 x 768 screen: its controls, bands,
// buttons, lists, menus, actions and dialogs, each checked against the window's design tables.
#include <map>
#include <optional>
#include <ostream>
#include <typeindex>

#include "platform/graphics/ScreenFonts.h"
#include "tests/app/ControlBox.h"
#include "tests/app/MainwinFixture.h"

using Layout = MainwinTest;

namespace {

// Expected and actual texts are compared through this in UTF-8, so a failed expectation prints
// readable Chinese instead of UTF-16 code units.
std::string Utf8(const WideString& s) { return gbk::Utf16ToUtf8(s); }

}  // namespace

// Checks the form before its children. The window font, height 11, matters to the later font test,
// where the listed controls must not take it over.
TEST_F(Layout, TheWindowItself) {
  Start();
  EXPECT_EQ(win->Caption(), u"Pelorin");
  EXPECT_EQ(win->Color(), clBtnFace);
  EXPECT_EQ(win->Font().Name(), "MS Sans Serif");
  EXPECT_EQ(win->Font().Height(), 11);
  EXPECT_EQ(win->Font().Color(), clWindowText);
  EXPECT_EQ(win->Font().Style(), TFontStyles{});
  // An ASSERT, because the height checks below mean nothing without a Qt menu bar behind
  // MainMenu1.
  ASSERT_NE(win->MainMenu1->QtMenuBar(), nullptr);
  EXPECT_GT(win->MenuBarHeight(), 0);
  // Height here counts the menu bar but no further frame: the client area is what remains under
  // the menu. The layout test below builds its aligned areas on this client height.
  EXPECT_EQ(win->ClientHeight(), win->Height() - win->MenuBarHeight());
}

// The table fixes the parent tree and the alignments together, since the areas checked in the next
// test follow from both. A control moved to another parent has to change its row here as well.
TEST_F(Layout, EveryControlHasItsKindParentAndPlacement) {
  Start();
  TPreWin& w = *win;
  struct Row {
    const char* name;
    TControl* control;
    // A type_info cannot be copied into a table row; type_index wraps a reference to it and adds
    // the equality the check below needs.
    std::type_index kind;
    TWinControl* parent;
    TAlign align;
  } rows[] = {
      {"TopCtrlBar", w.TopCtrlBar, typeid(TControlBar), &w, TAlign::Top},
      {"StatusBar1", w.StatusBar1, typeid(TStatusBar), &w, TAlign::Bottom},
      {"TextPanel", w.TextPanel, typeid(TPanel), &w, TAlign::Left},
      {"Splitter1", w.Splitter1, typeid(TSplitter), &w, TAlign::Left},
      {"ShowPanel", w.ShowPanel, typeid(TPanel), &w, TAlign::Client},
      {"PreViewPanel", w.PreViewPanel, typeid(TPanel), w.ShowPanel, TAlign::None},
      {"FrontImage", w.FrontImage, typeid(TImage), w.PreViewPanel, TAlign::None},
      {"TextImage", w.TextImage, typeid(TImage), w.PreViewPanel, TAlign::None},
      {"TempImage", w.TempImage, typeid(TImage), &w, TAlign::None},
      {"ControlBar1", w.ControlBar1, typeid(TControlBar), w.TextPanel, TAlign::Top},
      {"ToolBar2", w.ToolBar2, typeid(TToolBar), w.ControlBar1, TAlign::None},
      {"ToolBar1", w.ToolBar1, typeid(TToolBar), w.ControlBar1, TAlign::None},
      {"Panel1", w.Panel1, typeid(TPanel), w.TextPanel, TAlign::Client},
      {"PoemTree", w.PoemTree, typeid(TTreeView), w.Panel1, TAlign::Client},
      {"Splitter2", w.Splitter2, typeid(TSplitter), w.TextPanel, TAlign::Bottom},
      {"MemoPanel", w.MemoPanel, typeid(TPanel), w.TextPanel, TAlign::Bottom},
      {"Memo1", w.Memo1, typeid(TMemo), w.MemoPanel, TAlign::Client},
      {"ToolBar3", w.ToolBar3, typeid(TToolBar), w.TopCtrlBar, TAlign::None},
      {"BgPanel", w.BgPanel, typeid(TPanel), w.TopCtrlBar, TAlign::None},
      {"FontPanel", w.FontPanel, typeid(TPanel), w.TopCtrlBar, TAlign::None},
      {"AlignTool", w.AlignTool, typeid(TToolBar), w.TopCtrlBar, TAlign::None},
      {"FontTool", w.FontTool, typeid(TToolBar), w.TopCtrlBar, TAlign::None},
      {"Panel2", w.Panel2, typeid(TPanel), w.BgPanel, TAlign::None},
      {"Label1", w.Label1, typeid(TLabel), w.Panel2, TAlign::None},
      {"BgColorPanel", w.BgColorPanel, typeid(TPanel), w.BgPanel, TAlign::None},
      {"Label2", w.Label2, typeid(TLabel), w.BgPanel, TAlign::None},
      {"FontColorPanel", w.FontColorPanel, typeid(TPanel), w.BgPanel, TAlign::None},
      {"FontBox", w.FontBox, typeid(TComboBox), w.FontPanel, TAlign::None},
      {"FontSizeBox", w.FontSizeBox, typeid(TComboBox), w.FontPanel, TAlign::None},
      {"LineBlankBox", w.LineBlankBox, typeid(TComboBox), w.FontPanel, TAlign::None},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Ends the test at the first missing control: the next line dereferences the pointer, and
    // typeid on a null polymorphic object throws.
    ASSERT_NE(r.control, nullptr);
    // Dereferencing yields the dynamic type, so the match is exact. A control created as a class
    // derived from the listed one fails, even though it would convert to it.
    EXPECT_EQ(std::type_index(typeid(*r.control)), r.kind);
    EXPECT_EQ(r.control->Parent(), r.parent);
    EXPECT_EQ(r.control->Align(), r.align);
  }
  // TempImage is a drawing surface, not part of the view: DrawSaveBmpExecute composes the
  // full-size wallpaper on its canvas, so it has to stay hidden.
  EXPECT_FALSE(w.TempImage->Visible());
  // The text layer lies above the picture.
  EXPECT_EQ(w.PreViewPanel->Controls(), (std::vector<TControl*>{w.FrontImage, w.TextImage}));
}

// Two kinds of expectation: fixed sizes for controls the design places itself, and computed boxes
// for aligned controls, whose extent depends on the client area that start-up leaves.
TEST_F(Layout, DesignSizesAndTheAreasTheyLeave) {
  Start();
  TPreWin& w = *win;
  // Controls placed by the design itself.
  struct Placed {
    const char* name;
    const TControl* control;
    // The two colour panels have no box, only a size, because they sit in BgPanel, which is laid
    // out around its content.
    std::optional<Box> bounds;  // the whole box, where the design fixes the place too
    int width, height;
  } placed[] = {
      {"PreViewPanel", w.PreViewPanel, Box{70, 21, 409, 320}, 409, 320},
      {"FrontImage", w.FrontImage, Box{10, 20, 291, 191}, 291, 191},
      {"TextImage", w.TextImage, Box{130, 10, 1000, 1000}, 1000, 1000},
      {"BgColorPanel", w.BgColorPanel, std::nullopt, 50, 20},
      {"FontColorPanel", w.FontColorPanel, std::nullopt, 50, 20},
  };
  for (const Placed& p : placed) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(p.control->Width(), p.width);
    EXPECT_EQ(p.control->Height(), p.height);
    // The sizes were checked above; this adds the position where the design fixes it.
    if (p.bounds) { EXPECT_EQ(BoxOf(*p.control), *p.bounds); }
  }
  EXPECT_EQ(w.FontBox->Width(), 151);
  EXPECT_EQ(w.FontSizeBox->Width(), 61);
  EXPECT_EQ(w.LineBlankBox->Width(), 61);

  // The aligned areas, from the outside in.
  const int cw = w.ClientWidth(), ch = w.ClientHeight();
  // What the top bar (30) and the status bar (19) leave between them. With a client height of 700
  // this is 651: ControlBar1 takes 0 to 26 of TextPanel, Panel1 the next 437, Splitter2 starts at
  // 463 and MemoPanel at 466, and 466 + 185 ends at 651 again.
  const int middle = ch - 30 - 19;
  struct Area {
    const char* name;
    const TControl* control;
    // Relative to the control's own parent, not to the window. TextPanel starts at 30 in the
    // window, while ControlBar1 inside it starts at 0.
    Box bounds;
  } areas[] = {
      {"TopCtrlBar", w.TopCtrlBar, {0, 0, cw, 30}},
      {"StatusBar1", w.StatusBar1, {0, ch - 19, cw, 19}},
      {"TextPanel", w.TextPanel, {0, 30, 185, middle}},
      {"Splitter1", w.Splitter1, {185, 30, 3, middle}},
      {"ShowPanel", w.ShowPanel, {188, 30, cw - 188, middle}},
      {"ControlBar1", w.ControlBar1, {0, 0, 185, 26}},
      {"Panel1", w.Panel1, {0, 26, 185, middle - 26 - 3 - 185}},
      {"Splitter2", w.Splitter2, {0, middle - 185 - 3, 185, 3}},
      {"MemoPanel", w.MemoPanel, {0, middle - 185, 185, 185}},
      {"PoemTree", w.PoemTree, {0, 0, 185, middle - 26 - 3 - 185}},
      {"Memo1", w.Memo1, {0, 0, 185, 185}},
  };
  // Since the boxes are derived from one another, one wrong height usually shows up in several
  // rows; the first failing row from the outside in is the one to look at.
  for (const Area& a : areas) EXPECT_EQ(BoxOf(*a.control), a.bounds) << a.name;
}

// Looks at the same containers in three ways: the order of their children, the horizontal gaps
// between neighbours, and whether the children fit the height.
TEST_F(Layout, BandsLieLeftToRightAndPanelsHoldTheirContent) {
  Start();
  TPreWin& w = *win;
  struct Row {
    const char* name;
    const TWinControl* container;
    // Listed from left to right. The same list serves as the expected child order and as the
    // sequence for the overlap check, so both orders must agree.
    std::vector<TControl*> children;
  } rows[] = {
      {"TopCtrlBar", w.TopCtrlBar, {w.ToolBar3, w.BgPanel, w.FontPanel, w.AlignTool, w.FontTool}},
      {"ControlBar1", w.ControlBar1, {w.ToolBar2, w.ToolBar1}},
      {"BgPanel", w.BgPanel, {w.Panel2, w.BgColorPanel, w.Label2, w.FontColorPanel}},
      {"Panel2", w.Panel2, {w.Label1}},
      {"FontPanel", w.FontPanel, {w.FontBox, w.FontSizeBox, w.LineBlankBox}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.container->Controls(), r.children);
    // Starts at 1 to compare each child with its left neighbour. Touching edges are allowed,
    // overlap is not; a container with a single child, such as Panel2, has no pair to compare.
    for (size_t i = 1; i < r.children.size(); ++i) {
      EXPECT_LE(r.children[i - 1]->Left() + r.children[i - 1]->Width(), r.children[i]->Left()) << i;
    }
    // No child may be cut off at the top or bottom: its lower edge may reach the container's
    // height but not pass it.
    for (const TControl* c : r.children) {
      EXPECT_GE(c->Top(), 0);
      EXPECT_LE(c->Top() + c->Height(), r.container->Height());
    }
  }
  // Sized to their content: the last child ends at the right edge, the tallest at the bottom.
  for (const TWinControl* panel : {static_cast<TWinControl*>(w.BgPanel), static_cast<TWinControl*>(w.FontPanel)}) {
    // The extent is gathered from the children's far edges, so the check holds whatever widths the
    // fonts of the machine give the labels and lists.
    int right = 0, bottom = 0;
    for (const TControl* c : panel->Controls()) {
      right = std::max(right, c->Left() + c->Width());
      bottom = std::max(bottom, c->Top() + c->Height());
    }
    // Equality rather than a limit: a wider panel would leave a gap in its band, a narrower one
    // would cut off its last child.
    EXPECT_EQ(panel->Width(), right);
    EXPECT_EQ(panel->Height(), bottom);
  }
  // The control bars take their row: one row, as high as the bar.
  EXPECT_EQ(w.TopCtrlBar->RowSize(), 30);
  // The same 26 as ControlBar1's height in the layout test, as 30 is for TopCtrlBar. A change of
  // row size therefore shifts Panel1 and the areas below it.
  EXPECT_EQ(w.ControlBar1->RowSize(), 26);
  EXPECT_TRUE(w.TopCtrlBar->AutoSize());
  EXPECT_TRUE(w.ControlBar1->AutoSize());
}

// Bevels, colours and hints of the panels. The two lowered ones are the colour swatches, and they
// alone carry a hint telling the user to click.
TEST_F(Layout, PanelsColoursAndBevels) {
  Start();
  TPreWin& w = *win;
  struct Row {
    const char* name;
    const TPanel* panel;
    TBevelCut bevel;
    // Left empty where the colour is not part of the expectation; the loop then skips the
    // comparison instead of demanding some default.
    std::optional<TColor> colour;
    const char16_t* hint;
  } rows[] = {
      {"TextPanel", w.TextPanel, TBevelCut::None, std::nullopt, u""},
      {"ShowPanel", w.ShowPanel, TBevelCut::None, clBlack, u""},
      {"PreViewPanel", w.PreViewPanel, TBevelCut::None, clBackground, u""},
      {"Panel1", w.Panel1, TBevelCut::None, std::nullopt, u""},
      {"MemoPanel", w.MemoPanel, TBevelCut::None, std::nullopt, u""},
      {"BgPanel", w.BgPanel, TBevelCut::None, std::nullopt, u""},
      {"FontPanel", w.FontPanel, TBevelCut::None, std::nullopt, u""},
      {"BgColorPanel", w.BgColorPanel, TBevelCut::Lowered, clBackground, u"点击色块改变背景颜色"},
      {"FontColorPanel", w.FontColorPanel, TBevelCut::Lowered, clBtnText, u"点击色块改变字体颜色"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.panel->BevelOuter(), r.bevel);
    // Holds for every row, the lowered swatches included: their edge comes from the outer bevel
    // alone.
    EXPECT_EQ(r.panel->BevelInner(), TBevelCut::None);
    if (r.colour) { EXPECT_EQ(r.panel->Color(), *r.colour); }
    EXPECT_EQ(Utf8(r.panel->Hint()), Utf8(r.hint));
    // The property and the Qt tooltip are separate places. Checking both catches a hint that is
    // stored but does not reach the widget the mouse hovers over.
    EXPECT_EQ(r.panel->Widget()->toolTip().toStdU16String(), r.hint);
  }
}

// Controls whose font differs from the window's. They must be detached from the parent font, or a
// change of the window font would replace theirs.
TEST_F(Layout, FontsOfTheirOwn) {
  Start();
  TPreWin& w = *win;
  struct Row {
    const char* name;
    const TFontControl* control;
    std::u16string face;
    int height;
  } rows[] = {
      {"Label1", w.Label1, u"MS Sans Serif", 13},   {"Label2", w.Label2, u"MS Sans Serif", 13},
      {"FontBox", w.FontBox, u"MS Sans Serif", 13}, {"FontSizeBox", w.FontSizeBox, u"MS Sans Serif", 13},
      {"LineBlankBox", w.LineBlankBox, u"MS Sans Serif", 13}, {"Memo1", w.Memo1, u"幼圆", 16},
      {"PoemTree", w.PoemTree, u"MS Sans Serif", 16},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Checked along with name and height, because a control could show the right font by
    // inheritance and lose it when the parent's changes.
    EXPECT_FALSE(r.control->ParentFont());
    // Font names are kept as narrow strings, so the UTF-16 literal goes through the GBK conversion
    // first. For 幼圆 this matters; plain ASCII names come out the same.
    EXPECT_EQ(r.control->Font().Name(), gbk::FromUtf16(r.face));
    EXPECT_EQ(r.control->Font().Height(), r.height);
  }
}

// Covers the contents of the drop-down lists and the parts of the window that have to be empty
// before a poem collection is loaded.
TEST_F(Layout, ListsAndTheirItems) {
  Start();
  TPreWin& w = *win;
  struct Row {
    const char* name;
    const TComboBox* list;
    const char16_t* hint;
    // The font list is taken from ScreenFontNames when the test runs, so it follows the fonts
    // installed on the machine. The two number lists are fixed and ordered by value.
    std::vector<AnsiString> items;
    TComboBoxStyle style;
  } rows[] = {
      {"FontBox", w.FontBox, u"字体名称", ScreenFontNames(), TComboBoxStyle::OwnerDrawFixed},
      {"FontSizeBox", w.FontSizeBox, u"字体大小",
       {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"},
       TComboBoxStyle::DropDownList},
      {"LineBlankBox", w.LineBlankBox, u"行间距大小", {"0", "2", "3", "5", "8", "10", "15", "20", "30", "40", "50", "60"},
       TComboBoxStyle::DropDownList},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Utf8(r.list->Hint()), Utf8(r.hint));
    // Compares whole vectors, so a changed order fails as well as a missing entry. Code that
    // selects by index, as SetItemIndex does, depends on that order.
    EXPECT_EQ(r.list->Items(), r.items);
    EXPECT_EQ(r.list->Style(), r.style);
  }
  // Bears on the drawing of FontBox, the one owner-drawn list of the three: in that style rows
  // have a fixed height instead of taking it from the font.
  EXPECT_EQ(w.FontBox->ItemHeight(), 20);
  EXPECT_EQ(w.PoemTree->Indent(), 19);
  // Empty at start: the text box, the tree and the status panels.
  EXPECT_EQ(w.Memo1->Text(), "");
  EXPECT_EQ(w.PoemTree->Count(), 0);
  // An ASSERT, so that the loop below does not ask for panels that do not exist.
  ASSERT_EQ(w.StatusBar1->PanelCount(), 4);
  for (int i = 0; i < 4; ++i) {
    // Panels 0 to 2 are 80 wide, the last one 100.
    EXPECT_EQ(w.StatusBar1->PanelWidth(i), i < 3 ? 80 : 100) << i;
    EXPECT_EQ(w.StatusBar1->PanelText(i), "") << i;
  }
}

// First the bars as rows of buttons, then each button by itself. The tables overlap on purpose: a
// new button needs a place in its bar's list and a row of its own.
TEST_F(Layout, ToolBarsAndTheirButtons) {
  Start();
  TPreWin& w = *win;
  struct Bar {
    const char* name;
    const TToolBar* bar;
    // ToolBar2 is the exception: it shows captions and has no image list, which fits its buttons'
    // image index of -1 further down.
    bool captions;
    const TImageList* images;
    int buttonWidth, buttonHeight;
    std::vector<TToolButton*> buttons;
  } bars[] = {
      {"ToolBar3", w.ToolBar3, false, w.ImageList1.get(), 26, 26, {w.ToolButton1, w.ToolButton6, w.ToolButton7}},
      {"AlignTool", w.AlignTool, false, w.ImageList1.get(), 26, 26, {w.VTextBtn, w.HTextBtn, w.SymbolBtn}},
      {"FontTool", w.FontTool, false, w.ImageList1.get(), 26, 26, {w.BoldBtn, w.ItalicBtn, w.UnderlineBtn}},
      {"ToolBar2", w.ToolBar2, true, nullptr, 34, 19, {w.ToolButton3, w.ToolButton4}},
      {"ToolBar1", w.ToolBar1, false, w.ImageList1.get(), 23, 22, {w.SearchBtn}},
  };
  for (const Bar& b : bars) {
    SCOPED_TRACE(b.name);
    EXPECT_TRUE(b.bar->Flat());
    EXPECT_EQ(b.bar->ShowCaptions(), b.captions);
    EXPECT_EQ(b.bar->Images(), b.images);
    EXPECT_EQ(b.bar->ButtonWidth(), b.buttonWidth);
    EXPECT_EQ(b.bar->ButtonHeight(), b.buttonHeight);
    EXPECT_EQ(b.bar->Buttons(), b.buttons);
    // Running left edge of the next button. Three buttons of 26 stand at 0, 26 and 52, and the bar
    // must then be 78 wide.
    int x = 0;
    for (const TToolButton* button : b.buttons) {
      EXPECT_EQ(button->Left(), x);
      EXPECT_EQ(button->Top(), 0);
      EXPECT_EQ(button->Height(), b.buttonHeight);
      // Buttons sized to their caption may differ from the bar's button width. The actual width is
      // still added below, so the positions stay exact.
      if (!button->AutoSize()) { EXPECT_EQ(button->Width(), b.buttonWidth); }
      x += button->Width();
    }
    EXPECT_EQ(b.bar->Width(), x);  // the band is its row of buttons
  }

  // Own and shown values are kept apart because a button may take its hint from its action.
  // ToolButton6 has no hint itself and shows 更换前景图片, the hint of OpenImage.
  struct Button {
    const char* name;
    const TToolButton* button;
    TToolButtonStyle style;
    // Grouped check buttons exclude one another. The rows start with one of each pair down:
    // VTextBtn before HTextBtn, ToolButton3 before ToolButton4. SymbolBtn stands outside a group
    // and is down by itself.
    bool grouped;
    const char16_t* ownHint;
    const char16_t* shownHint;
    // Index into ImageList1, with -1 for a button without a picture. The highest used is 11, so
    // the list needs the 12 images checked at the end.
    int image;
    bool down;
    const TAction* action;
    const char16_t* caption;
  } buttons[] = {
      {"ToolButton1", w.ToolButton1, tbsButton, false, u"打开其它诗词文件", u"打开其它诗词文件", 0, false, w.ChooseXml, u""},
      {"ToolButton6", w.ToolButton6, tbsButton, false, u"", u"更换前景图片", 11, false, w.OpenImage, u""},
      {"ToolButton7", w.ToolButton7, tbsButton, false, u"保存新壁纸", u"保存新壁纸", 1, false, w.SaveImage, u""},
      {"VTextBtn", w.VTextBtn, tbsCheck, true, u"文字横排", u"文字横排", 7, true, w.RefreshText, u""},
      {"HTextBtn", w.HTextBtn, tbsCheck, true, u"文字竖排", u"文字竖排", 8, false, w.RefreshText, u""},
      {"SymbolBtn", w.SymbolBtn, tbsCheck, false, u"显示标点", u"显示标点", 9, true, nullptr, u""},
      {"BoldBtn", w.BoldBtn, tbsCheck, false, u"黑体", u"黑体", 4, false, w.RefreshText, u""},
      {"ItalicBtn", w.ItalicBtn, tbsCheck, false, u"斜体", u"斜体", 5, false, w.RefreshText, u""},
      {"UnderlineBtn", w.UnderlineBtn, tbsCheck, false, u"下划线", u"下划线", 6, false, w.RefreshText, u""},
      {"ToolButton3", w.ToolButton3, tbsCheck, true, u"", u"", -1, true, nullptr, u"朝代"},
      {"ToolButton4", w.ToolButton4, tbsCheck, true, u"", u"", -1, false, nullptr, u"格律"},
      {"SearchBtn", w.SearchBtn, tbsButton, false, u"内容检索", u"内容检索", 10, false, nullptr, u""},
  };
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(b.button->Style(), b.style);
    EXPECT_EQ(b.button->Grouped(), b.grouped);
    EXPECT_EQ(Utf8(b.button->Hint()), Utf8(b.ownHint));
    EXPECT_EQ(Utf8(b.button->ShownHint()), Utf8(b.shownHint));
    // The tooltip must follow the shown hint, not the button's own, or ToolButton6 would have
    // none.
    EXPECT_EQ(b.button->Widget()->toolTip().toStdU16String(), b.shownHint);
    EXPECT_EQ(b.button->ImageIndex(), b.image);
    EXPECT_EQ(b.button->Down(), b.down);
    EXPECT_EQ(b.button->Action(), b.action);
    // Each button has exactly one source of behaviour: either an action or its own OnClick
    // handler. Both together fail here, and so does neither.
    EXPECT_EQ(b.action == nullptr, static_cast<bool>(b.button->OnClick));
    EXPECT_EQ(Utf8(b.button->Caption()), Utf8(b.caption));
  }
  // Each caption button is sized to its caption.
  EXPECT_TRUE(w.ToolButton3->AutoSize());
  // These two are the buttons that escape the fixed width check above.
  EXPECT_TRUE(w.ToolButton4->AutoSize());
  EXPECT_EQ(w.ImageList1->Count(), 12);
  EXPECT_EQ(w.ImageList1->Width(), 16);
  EXPECT_EQ(w.ImageList1->Height(), 16);
}

// The state of the two image layers before a picture is chosen or text is drawn: neither holds any
// content yet.
TEST_F(Layout, PictureAndTextLayer) {
  Start();
  TPreWin& w = *win;
  // The picture is stretched to its control, which is how scale and zoom take effect: they only
  // change the control's size. The text layer is not stretched but transparent, so the picture
  // shows through it.
  EXPECT_TRUE(w.FrontImage->Stretch);
  EXPECT_FALSE(w.FrontImage->Transparent);
  EXPECT_EQ(w.FrontImage->PopupMenu, w.FrontImgPop.get());
  const TAnchors front = w.FrontImage->Anchors();
  // Anchored at the left and top alone, the picture keeps its place and size when the preview
  // panel is resized; a right or bottom anchor would move or stretch it.
  EXPECT_TRUE(front.Left && front.Top && !front.Right && !front.Bottom);
  EXPECT_TRUE(w.TextImage->Transparent);
  EXPECT_FALSE(w.TextImage->Stretch);
  EXPECT_EQ(w.TextImage->PopupMenu, w.TextPop.get());
  EXPECT_TRUE(w.TextImage->Anchors().AnchoredToNoEdge());
  // No drawing surface exists until text is drawn, even though the control already measures 1000 x
  // 1000.
  EXPECT_FALSE(w.TextImage->HasSurface());
  EXPECT_TRUE(w.FrontImage->Picture().Empty());
  // The splitters resize across their edge.
  EXPECT_EQ(w.Splitter1->Widget()->cursor().shape(), Qt::SplitHCursor);
  EXPECT_EQ(w.Splitter2->Widget()->cursor().shape(), Qt::SplitVCursor);
  // Each splitter resizes the neighbour on its own aligned side: TextPanel to the left of
  // Splitter1, MemoPanel below Splitter2.
  EXPECT_EQ(w.Splitter1->ResizedControl(), w.TextPanel);
  EXPECT_EQ(w.Splitter2->ResizedControl(), w.MemoPanel);
}

namespace {

// One line of a menu as it is shown: its place, name, caption, shortcut, kind and mark.
struct MenuRow {
  // Nesting level, 0 for the top entries. Together with the row order it encodes the tree: rows of
  // depth 2 belong to the nearest row of depth 1 above them.
  int depth;
  std::string name;  // "-" for a separator
  std::string caption;
  std::string shortcut;
  // Built in MenuWalk::Walk, which also adds " auto" to a checkable entry that is not a radio
  // item. Such an entry would read "item auto" and match none of the expected rows.
  std::string kind;  // "menu", "item", "radio", "radio auto", "separator"
  std::string action;
  bool checked;
  // Memberwise equality, needed for EXPECT_EQ on whole vectors of rows.
  bool operator==(const MenuRow&) const = default;
};
// Used by the test framework to print rows on failure, indented two spaces per level. The checked
// row for mnuLarge prints as mnuLarge "1024X768" [] radio checked, after four spaces.
std::ostream& operator<<(std::ostream& os, const MenuRow& r) {
  return os << std::string(2 * r.depth, ' ') << r.name << " \"" << r.caption << "\" [" << r.shortcut << "] " << r.kind
            << (r.action.empty() ? "" : " -> " + r.action) << (r.checked ? " checked" : "");
}

// Flattens a menu tree into rows that can be compared as one vector. Names are handed in as maps
// from pointers, which serve as identity only and are never followed through the map.
class MenuWalk {
 public:
  MenuWalk(std::map<const TMenuItem*, std::string> items, std::map<const TAction*, std::string> actions)
      : items_(std::move(items)), actions_(std::move(actions)) {}

  // The root gets no row itself; its entries start at depth 0. Each call builds a fresh vector, so
  // one walker can serve several menus.
  std::vector<MenuRow> Rows(const TMenuItem& root) {
    std::vector<MenuRow> rows;
    Walk(root, 0, rows);
    return rows;
  }

 private:
  // Visits depth first: an entry's row is added before those of its submenu, which gives the order
  // in which a reader sees the menu unfolded.
  void Walk(const TMenuItem& parent, int depth, std::vector<MenuRow>& rows) {
    for (const TMenuItem* item : parent.Items()) {
      // Starts out as a separator row; the branch below overwrites the fields for a real entry.
      // The mark is read for both.
      MenuRow row{depth, "-", "", "", "separator", "", item->Checked()};
      if (!item->IsSeparator()) {
        // An entry missing from the map becomes "?" instead of stopping the walk, so the
        // comparison shows the stranger in its place among the other rows.
        auto named = items_.find(item);
        row.name = named == items_.end() ? "?" : named->second;
        row.caption = Utf8(item->ShownCaption());
        row.shortcut = item->ShownShortCut();
        // A submenu counts as "menu" before anything else, then radio items are told apart by
        // whether they check themselves when clicked.
        row.kind = !item->Items().empty() ? "menu" : item->RadioItem() ? (item->AutoCheck() ? "radio auto" : "radio") : "item";
        if (item->AutoCheck() && !item->RadioItem()) row.kind += " auto";
        // Unlike the item lookup this throws for an unknown action, so an action bound to a menu
        // must be listed in ActionNames.
        if (item->Action()) row.action = actions_.at(item->Action());
        // What the menu entry shows: the caption and, after a tab, the shortcut.
        const QString shown = item->QtAction()->text();
        // For N23 the Qt text has to read 更换图片, a tab, Ctrl+O. An entry without a shortcut must
        // not end in a stray tab.
        EXPECT_EQ(shown.toStdString(), row.caption + (row.shortcut.empty() ? "" : "\t" + row.shortcut)) << row.name;
        // Menu entries stay without icons, although the action manager has an image list.
        EXPECT_TRUE(item->QtAction()->icon().isNull()) << row.name;
      } else {
        EXPECT_TRUE(item->QtAction()->isSeparator());
      }
      rows.push_back(row);
      // Runs for separators too; without children they add nothing.
      Walk(*item, depth + 1, rows);
    }
  }

  std::map<const TMenuItem*, std::string> items_;
  std::map<const TAction*, std::string> actions_;
};

// Names for the messages and for the menu rows, keyed by the window's own pointers, so the map is
// good only for the window it was built from.
std::map<const TAction*, std::string> ActionNames(const TPreWin& w) {
  return {{w.OpenImage, "OpenImage"},     {w.SaveImage, "SaveImage"},       {w.RefreshText, "RefreshText"},
          {w.LoadPoem, "LoadPoem"},       {w.LoadPoemBoomMark, "LoadPoemBoomMark"}, {w.ReLoadImage, "ReLoadImage"},
          {w.ReadIni, "ReadIni"},         {w.WriteIni, "WriteIni"},         {w.SetAsWallPaper, "SetAsWallPaper"},
          {w.DrawSaveBmp, "DrawSaveBmp"}, {w.WriteNewWallPaper, "WriteNewWallPaper"}, {w.ResetText, "ResetText"},
          {w.ImgVCenter, "ImgVCenter"},   {w.ImgHCenter, "ImgHCenter"},     {w.TextVCenter, "TextVCenter"},
          {w.TextHCenter, "TextHCenter"}, {w.SearchPoem, "SearchPoem"},     {w.ChooseXml, "ChooseXml"}};
}

// One map covers the main menu and both popup menus. Separators are left out, as Walk names them
// "-" itself; any other new entry must be added or it shows as "?".
MenuWalk WalkerFor(const TPreWin& w) {
  return MenuWalk({{w.N20, "N20"},
                   {w.N21, "N21"},
                   {w.N23, "N23"},
                   {w.mnuNopicture, "mnuNopicture"},
                   {w.N27, "N27"},
                   {w.N25, "N25"},
                   {w.N1, "N1"},
                   {w.N2, "N2"},
                   {w.mnuLarge, "mnuLarge"},
                   {w.mnuMid, "mnuMid"},
                   {w.mnuLittle, "mnuLittle"},
                   {w.CustomScreenSizeMnu, "CustomScreenSizeMnu"},
                   {w.N16, "N16"},
                   {w.N3, "N3"},
                   {w.N13, "N13"},
                   {w.N14, "N14"},
                   {w.AboutMnu, "AboutMnu"},
                   {w.N19, "N19"},
                   {w.N4, "N4"},
                   {w.N6, "N6"},
                   {w.N7, "N7"},
                   {w.N9, "N9"},
                   {w.N301, "N301"},
                   {w.N31, "N31"},
                   {w.N302, "N302"},
                   {w.N401, "N401"},
                   {w.N501, "N501"},
                   {w.N601, "N601"},
                   {w.N701, "N701"},
                   {w.N801, "N801"},
                   {w.N901, "N901"},
                   {w.N1001, "N1001"},
                   {w.N1201, "N1201"},
                   {w.N1501, "N1501"},
                   {w.N18, "N18"},
                   {w.N17, "N17"}},
                  ActionNames(w));
}

}  // namespace

TEST_F(Layout, MainMenuInOrder) {
  Start();  // a 1024-wide screen checks "1024X768"
  // Rows are in menu order, so moving an entry means moving its row. An empty action marks entries
  // that are not bound to one.
  const std::vector<MenuRow> expected = {
      {0, "N20", "文件", "", "menu", "", false},
      {1, "N21", "打开诗词文件", "", "item", "ChooseXml", false},
      {1, "-", "", "", "separator", "", false},
      {1, "N23", "更换图片", "Ctrl+O", "item", "OpenImage", false},
      {1, "mnuNopicture", "去掉图片", "", "item", "", false},
      {1, "-", "", "", "separator", "", false},
      {1, "N27", "保存壁纸", "Ctrl+S", "item", "SaveImage", false},
      {1, "-", "", "", "separator", "", false},
      {1, "N25", "退出", "", "item", "", false},
      {0, "N1", "设置", "", "menu", "", false},
      {1, "N2", "壁纸分辨率", "", "menu", "", false},
      {2, "mnuLarge", "1024X768", "", "radio", "", true},
      {2, "mnuMid", "800X600", "", "radio", "", false},
      {2, "mnuLittle", "640X480", "", "radio", "", false},
      {2, "-", "", "", "separator", "", false},
      {2, "CustomScreenSizeMnu", "自定义", "", "radio auto", "", false},
      {1, "-", "", "", "separator", "", false},
      {1, "N16", "设为壁纸", "", "item", "SetAsWallPaper", false},
      {0, "N3", "帮助", "", "menu", "", false},
      {1, "N13", "使用说明", "", "item", "", false},
      {1, "-", "", "", "separator", "", false},
      {1, "N14", "访问我们的网站", "", "item", "", false},
      {1, "AboutMnu", "关于软件", "", "item", "", false},
  };
  EXPECT_EQ(WalkerFor(*win).Rows(win->MainMenu1->Items()), expected);
  // N21 keeps its own caption; the others show their action's.
  EXPECT_EQ(Utf8(win->N21->Caption()), "打开诗词文件");
  // Empty captions of their own prove that the texts in the rows above come from the actions. N21
  // is bound to ChooseXml, whose caption is 选择XML文件, and still shows its own text.
  for (const TMenuItem* bound : {win->N23, win->N27, win->N16}) EXPECT_TRUE(bound->Caption().empty());
}

// The menus of the picture and of the text layer, walked in the same way as the main menu.
TEST_F(Layout, PopupMenusInOrder) {
  Start();
  // The zoom entries form a radio list in which N1001, 100%, carries the mark at start. The other
  // marks must be off, since the zoom methods and these marks are meant to agree.
  const std::vector<MenuRow> front = {
      {0, "N19", "去掉图片", "", "item", "", false},
      {0, "N4", "更换图片", "Ctrl+O", "item", "OpenImage", false},
      {0, "-", "", "", "separator", "", false},
      {0, "N6", "图片横向居中", "", "item", "ImgVCenter", false},
      {0, "N7", "图片纵向居中", "", "item", "ImgHCenter", false},
      {0, "-", "", "", "separator", "", false},
      {0, "N9", "缩放比率", "", "menu", "", false},
      {1, "N301", "10%", "", "radio", "", false},
      {1, "N31", "20%", "", "radio auto", "", false},
      {1, "N302", "30%", "", "radio auto", "", false},
      {1, "N401", "40%", "", "radio auto", "", false},
      {1, "N501", "50%", "", "radio auto", "", false},
      {1, "N601", "60%", "", "radio auto", "", false},
      {1, "N701", "70%", "", "radio auto", "", false},
      {1, "N801", "80%", "", "radio auto", "", false},
      {1, "N901", "90%", "", "radio auto", "", false},
      {1, "N1001", "100%", "", "radio auto", "", true},
      {1, "N1201", "120%", "", "radio auto", "", false},
      {1, "N1501", "150%", "", "radio auto", "", false},
      {1, "-", "", "", "separator", "", false},
  };
  const std::vector<MenuRow> text = {
      {0, "N18", "文字横向居中", "", "item", "TextVCenter", false},
      {0, "N17", "文字纵向居中", "", "item", "TextHCenter", false},
  };
  MenuWalk walk = WalkerFor(*win);
  EXPECT_EQ(walk.Rows(win->FrontImgPop->Items()), front);
  EXPECT_EQ(walk.Rows(win->TextPop->Items()), text);
}

// The table order is the order within ActionManager1, which is compared position by position.
TEST_F(Layout, ActionsInOrder) {
  Start();
  TPreWin& w = *win;
  struct Row {
    const TAction* action;
    const char16_t* category;
    const char16_t* caption;
    const char16_t* hint;
    const char* shortcut;
  } rows[] = {
      {w.OpenImage, u"Load", u"更换图片", u"更换前景图片", "Ctrl+O"},
      {w.SaveImage, u"Save", u"保存壁纸", u"", "Ctrl+S"},
      {w.RefreshText, u"", u"更新文字", u"", ""},
      {w.LoadPoem, u"Load", u"载入诗词", u"", ""},
      {w.LoadPoemBoomMark, u"Load", u"载入诗词书签", u"", ""},
      {w.ReLoadImage, u"Size", u"ReLoadImage", u"", ""},
      {w.ReadIni, u"Reg", u"ReadIni", u"", ""},
      {w.WriteIni, u"Reg", u"WriteIni", u"", ""},
      {w.SetAsWallPaper, u"Reg", u"设为壁纸", u"", ""},
      {w.DrawSaveBmp, u"Save", u"绘制存盘图片", u"", ""},
      {w.WriteNewWallPaper, u"Reg", u"写入新壁纸", u"", ""},
      {w.ResetText, u"Size", u"重置文字", u"", ""},
      {w.ImgVCenter, u"Size", u"图片横向居中", u"", ""},
      {w.ImgHCenter, u"Size", u"图片纵向居中", u"", ""},
      {w.TextVCenter, u"Size", u"文字横向居中", u"", ""},
      {w.TextHCenter, u"Size", u"文字纵向居中", u"", ""},
      {w.SearchPoem, u"Load", u"查找诗词", u"", ""},
      {w.ChooseXml, u"Load", u"选择XML文件", u"", ""},
  };
  const std::map<const TAction*, std::string> names = ActionNames(w);
  // An ASSERT, because the loop indexes the manager's list by table row; a shorter list would be
  // read past its end.
  ASSERT_EQ(w.ActionManager1->Actions().size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    // Looked up with at, so an action missing from ActionNames throws here instead of giving an
    // empty trace.
    SCOPED_TRACE(names.at(r.action));
    EXPECT_EQ(w.ActionManager1->Actions()[i], r.action);
    EXPECT_EQ(Utf8(r.action->Category()), Utf8(r.category));
    EXPECT_EQ(Utf8(r.action->Caption()), Utf8(r.caption));
    EXPECT_EQ(Utf8(r.action->Hint()), Utf8(r.hint));
    EXPECT_EQ(r.action->ShortCut(), r.shortcut);
    EXPECT_TRUE(r.action->QtAction()->isEnabled());
    // An action without a handler would leave its buttons and menu entries without effect, since
    // buttons bound to an action have no OnClick of their own.
    EXPECT_TRUE(static_cast<bool>(r.action->OnExecute));
  }
  EXPECT_EQ(w.ActionManager1->Images(), w.ImageList1.get());
}

// Each dialog is opened against the test interface, which records the request. The checks
// therefore cover what reaches the file dialog, not just the stored properties.
TEST_F(Layout, DialogsOpenWithTheirTitleFilterAndExtension) {
  Start();
  TPreWin& w = *win;
  struct Row {
    const char* name;
    TOpenDialog* dialog;
    TFileDialogKind kind;
    const char16_t* title;
    // Description and pattern alternate, separated by bars; several patterns within one entry are
    // separated by semicolons.
    const char16_t* filter;
    const char16_t* defaultExt;
  } rows[] = {
      {"OpenPictureDialog1", w.OpenPictureDialog1.get(), TFileDialogKind::Open, u"选择前景图片",
       u"All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|"
       u"JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|"
       u"Metafiles (*.wmf)|*.wmf|Enhanced Metafiles (*.emf)|*.emf",
       u""},
      {"SavePictureDialog1", w.SavePictureDialog1.get(), TFileDialogKind::Save, u"",
       u"BMP文件(*.bmp)|*.bmp|JPEG文件(*.jpg)|*.jpg", u"bmp"},
      {"OpenDialog1", w.OpenDialog1.get(), TFileDialogKind::Open, u"", u"XML文件|*.xml", u""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Emptied for each row so that the request at index 0 belongs to this dialog.
    TestUi().fileRequests.clear();
    // An empty answer stands for a cancelled dialog and has to be queued before Execute asks for
    // it; Execute then returns false.
    TestUi().fileAnswers.push_back(std::nullopt);
    EXPECT_FALSE(r.dialog->Execute());
    ASSERT_EQ(TestUi().fileRequests.size(), 1u);
    const TFileDialogRequest& q = TestUi().fileRequests[0];
    EXPECT_EQ(q.kind, r.kind);
    EXPECT_EQ(Utf8(q.title), Utf8(r.title));
    EXPECT_EQ(Utf8(q.filter), Utf8(r.filter));
    EXPECT_EQ(Utf8(q.defaultExt), Utf8(r.defaultExt));
    // The dialogs propose no file name at first.
    EXPECT_EQ(q.fileName, "");
  }
  // The same colour BgColorPanel starts with.
  EXPECT_EQ(w.ColorDialog1->Color, clBackground);
}
