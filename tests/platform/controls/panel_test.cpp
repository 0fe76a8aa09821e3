// Panel resize handling and first showing, on real widgets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/Form.h"
#include "platform/controls/Panel.h"
#include "platform/system/Exceptions.h"
#include "tests/support/TestApp.h"

namespace {

// A form holding a panel with one child anchored to no edge; every OnResize of the panel logs
// the panel's size and the child's place at that moment.
struct PanelScene {
  TForm form;
  TPanel& panel = form.Add<TPanel>();
  TPanel& layer = panel.Add<TPanel>();
  std::vector<std::string> log;

  PanelScene() {
    form.SetBounds(0, 0, 800, 600);
    panel.SetBounds(10, 10, 529, 397);
    layer.SetAnchors(TAnchors::NoEdge());
    layer.SetBounds(100, 50, 200, 80);  // placed while the panel is 529 x 397
    panel.OnResize = [this] {
      log.push_back(std::to_string(panel.Width()) + "x" + std::to_string(panel.Height()) + " layer " +
                    std::to_string(layer.Left()) + "," + std::to_string(layer.Top()));
    };
    TestUi().Clear();
  }
  ~PanelScene() { form.Hide(); }
};

TEST(PanelResize, NothingRunsBeforeTheFirstShowing) {
  PanelScene s;
  s.panel.SetBounds(10, 10, 479, 360);
  EXPECT_TRUE(s.log.empty());
  EXPECT_EQ(s.layer.Left(), 100);
  EXPECT_EQ(s.layer.Top(), 50);
}

TEST(PanelResize, FirstShowingRunsTheHandlingOnce) {
  PanelScene s;
  s.panel.SetBounds(10, 10, 479, 360);
  s.form.Show();
  // The anchor moves the layer from its placement at 529 x 397 to (81, 42), then the handler runs.
  EXPECT_EQ(s.log, (std::vector<std::string>{"479x360 layer 81,42"}));
  s.form.Hide();
  s.form.Show();
  EXPECT_EQ(s.log.size(), 1u);
}

TEST(PanelResize, EachSizeChangeRunsAnchorMovesThenTheHandlerBeforeTheSetterReturns) {
  PanelScene s;
  s.form.Show();
  s.log.clear();
  s.panel.SetHeight(360);
  ASSERT_EQ(s.log.size(), 1u);  // before the setter returned
  s.panel.SetWidth(479);
  EXPECT_EQ(s.log, (std::vector<std::string>{"529x360 layer 100,42", "479x360 layer 81,42"}));
  // The moves record nothing: back to the first size, the layer is back at its placement.
  s.panel.SetBounds(10, 10, 529, 397);
  EXPECT_EQ(s.log.back(), "529x397 layer 100,50");
}

TEST(PanelResize, AChangeOfPlaceOrAnEqualSizeRunsNothing) {
  PanelScene s;
  s.form.Show();
  s.log.clear();
  s.panel.SetLeft(40);
  s.panel.SetTop(-5);
  s.panel.SetBounds(40, -5, 529, 397);
  EXPECT_TRUE(s.log.empty());
  EXPECT_EQ(s.layer.Left(), 100);
}

TEST(PanelResize, AFailureIsShownAndEndsThatHandlingOnly) {
  PanelScene s;
  s.form.Show();
  int runs = 0;
  s.panel.OnResize = [&] {
    ++runs;
    throw EConvertError(u"'' is not a valid integer value");
  };
  s.panel.SetWidth(400);
  int afterSetter = s.panel.Width();
  s.panel.SetHeight(300);
  EXPECT_EQ(afterSetter, 400);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(TestUi().Texts(), (std::vector<std::string>{"'' is not a valid integer value.",
                                                        "'' is not a valid integer value."}));
}

TEST(PanelResize, AnchorRuleRoundsHalvesAwayFromZeroAndSkipsAZeroRecord) {
  TForm form;
  TPanel& panel = form.Add<TPanel>();
  panel.SetBounds(0, 0, 400, 100);
  TPanel& layer = panel.Add<TPanel>();
  layer.SetAnchors(TAnchors::NoEdge());
  layer.SetBounds(100, 10, 100, 20);  // centre x 150 in 400
  form.Show();
  panel.SetWidth(300);  // 150 x 300 / 400 = 112.5 -> 113, less 50
  EXPECT_EQ(layer.Left(), 63);

  TPanel& flat = form.Add<TPanel>();
  flat.SetBounds(0, 200, 300, 0);
  TPanel& inside = flat.Add<TPanel>();
  inside.SetAnchors(TAnchors::NoEdge());
  inside.SetBounds(5, 6, 10, 10);  // placed while the panel has no height
  flat.SetBounds(0, 200, 600, 50);
  EXPECT_EQ(inside.Left(), 5);
  EXPECT_EQ(inside.Top(), 6);
  form.Hide();
}

TEST(PanelResize, AlignLayoutRunsBeforeTheHandler) {
  TForm form;
  TPanel& panel = form.Add<TPanel>();
  panel.SetBounds(0, 0, 200, 100);
  panel.SetBevelOuter(TBevelCut::None);
  TPanel& fill = panel.Add<TPanel>();
  fill.SetAlign(TAlign::Client);
  int seenWidth = -1;
  panel.OnResize = [&] { seenWidth = fill.Width(); };
  form.Show();
  panel.SetWidth(250);
  EXPECT_EQ(seenWidth, 250);
  form.Hide();
}

TEST(FirstShowing, RunsParentsBeforeChildrenOnceEach) {
  TForm form;
  form.SetBounds(0, 0, 400, 300);
  TPanel& outer = form.Add<TPanel>();
  outer.SetBounds(0, 0, 300, 200);
  TPanel& inner = outer.Add<TPanel>();
  inner.SetBounds(0, 0, 100, 100);
  TPanel& innermost = inner.Add<TPanel>();
  innermost.SetBounds(0, 0, 50, 50);
  TPanel& sibling = form.Add<TPanel>();
  sibling.SetBounds(300, 0, 100, 100);
  TPanel& hidden = form.Add<TPanel>();
  hidden.SetBounds(0, 200, 100, 100);
  hidden.SetVisible(false);

  std::vector<std::string> order;
  bool windowVisible = true;
  // The outer handler fits the inner panel, as a surround fits its preview: the inner panel is
  // not shown yet, so that runs nothing, and its own first showing follows with the new size.
  outer.OnResize = [&] {
    order.push_back("outer");
    windowVisible = form.Widget()->isVisible();
    inner.SetBounds(5, 5, 120, 90);
  };
  inner.OnResize = [&] { order.push_back("inner " + std::to_string(inner.Width()) + "x" + std::to_string(inner.Height())); };
  innermost.OnResize = [&] { order.push_back("innermost"); };
  sibling.OnResize = [&] { order.push_back("sibling"); };
  hidden.OnResize = [&] { order.push_back("hidden"); };

  form.Show();
  EXPECT_FALSE(windowVisible);  // before the window appears
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner 120x90", "innermost", "sibling"}));
  hidden.SetVisible(true);
  EXPECT_EQ(order.back(), "hidden");
  EXPECT_EQ(order.size(), 5u);
  form.Hide();
}

}  // namespace
