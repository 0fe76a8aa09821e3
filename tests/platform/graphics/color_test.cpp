/*
 * Checks how colour values become plain RGB and how they pass to and from Qt. Plain values resolve
 * to themselves, while system values are an index added to a base and are looked up, mostly in the
 * application palette. The expectations on black and white hold only with the light palette of the
 * test application.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

#include "platform/graphics/Color.h"
#include "tests/support/TestApp.h"

TEST(Color, PlainColoursAreTheirOwnValue) {
  for (TColor c : {clBlack, clWhite, clBlue, TColor{0x123456}, TColor{0xFFFFFE}}) EXPECT_EQ(ColorToRGB(c), c);
}

TEST(Color, SystemColoursFollowThePalette) {
  const QPalette palette = QGuiApplication::palette();
  EXPECT_EQ(ColorToRGB(clWindowText), FromQColor(palette.color(QPalette::Active, QPalette::WindowText)));
  EXPECT_EQ(ColorToRGB(clBtnFace), FromQColor(palette.color(QPalette::Active, QPalette::Button)));
  EXPECT_EQ(ColorToRGB(clWindow), FromQColor(palette.color(QPalette::Active, QPalette::Base)));
  EXPECT_EQ(ColorToRGB(clHighlight), FromQColor(palette.color(QPalette::Active, QPalette::Highlight)));
  // The default light palette of the test application.
  EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
  EXPECT_EQ(ColorToRGB(clBtnText), clBlack);
  EXPECT_EQ(ColorToRGB(clWindow), clWhite);
}

TEST(Color, DesktopColourIsAFixedMidTone) {
  const TColor desktop = ColorToRGB(clBackground);
  EXPECT_NE(desktop, clBlack);
  EXPECT_NE(desktop, clWhite);
  EXPECT_EQ(ColorToRGB(clBackground), desktop);
}

TEST(Color, EveryIndexResolvesAndUnknownIndicesGiveBlack) {
  // Indices 0 to 30 must resolve to plain colours: a result above 0xFFFFFF would still carry the
  // system marker. Index 31 is the first unknown one.
  for (TColor n = 0; n <= 30; ++n) EXPECT_LE(ColorToRGB(clSystemBase + n), 0xFFFFFFu) << n;
  for (TColor c : {clSystemBase + 31, clSystemBase + 1000, TColor{0x80FFFFFF}}) EXPECT_EQ(ColorToRGB(c), clBlack) << c;
}

TEST(Color, QtConversionKeepsTheChannels) {
  const QColor q = ToQColor(0x00563412);
  EXPECT_EQ(q.red(), 0x12);
  EXPECT_EQ(q.green(), 0x34);
  EXPECT_EQ(q.blue(), 0x56);
  EXPECT_EQ(FromQColor(q), 0x00563412u);
  // Conversion to Qt resolves a system colour, so the way back yields its RGB value and not the
  // index.
  EXPECT_EQ(FromQColor(ToQColor(clWindowText)), ColorToRGB(clWindowText));
}
