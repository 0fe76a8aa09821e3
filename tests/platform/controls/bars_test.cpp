// Splitters, control bars and status bars.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include "platform/controls/ControlBar.h"
#include "platform/controls/Form.h"
#include "platform/controls/Panel.h"
#include "platform/controls/Splitter.h"
#include "platform/controls/StatusBar.h"
#include "tests/support/TestApp.h"

namespace {

// Sends the event straight to the control's widget. The point comes in global coordinates and is
// mapped at the moment of sending, because a splitter moves while it is dragged. A move has no
// button of its own, so only the held buttons tell that a drag is under way.
void Mouse(TControl& c, QEvent::Type type, QPoint global, Qt::MouseButtons held) {
  QPoint local = c.Widget()->mapFromGlobal(global);
  QMouseEvent e(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
  QCoreApplication::sendEvent(c.Widget(), &e);
}

// Presses the splitter at its middle, moves by (dx, dy) and releases.
void Drag(TSplitter& s, int dx, int dy) {
  // The start is fixed once in global coordinates; the later points are counted from it and not
  // from the splitter's new place.
  QPoint start = s.Widget()->mapToGlobal(QPoint(s.Width() / 2, s.Height() / 2));
  Mouse(s, QEvent::MouseButtonPress, start, Qt::LeftButton);
  Mouse(s, QEvent::MouseMove, start + QPoint(dx, dy), Qt::LeftButton);
  Mouse(s, QEvent::MouseButtonRelease, start + QPoint(dx, dy), Qt::NoButton);
}

// A window split in two ways: left panel, splitter and filling panel side by side, and inside the
// last a tree panel above a splitter above a memo panel. The controls are created in the order of
// the members, and that order decides the layout: each splitter comes after the panel it resizes
// and before the client panel. The form must stay the first member, since the references are bound
// through it.
struct SplitScene {
  TForm form;
  TPanel& left = form.Add<TPanel>();
  TSplitter& split = form.Add<TSplitter>();
  TPanel& fill = form.Add<TPanel>();
  TPanel& memoPanel = fill.Add<TPanel>();
  TSplitter& split2 = fill.Add<TSplitter>();
  TPanel& tree = fill.Add<TPanel>();
  SplitScene() {
    form.SetBounds(0, 0, 500, 400);
    left.SetWidth(185);
    left.SetAlign(TAlign::Left);
    split.SetWidth(3);
    split.SetAlign(TAlign::Left);
    fill.SetAlign(TAlign::Client);
    // Without a bevel the inner controls get the full 400 pixels of height that the tests count
    // with.
    fill.SetBevelOuter(TBevelCut::None);
    memoPanel.SetHeight(185);
    memoPanel.SetAlign(TAlign::Bottom);
    split2.SetHeight(3);
    split2.SetAlign(TAlign::Bottom);
    tree.SetAlign(TAlign::Client);
    form.Show();
  }
  ~SplitScene() { form.Hide(); }
};

TEST(Splitter, DraggingResizesTheControlBeforeIt) {
  SplitScene s;
  EXPECT_EQ(s.split.ResizedControl(), &s.left);
  EXPECT_EQ(s.split.Widget()->cursor().shape(), Qt::SplitHCursor);
  Drag(s.split, 40, 0);
  EXPECT_EQ(s.left.Width(), 225);
  EXPECT_EQ(s.split.Left(), 225);
  // The left panel grows to 185 + 40 = 225; the splitter's 3 pixels put the filling panel at 228,
  // with 500 - 228 = 272 left for it.
  EXPECT_EQ(s.fill.Left(), 228);
  EXPECT_EQ(s.fill.Width(), 272);
}

TEST(Splitter, KeepsMinSizeOnBothSides) {
  SplitScene s;
  Drag(s.split, -500, 0);
  EXPECT_EQ(s.left.Width(), 30);
  // The second drag starts where the first one left the splitter. Now the limit comes from the
  // other side: the left panel stops at 467 so that the filling panel keeps 30.
  Drag(s.split, 1000, 0);
  EXPECT_EQ(s.fill.Width(), 30);
  EXPECT_EQ(s.left.Width(), 500 - 3 - 30);
}

TEST(Splitter, ABottomSplitterResizesThePanelBelowIt) {
  SplitScene s;
  EXPECT_EQ(s.split2.ResizedControl(), &s.memoPanel);
  EXPECT_EQ(s.split2.Widget()->cursor().shape(), Qt::SplitVCursor);
  EXPECT_EQ(s.split2.Top(), 400 - 185 - 3);
  // Moving up enlarges the panel below, 185 + 20 = 205, at the cost of the tree panel above.
  Drag(s.split2, 0, -20);
  EXPECT_EQ(s.memoPanel.Height(), 205);
  EXPECT_EQ(s.tree.Height(), 400 - 205 - 3);
}

TEST(ControlBar, BandsLeftToRightInOneRow) {
  TForm form;
  form.SetBounds(0, 0, 600, 400);
  TControlBar& bar = form.Add<TControlBar>();
  bar.SetAlign(TAlign::Top);
  bar.SetRowSize(30);
  TPanel& a = bar.Add<TPanel>();
  a.SetBounds(0, 0, 80, 26);
  TPanel& b = bar.Add<TPanel>();
  b.SetBounds(0, 0, 100, 22);
  const int grab = TControlBar::GrabWidth, gap = TControlBar::BandGap;
  EXPECT_EQ(a.Left(), grab);
  // Bands are centred in the row: (30 - 26) / 2 = 2 here and (30 - 22) / 2 = 4 for the lower band.
  EXPECT_EQ(a.Top(), 2);
  EXPECT_EQ(b.Left(), grab + 80 + gap + grab);
  EXPECT_EQ(b.Top(), 4);
  EXPECT_EQ(bar.Height(), 30);
  EXPECT_EQ(bar.Width(), 600);
  a.SetWidth(90);  // a band that grows pushes the next one on
  EXPECT_EQ(b.Left(), grab + 90 + gap + grab);
  b.SetHeight(40);  // the row grows to the tallest band
  EXPECT_EQ(bar.Height(), 40);
  // The row is now 40 high, so this band is centred anew: (40 - 26) / 2 = 7.
  EXPECT_EQ(a.Top(), 7);
}

TEST(StatusBar, PanelsWithFixedWidthsAndGbkTexts) {
  TForm form;
  form.SetBounds(0, 0, 600, 400);
  TStatusBar& bar = form.Add<TStatusBar>();
  for (int w : {80, 80, 80, 100}) bar.AddPanel(w);
  EXPECT_EQ(bar.PanelCount(), 4);
  EXPECT_EQ(bar.PanelWidth(3), 100);
  EXPECT_EQ(bar.Top(), 400 - 19);
  bar.SetPanelText(0, gbk::FromUtf8("唐"));
  bar.SetPanelText(3, gbk::FromUtf8("静夜思"));
  // There is no panel 9: setting its text does nothing, and reading it below gives an empty
  // string.
  bar.SetPanelText(9, "ignored");
  EXPECT_EQ(bar.PanelText(0), gbk::FromUtf8("唐"));
  EXPECT_EQ(bar.PanelText(1), "");
  EXPECT_EQ(bar.PanelText(3), gbk::FromUtf8("静夜思"));
  EXPECT_EQ(bar.PanelText(9), "");
  form.Show();
  EXPECT_FALSE(bar.Widget()->grab().isNull());
  form.Hide();
}

// The last panel is drawn up to the bar's right end, so a long title is not cut inside its width.
TEST(StatusBar, TheLastPanelReachesTheRightEnd) {
  TForm form;
  form.SetBounds(0, 0, 600, 400);
  TStatusBar& bar = form.Add<TStatusBar>();
  for (int w : {80, 80, 80, 100}) bar.AddPanel(w);
  const int width = bar.Width();
  struct Case {
    int panel, left, right;
  };
  // The first three panels end at the running sum of the widths. The last starts at 240 and ends
  // at the bar's own width, not at 240 + 100 = 340.
  for (const Case& c : {Case{0, 0, 80}, Case{1, 80, 160}, Case{2, 160, 240}, Case{3, 240, width}}) {
    TRect r = bar.PanelRect(c.panel);
    EXPECT_EQ(r.Left, c.left) << c.panel;
    EXPECT_EQ(r.Right, c.right) << c.panel;
    EXPECT_EQ(r.Top, 0);
    EXPECT_EQ(r.Bottom, bar.Height());
  }
  EXPECT_EQ(bar.PanelRect(4).Width(), 0);
  bar.SetPanelWidth(3, 2000);  // wider than the bar: still ends where the bar ends
  EXPECT_EQ(bar.PanelRect(3).Right, width);

  // A title wider than 100 pixels shows whole: ink right of the panel's own 100 pixels.
  bar.SetPanelWidth(3, 100);
  bar.SetPanelText(3, gbk::FromUtf8("宿桐庐江寄广陵旧游宿桐庐江寄广陵旧游"));
  form.Show();
  QImage shot = bar.Widget()->grab().toImage();
  form.Hide();
  const QRgb background = shot.pixel(shot.width() - 6, shot.height() / 2);
  int inkBeyond = 0;
  // The panel's own 100 pixels end at 340, so ink counted from 345 on belongs to the part of the
  // title beyond them.
  for (int x = 345; x < shot.width() - 8; ++x)
    for (int y = 4; y < shot.height() - 4; ++y) inkBeyond += shot.pixel(x, y) != background;
  EXPECT_GT(inkBeyond, 20);
}

}  // namespace
