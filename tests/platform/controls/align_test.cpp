// Align layout of a window's controls.
#include <gtest/gtest.h>

#include "platform/controls/Form.h"
#include "platform/controls/Panel.h"
#include "tests/platform/controls/ControlBounds.h"
#include "tests/support/TestApp.h"

namespace {

TEST(AlignLayout, EdgesThenClientInCreationOrder) {
  TForm form;
  form.SetBounds(0, 0, 500, 400);
  TPanel& top = form.Add<TPanel>();
  top.SetHeight(30);
  top.SetAlign(TAlign::Top);
  TPanel& bottom = form.Add<TPanel>();
  bottom.SetHeight(19);
  bottom.SetAlign(TAlign::Bottom);
  TPanel& left = form.Add<TPanel>();
  left.SetWidth(185);
  left.SetAlign(TAlign::Left);
  TPanel& left2 = form.Add<TPanel>();
  left2.SetWidth(3);
  left2.SetAlign(TAlign::Left);
  TPanel& right = form.Add<TPanel>();
  right.SetWidth(50);
  right.SetAlign(TAlign::Right);
  TPanel& fill = form.Add<TPanel>();
  fill.SetAlign(TAlign::Client);
  TPanel& loose = form.Add<TPanel>();
  // Without an alignment the panel keeps these bounds and takes no room from the others.
  loose.SetBounds(7, 8, 9, 10);

  // Top and bottom span the full width and leave 400 - 30 - 19 = 351 pixels of height for the
  // rest. The client panel starts at 185 + 3 = 188 and gets 500 - 188 - 50 = 262 of the width.
  EXPECT_EQ(Of(top), (Bounds{0, 0, 500, 30}));
  EXPECT_EQ(Of(bottom), (Bounds{0, 381, 500, 19}));
  EXPECT_EQ(Of(left), (Bounds{0, 30, 185, 351}));
  EXPECT_EQ(Of(left2), (Bounds{185, 30, 3, 351}));
  EXPECT_EQ(Of(right), (Bounds{450, 30, 50, 351}));
  EXPECT_EQ(Of(fill), (Bounds{188, 30, 262, 351}));
  EXPECT_EQ(Of(loose), (Bounds{7, 8, 9, 10}));

  // A new window size lays everything out again; a hidden control takes no room.
  form.SetBounds(0, 0, 600, 300);
  // With the 3 pixel strip gone the client panel moves back to 185 and is 600 - 185 - 50 = 365
  // wide and 300 - 30 - 19 = 251 high.
  left2.SetVisible(false);
  EXPECT_EQ(Of(bottom), (Bounds{0, 281, 600, 19}));
  EXPECT_EQ(Of(fill), (Bounds{185, 30, 365, 251}));
  // A new size of an aligned control lays out its siblings.
  left.SetWidth(100);
  EXPECT_EQ(Of(left), (Bounds{0, 30, 100, 251}));
  EXPECT_EQ(Of(fill), (Bounds{100, 30, 450, 251}));
}

TEST(AlignLayout, InsideABevelledPanelTheBevelsStayFree) {
  TForm form;
  TPanel& panel = form.Add<TPanel>();
  panel.SetBounds(0, 0, 100, 80);
  panel.SetBevelOuter(TBevelCut::Lowered);
  panel.SetBevelInner(TBevelCut::Raised);
  TPanel& fill = panel.Add<TPanel>();
  fill.SetAlign(TAlign::Client);
  // Each bevel takes one pixel on every side, so two of them leave 100 - 4 by 80 - 4.
  EXPECT_EQ(Of(fill), (Bounds{2, 2, 96, 76}));
  // Changing a bevel must lay out the children again by itself; no bounds are set here.
  panel.SetBevelInner(TBevelCut::None);
  EXPECT_EQ(Of(fill), (Bounds{1, 1, 98, 78}));
}

}  // namespace
