// Fitting the preview to the wallpaper, the text layer's anchor and pull-back, centring,
// dragging and the background colour.
#include "platform/system/ScaledMath.h"
#include "platform/system/WholeNumber.h"
#include "tests/app/MainwinFixture.h"

using Preview = MainwinTest;

namespace {

// Size of the surrounding panel, size of the wallpaper, then the bounds expected for the preview.
struct Fit {
  int sw, sh, w, h;
  int left, top, width, height;
};

}  // namespace

TEST_F(Preview, FitsTheWallpapersAspect) {
  // A margin of 5 is kept on every side, the tighter direction sets the scale, and sizes and
  // offsets are cut to whole numbers. For 583x407 and 1024x768, 573x397 is available: 397 / 768 *
  // 1024 gives 529, and (583 - 529) / 2 gives 27. For 700x370 and 800x600 the exact width would be
  // 480, but the scale 0.6 has no exact binary form and the product is cut to 479. An extreme
  // aspect may leave a height of 0.
  const Fit cases[] = {
      {583, 407, 1024, 768, 27, 5, 529, 397}, {400, 407, 800, 600, 5, 57, 390, 292},
      {1024, 768, 1024, 768, 7, 5, 1010, 758}, {700, 370, 800, 600, 110, 5, 479, 360},
      {490, 600, 800, 600, 5, 120, 480, 359},  {583, 407, 9999, 9999, 93, 5, 397, 397},
      {583, 407, 9999, 1, 5, 203, 573, 0},
  };
  Start();
  win->Show();
  for (const auto& c : cases) {
    win->FWallpaperWidth = c.w;
    win->FWallpaperHeight = c.h;
    SetShowPanelSize(c.sw, c.sh);
    win->ShowPanelResize();
    const auto* p = win->PreViewPanel;
    EXPECT_EQ((std::vector<int>{p->Left(), p->Top(), p->Width(), p->Height()}),
              (std::vector<int>{c.left, c.top, c.width, c.height}))
        << c.sw << "x" << c.sh << " for " << c.w << "x" << c.h;
  }
  win->FWallpaperWidth = 1024;
  win->FWallpaperHeight = 768;
  SetShowPanelSize(583, 407);
  win->ShowPanelResize();
  EXPECT_EQ(win->FScale, scaled::Quotient(397, 768));
}

TEST_F(Preview, PresetSwitchRunsAResizeSequenceOnlyWhenThePanelChanges) {
  Start();
  win->Show();
  int sequences = 0;
  // The replaced handler is still called, so counting does not switch off the normal work on a
  // resize.
  auto original = win->PreViewPanel->OnResize;
  win->PreViewPanel->OnResize = [&] {
    ++sequences;
    original();
  };
  SetShowPanelSize(583, 407);
  win->mnuLargeClick();
  sequences = 0;
  win->mnuMidClick();
  // Both presets are 4:3 and come to 529x397 here, so the panel's bounds stay the same and no
  // resize is raised.
  EXPECT_EQ(sequences, 0);
  EXPECT_EQ(win->PreViewPanel->Width(), 529);
  // The scale must follow the new wallpaper height even though the panel did not change.
  EXPECT_EQ(win->FScale, scaled::Quotient(397, 600));
  EXPECT_TRUE(win->mnuMid->Checked());
  EXPECT_FALSE(win->mnuLarge->Checked());

  // In this size rounding separates the two presets: 360 / 768 is exact in binary and gives 480,
  // 360 / 600 is not and gives 479. The height is 360 both times, so the change of width raises a
  // single sequence.
  SetShowPanelSize(700, 370);
  win->mnuLargeClick();
  EXPECT_EQ(win->PreViewPanel->Width(), 480);
  sequences = 0;
  win->mnuMidClick();
  EXPECT_EQ(win->PreViewPanel->Width(), 479);
  EXPECT_EQ(sequences, 1);
}

