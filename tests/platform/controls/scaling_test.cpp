// Scaling a window's controls to the screen width.
#include <gtest/gtest.h>

#include "platform/controls/Form.h"
#include "platform/controls/Label.h"
#include "platform/controls/Panel.h"
#include "tests/platform/controls/ControlBounds.h"
#include "tests/support/TestApp.h"

namespace {

// Nests the cases under test: a bar aligned to the top, a panel within a panel, a label with its
// own font and one that follows its parent. The members are references to controls added to form
// and box, so declaration order is build order: form before box, box before inner.
struct Scene {
  TForm form;
  TPanel& bar = form.Add<TPanel>();
  TPanel& box = form.Add<TPanel>();
  TPanel& inner = box.Add<TPanel>();
  TLabel& ownFont = box.Add<TLabel>();
  TLabel& parentFont = box.Add<TLabel>();

  Scene() {
    form.SetBounds(30, 40, 779, 502);
    TFont f;
    f.SetName("MS Sans Serif");
    f.SetSize(8);
    form.SetFont(f);
    bar.SetHeight(30);
    bar.SetAlign(TAlign::Top);
    box.SetBounds(10, 46, 291, 191);
    inner.SetBounds(-2, 6, 50, 21);
    TFont big;
    big.SetName("MS Sans Serif");
    big.SetSize(16);
    ownFont.SetFont(big);
    ownFont.SetBounds(1, 1, 20, 20);
  }
};

TEST(ScaleControls, AtScreenWidth1280EveryEdgeAndOwnFontScalesBy1_25) {
  Scene s;
  // The factor is 1280 / 1024. Edges are rounded first and sizes taken from them: the box is 376 -
  // 13 = 363 wide, while scaling its width directly, 291 * 1.25 = 363.75, would give 364.
  s.form.ScaleControls(1280, 1024);
  EXPECT_EQ(Of(s.form), (Bounds{30, 40, 779, 502}));  // the window itself is not scaled
  EXPECT_EQ(Of(s.bar), (Bounds{0, 0, 779, 38}));       // height 37.5 -> 38, width from the layout
  // edges 10, 46, 301, 237 -> 12.5, 57.5, 376.25, 296.25
  EXPECT_EQ(Of(s.box), (Bounds{13, 58, 363, 238}));
  // edges -2, 6, 48, 27 -> -2.5, 7.5, 60, 33.75
  EXPECT_EQ(Of(s.inner), (Bounds{-3, 8, 63, 26}));
  EXPECT_EQ(s.form.Font().Size(), 10);
  EXPECT_EQ(s.ownFont.Font().Size(), 20);
  EXPECT_FALSE(s.ownFont.ParentFont());
  EXPECT_TRUE(s.parentFont.ParentFont());
  EXPECT_EQ(s.parentFont.Font(), s.form.Font());
}

TEST(ScaleControls, AtScreenWidth800EveryEdgeAndOwnFontScalesBy0_78125) {
  Scene s;
  s.form.ScaleControls(800, 1024);
  EXPECT_EQ(Of(s.form), (Bounds{30, 40, 779, 502}));
  EXPECT_EQ(Of(s.bar), (Bounds{0, 0, 779, 23}));  // 23.4375
  // edges 10, 46, 301, 237 -> 7.8125, 35.9375, 235.15625, 185.15625
  EXPECT_EQ(Of(s.box), (Bounds{8, 36, 227, 149}));
  // edges -2, 6, 48, 27 -> -1.5625, 4.6875, 37.5, 21.09375
  EXPECT_EQ(Of(s.inner), (Bounds{-2, 5, 40, 16}));
  EXPECT_EQ(s.form.Font().Size(), 6);      // 6.25
  // Halves round away from zero, just as the edge -2.5 becomes -3 at width 1280.
  EXPECT_EQ(s.ownFont.Font().Size(), 13);  // 12.5
}

TEST(ScaleControls, AtScreenWidth1024NothingChanges) {
  Scene s;
  s.form.ScaleControls(1024, 1024);
  EXPECT_EQ(Of(s.box), (Bounds{10, 46, 291, 191}));
  EXPECT_EQ(Of(s.inner), (Bounds{-2, 6, 50, 21}));
  EXPECT_EQ(s.form.Font().Size(), 8);
  EXPECT_EQ(s.ownFont.Font().Size(), 16);
}

TEST(ScaleControls, RecordsTheScaledPlaceAsTheAnchor) {
  Scene s;
  s.inner.SetAnchors(TAnchors::NoEdge());
  s.form.ScaleControls(1280, 1024);
  // This is 28, since 63 / 2 drops the half; the unscaled place would give -2 + 25 = 23.
  EXPECT_EQ(s.inner.Anchor().Xc, -3 + 63 / 2);
  // The parent's size is the scaled one, not 291 by 191, so the anchor has to be recorded after
  // the box has changed.
  EXPECT_EQ(s.inner.Anchor().Pw0, 363);
  EXPECT_EQ(s.inner.Anchor().Ph0, 238);
}

}  // namespace
