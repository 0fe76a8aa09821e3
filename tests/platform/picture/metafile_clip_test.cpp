#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <vector>

#include "platform/picture/Metafile.h"
#include "platform/picture/MetafileClip.h"
#include "tests/platform/picture/PictureFixtures.h"
#include "tests/support/TestApp.h"

using fixture::Bytes;
using fixture::EmfBuilder;
using picture::meta::MetafileClip;

namespace {

constexpr QRgb kGrey = 0xFF808080u, kRed = 0xFFFF0000u;
const QRect kDest(2, 3, 60, 50);

// The target filled red through a clip set up by `clip`, on grey.
template <typename Clip>
QImage FilledThrough(Clip clip) {
  QImage target(64, 64, QImage::Format_ARGB32_Premultiplied);
  target.fill(kGrey);
  QPainter painter(&target);
  clip(painter);
  painter.setTransform(QTransform());
  painter.fillRect(target.rect(), QColor::fromRgb(kRed));
  return target;
}

struct Step {
  std::vector<QRectF> rects;
  int mode;  // 1 and, 2 or, 3 xor, 4 diff, 5 copy
};

QPainterPath PathOf(const std::vector<QRectF>& rects) {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  for (const QRectF& r : rects) path.addRect(r);
  return path;
}

// The clip the steps make, combined as painter paths: what the painter shows for it.
QImage ByPaths(const std::vector<Step>& steps) {
  return FilledThrough([&](QPainter& p) {
    QPainterPath clip;
    clip.addRect(kDest);
    for (const Step& s : steps) {
      const QPainterPath area = PathOf(s.rects);
      switch (s.mode) {
        case 1: clip = clip.intersected(area); break;
        case 2: clip = clip.united(area); break;
        case 3: clip = clip.subtracted(area).united(area.subtracted(clip)); break;
        case 4: clip = clip.subtracted(area); break;
        case 5: clip = area; break;
      }
    }
    p.setClipRect(kDest);
    p.setClipPath(clip, Qt::IntersectClip);
  });
}

QImage ByClip(const std::vector<Step>& steps) {
  return FilledThrough([&](QPainter& p) {
    MetafileClip clip(kDest);
    for (const Step& s : steps) clip.Combine(s.rects, s.mode);
    clip.ApplyTo(p);
  });
}

}  // namespace

TEST(MetafileClip, RectanglesClipThePixelsAPathOfThemWould) {
  const std::vector<std::vector<Step>> cases = {
      {{{QRectF(10.5, 10.5, 20, 20)}, 1}},                         // half pixels
      {{{QRectF(9.49, 10.51, 20.02, 19.98)}, 1}},                  // just either side of them
      {{{QRectF(QPointF(40.25, 30.75), QPointF(5.125, 4.875))}, 1}},  // given bottom-right first
      {{{QRectF(-1e9, -1e9, 2e9, 1e9 + 20.5)}, 1}},                // far beyond the target
      {{{QRectF(10, 10, 0, 30)}, 1}},                              // empty: nothing is drawn
      {{{QRectF(10.5, 10.5, 3, 3), QRectF(12.5, 11.5, 8, 2)}, 4}, {{QRectF(0, 20.5, 30, 10)}, 4}},
      {{{QRectF(5, 5, 10, 10)}, 5}, {{QRectF(20.5, 20.5, 10, 10)}, 2}, {{QRectF(8.5, 8.5, 20, 20)}, 3}},
      {{{QRectF(5, 5, 40, 40)}, 1}, {{QRectF(10, 10, 5, 5)}, 4}, {{QRectF(0, 0, 30, 30)}, 1},
       {{QRectF(12, 12, 2, 2)}, 2}, {{QRectF(11.5, 0, 1, 64)}, 4}, {{QRectF(0, 0, 64, 64)}, 7}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(ByClip(cases[i]), ByPaths(cases[i])) << "case " << i;
  }
}

TEST(MetafileClip, ManyExcludedRectanglesEachLeaveTheirHole) {
  // 4,000 holes of 3 x 3 pixels in a grid of 6-pixel cells, then one rectangle over it all.
  EmfBuilder emf(10160, 10160, 1);  // 384 x 384 pixels
  emf.Record(37, Bytes().U32(0x80000008u));  // null pen
  for (int i = 0; i < 4000; ++i) {
    const int x = (i % 64) * 6, y = (i / 64) * 6;
    emf.Record(29, Bytes().I32(x).I32(y).I32(x + 3).I32(y + 3));
  }
  emf.Record(43, Bytes().I32(0).I32(0).I32(384).I32(384));
  const TMetafile metafile(emf.Finish());
  QImage target(384, 384, QImage::Format_RGB32);
  target.fill(kGrey);
  metafile.Draw(target, target.rect());
  int wrong = 0;
  for (int y = 0; y < 384; ++y) {
    for (int x = 0; x < 384; ++x) {
      const int cell = (y / 6) * 64 + x / 6;
      const bool hole = x % 6 < 3 && y % 6 < 3 && cell < 4000;
      wrong += target.pixel(x, y) != (hole ? kGrey : QRgb{0xFFFFFFFFu});  // the default white brush
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(MetafileClip, ASavedStateKeepsTheClipGatheredBeforeIt) {
  EmfBuilder emf(2540, 2540, 1);  // 96 x 96 pixels
  emf.Record(37, Bytes().U32(0x80000008u))
      .Record(29, Bytes().I32(0).I32(0).I32(10).I32(10))    // hole at the top-left
      .Record(33, Bytes())                                   // save
      .Record(29, Bytes().I32(20).I32(0).I32(30).I32(10))   // a second hole, undone below
      .Record(34, Bytes().I32(-1))                           // restore
      .Record(43, Bytes().I32(0).I32(0).I32(96).I32(96));
  const TMetafile metafile(emf.Finish());
  QImage target(96, 96, QImage::Format_RGB32);
  target.fill(kGrey);
  metafile.Draw(target, target.rect());
  EXPECT_EQ(target.pixel(5, 5), kGrey);
  EXPECT_EQ(target.pixel(25, 5), 0xFFFFFFFFu);
  EXPECT_EQ(target.pixel(50, 50), 0xFFFFFFFFu);
}