TEST_F(Preview, TextLayerKeepsItsCentresFraction) {
  struct Case {
    int panelW, panelH;            // the panel when the layer is placed
    int left, top, width, height;  // the placement
    int newW, newH;                // the panel's new size
    // The centre keeps its share of the panel, while the layer's own size does not scale. In the
    // first case the centre is 100 + 200 / 2 = 200; 200 * 479 / 529 is about 181.1, and less half
    // the width, 100, this rounds to 81.
    int movedLeft, movedTop;
  } cases[] = {
      {529, 397, 100, 50, 200, 80, 479, 360, 81, 42},
      {400, 300, 100, 20, 100, 40, 300, 300, 63, 20},  // centre 150 of 400 -> 112.5 of 300, rounded up
      {400, 300, -60, -30, 100, 40, 300, 150, -58, -25},  // -7.5 rounds away from zero
  };
  Start();  // no collection: the text box is empty, so renders keep the layer's place
  win->Show();
  for (const auto& c : cases) {
    auto* panel = win->PreViewPanel;
    panel->SetBounds(panel->Left(), panel->Top(), c.panelW, c.panelH);
    // Has to come after the panel takes its starting size, because that resize would itself move
    // the layer.
    win->TextImage->SetBounds(c.left, c.top, c.width, c.height);
    panel->SetBounds(panel->Left(), panel->Top(), c.newW, c.newH);
    EXPECT_EQ(win->TextImage->Left(), c.movedLeft) << c.left << "," << c.top;
    EXPECT_EQ(win->TextImage->Top(), c.movedTop) << c.left << "," << c.top;
  }
}

TEST_F(Preview, PullBackIntoThePreview) {
  struct Case {
    // Only a layer reaching past the right edge is moved, to 6 short of that edge but never left
    // of 5. 350 + 100 exceeds 400, so 400 - 100 - 6 = 294; 300 + 100 just touches and stays; a
    // width of 395 would give -1 and is raised to 5. A negative left is not corrected.
    int left, width, expected;
  } cases[] = {{350, 100, 294}, {300, 100, 300}, {100, 395, 5}, {20, 389, 5}, {-50, 100, -50}};
  Start();
  win->PreViewPanel->SetBounds(0, 0, 400, 400);
  for (const auto& c : cases) {
    win->TextImage->SetBounds(c.left, 10, c.width, 20);
    win->ResetTextExecute();
    EXPECT_EQ(win->TextImage->Left(), c.expected) << c.left << "+" << c.width;
    EXPECT_EQ(win->TextImage->Top(), 10);
  }
  // The same rule for the bottom edge: 390 + 20 exceeds 400, so the top becomes 400 - 20 - 6 =
  // 374, while Left is untouched.
  win->TextImage->SetBounds(10, 390, 20, 20);
  win->ResetTextExecute();
  EXPECT_EQ(win->TextImage->Left(), 10);
  EXPECT_EQ(win->TextImage->Top(), 374);
}

TEST_F(Preview, CentringMayGoNegative) {
  Start();
  win->PreViewPanel->SetBounds(0, 0, 529, 397);
  win->FrontImage->SetBounds(3, 4, 300, 100);
  // Despite its V, this action changes Left and keeps Top; the H action does the reverse. (529 -
  // 300) / 2 is cut to 114.
  win->ImgVCenterExecute();
  EXPECT_EQ(win->FrontImage->Left(), 114);
  EXPECT_EQ(win->FrontImage->Top(), 4);
  win->ImgHCenterExecute();
  EXPECT_EQ(win->FrontImage->Top(), 148);
  win->TextImage->SetBounds(0, 0, 601, 10);
  win->TextVCenterExecute();
  EXPECT_EQ(win->TextImage->Left(), -36);
  win->TextHCenterExecute();
  EXPECT_EQ(win->TextImage->Top(), 193);
}

TEST_F(Preview, DragMovesThePressedPointAlongAndEndsWithoutAButton) {
  Start();
  win->FrontImage->SetBounds(100, 60, 50, 50);
  TShiftState held;
  // The moves need a pressed button in their shift state, since a move without one ends the drag.
  held.LeftButton = true;
  win->FrontImageMouseDown(TMouseButton::Left, held, 30, 40);
  // The image shifts by the pointer's distance from the pressed point: 35 - 30 = 5 to the right
  // and 38 - 40 = -2, so upwards.
  win->FrontImageMouseMove(held, 35, 38);
  EXPECT_EQ(win->FrontImage->Left(), 105);
  EXPECT_EQ(win->FrontImage->Top(), 58);
  // The release happened elsewhere: the next move without a button ends the drag.
  win->FrontImageMouseMove(TShiftState{}, 50, 50);
  EXPECT_FALSE(win->FFrontDragging);
  EXPECT_EQ(win->FrontImage->Left(), 105);
  // The right button starts a drag of the text layer as well, and its release ends it.
  win->TextImageMouseDown(TMouseButton::Right, held, 1, 1);
  EXPECT_TRUE(win->FTextDragging);
  win->TextImageMouseUp(TMouseButton::Right, held, 1, 1);
  EXPECT_FALSE(win->FTextDragging);
}

TEST_F(Preview, BackgroundColourAndSurround) {
  Start();
  // One answer is used per click: black, a cancelled dialog, then green.
  TestUi().colorAnswers = {0u, std::nullopt, 0x00FF00u};
  win->BgColorPanelClick();
  EXPECT_EQ(win->BgColorPanel->Color(), 0u);
  EXPECT_EQ(win->PreViewPanel->Color(), 0u);
  // Black is the special case: the surround turns dark grey so that the preview's edge stays
  // visible. With green below it is black.
  EXPECT_EQ(win->ShowPanel->Color(), 0x666666u);
  win->BgColorPanelClick();  // cancelled while black: still dark grey
  EXPECT_EQ(win->ShowPanel->Color(), 0x666666u);
  win->BgColorPanelClick();
  EXPECT_EQ(win->PreViewPanel->Color(), 0x00FF00u);
  EXPECT_EQ(win->ShowPanel->Color(), 0u);
}

TEST_F(Preview, SizeDialogTakesTheSizeOnlyWhenBothConvert) {
  Start();
  win->Show();
  struct Case {
    // A leading blank and the hexadecimal prefixes "$" and "0x" convert, so "$258" is 600. A
    // trailing blank, a stray letter, a sign before "$" and an empty text do not.
    const char* width;
    const char* height;
    bool accepted;
  } cases[] = {{" 800", "$258", true}, {"0x1F", "600", true}, {"800 ", "600", false},
               {"800", "12a", false},  {"+$10", "600", false}, {"", "600", false}};
  for (const auto& c : cases) {
    // 1 is a size that no row enters, so a partly accepted entry would show.
    win->FWallpaperWidth = 1;
    win->FWallpaperHeight = 1;
    TestUi().messages.clear();
    sizeForm->CusWidthEdt->SetText(c.width);
    sizeForm->CusHeightEdt->SetText(c.height);
    sizeForm->Button1Click();
    if (c.accepted) {
      EXPECT_TRUE(Messages().empty()) << c.width;
      EXPECT_EQ(win->FWallpaperWidth, *TryStrToInt(c.width));
    } else {
      EXPECT_EQ(Messages(), std::vector<std::string>{"长宽高度必须为整数"}) << c.width << "/" << c.height;
      // With "800" and "12a" the width converts, yet it must not be stored: both texts are
      // converted before either value is used.
      EXPECT_EQ(win->FWallpaperWidth, 1);
      EXPECT_EQ(win->FWallpaperHeight, 1);
    }
  }
}

TEST_F(Preview, RenderFailureInTheRefitEndsTheHandlerWithTheNewSize) {
  Start();
  win->Show();
  SetShowPanelSize(583, 407);
  win->mnuLargeClick();
  // With no item selected the box yields an empty text, which the render cannot convert to a
  // number.
  win->LineBlankBox->SetItemIndex(-1);
  // Same aspect: the fitting runs no resize sequence, so the explicit render is the first to fail.
  TestUi().messages.clear();
  EXPECT_FALSE(Application->Dispatch([this] { win->mnuMidClick(); }));
  EXPECT_EQ(Messages(), std::vector<std::string>{"'' is not a valid integer value."});
  EXPECT_EQ(win->FWallpaperWidth, 800);
  EXPECT_EQ(win->FWallpaperHeight, 600);
  // The exception leaves the handler after the size is stored but before the check marks move, so
  // the menu still marks the former preset.
  EXPECT_FALSE(win->mnuMid->Checked());
  EXPECT_TRUE(win->mnuLarge->Checked());

  // The size dialog: the new size stays in effect and the dialog stays open.
  sizeForm->Show();
  // 640x480 is 4:3 again and leaves the panel at 529x397, so only the explicit render fails and
  // one message appears.
  sizeForm->CusWidthEdt->SetText("640");
  sizeForm->CusHeightEdt->SetText("480");
  TestUi().messages.clear();
  sizeForm->Button1->Click();
  EXPECT_EQ(Messages(), std::vector<std::string>{"'' is not a valid integer value."});
  EXPECT_EQ(win->FWallpaperWidth, 640);
  EXPECT_TRUE(sizeForm->Visible());
  // A fitting that changes the panel's size shows the failure once per resize sequence too.
  sizeForm->CusWidthEdt->SetText("400");
  sizeForm->CusHeightEdt->SetText("400");
  TestUi().messages.clear();
  sizeForm->Button1->Click();
  EXPECT_EQ(Messages().size(), 2u);  // the width's sequence, then the explicit render
  // The failure inside the resize sequence did not stop the fitting: the panel went from 529 to
  // its final 397.
  EXPECT_EQ(win->PreViewPanel->Width(), 397);
}
