/*
 * Checks the smooth stretch in two ways: against itself, by drawing parts of a picture alone, and
 * against a slow reference that computes one pixel at a time. Sources are noise from fixed seeds,
 * so neighbouring pixels differ and a position wrong by one shows up. The cases mix enlarging,
 * reducing, clipping and several pixel formats. Comparisons are exact, so the reference and the
 * tested code must round alike.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <random>

#include "platform/graphics/SmoothStretch.h"

namespace {

// The generator's sequence is fixed by the C++ standard, so one seed gives the same picture on
// each run. Alpha is forced to opaque, and conversion to the wanted format comes last, so an
// indexed format holds reduced colours.
QImage Noise(int w, int h, QImage::Format format, unsigned seed) {
  std::mt19937 rng(seed);
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFFu));
  }
  return image.convertToFormat(format);
}

QImage Blank(QSize size, QImage::Format format) {
  QImage image(size, format);
  // A new QImage has undefined pixels. Filling it makes untouched areas comparable.
  image.fill(Qt::transparent);
  return image;
}

}  // namespace

TEST(SmoothStretch, APartDrawnAloneHasThePixelsOfTheWholeThere) {
  const struct {
    QSize source, dest;
    QImage::Format sourceFormat, targetFormat;
  } cases[] = {
      {{30, 20}, {45, 30}, QImage::Format_RGB888, QImage::Format_ARGB32_Premultiplied},
      {{30, 20}, {451, 299}, QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied},
      {{300, 200}, {97, 71}, QImage::Format_BGR888, QImage::Format_BGR888},
      {{40, 30}, {33, 29}, QImage::Format_Indexed8, QImage::Format_RGB32},
      {{7, 5}, {700, 500}, QImage::Format_RGB888, QImage::Format_RGB888},
  };
  std::mt19937 rng(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dest.width());
    const QImage source = Noise(c.source.width(), c.source.height(), c.sourceFormat, 3);
    QImage whole = Blank(c.dest, c.targetFormat);
    pixels::StretchSmooth(whole, QRect(QPoint(0, 0), c.dest), source);
    for (int k = 0; k < 12; ++k) {
      const int x = static_cast<int>(rng() % c.dest.width()), y = static_cast<int>(rng() % c.dest.height());
      // The extents are drawn from what remains to the right of and below the corner, so a part is
      // at least 1 x 1 and never leaves the destination.
      const QRect part(x, y, 1 + static_cast<int>(rng() % (c.dest.width() - x)),
                       1 + static_cast<int>(rng() % (c.dest.height() - y)));
      QImage alone = Blank(part.size(), c.targetFormat);
      // The full destination size is kept and only its origin moves by the part's corner, so the
      // scale is the same and the part's first pixel lands at (0,0).
      pixels::StretchSmooth(alone, QRect(-part.topLeft(), c.dest), source);
      EXPECT_EQ(alone, whole.copy(part)) << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
    }
  }
}

TEST(SmoothStretch, OwnSizeCopiesAndBlendsLieBetweenTheirNeighbours) {
  const QImage source = Noise(9, 6, QImage::Format_RGB888, 5);
  QImage copy = Blank({13, 8}, QImage::Format_ARGB32_Premultiplied);
  pixels::StretchSmooth(copy, QRect(2, 1, 9, 6), source);
  for (int y = 0; y < 6; ++y) {
    // Source and destination have equal sizes here, so every blend weight must be 0 and the pixels
    // must come through unchanged.
    for (int x = 0; x < 9; ++x) EXPECT_EQ(copy.pixel(x + 2, y + 1), source.pixel(x, y));
  }
  EXPECT_EQ(copy.pixel(0, 0), 0u);  // outside the rectangle: untouched

  QImage two(2, 1, QImage::Format_RGB32);
  two.setPixel(0, 0, qRgb(0, 0, 0));
  two.setPixel(1, 0, qRgb(200, 100, 40));
  QImage wide = Blank({8, 1}, QImage::Format_RGB32);
  // Stretching 2 pixels to 8 puts the first centre at -0.375 and the last at 1.375. Both are held
  // at the source's ends, which is why the end pixels keep their exact colours.
  pixels::StretchSmooth(wide, wide.rect(), two);
  EXPECT_EQ(wide.pixel(0, 0), qRgb(0, 0, 0));  // the ends keep their pixels
  EXPECT_EQ(wide.pixel(7, 0), qRgb(200, 100, 40));
  for (int x = 1; x < 8; ++x) EXPECT_GE(qRed(wide.pixel(x, 0)), qRed(wide.pixel(x - 1, 0)));
}

namespace {

// The blend as defined, one pixel at a time: the centre of destination pixel i of n falls at
// (i + 1/2) * size / n - 1/2 source pixels, taken in 1/256 and rounded down, kept within the
// source; the pixel there and the next one are blended by the fraction.
struct Tap {
  int first, second, weight;
};

Tap ReferenceTap(int64_t i, int64_t n, int64_t size) {
  // This is the formula above times 256 with the halves cleared, so it stays in integers. For i =
  // 3, n = 8 and size = 2 it gives 768, and 768 / 8 = 96, meaning source pixel 0 with 96/256 of
  // pixel 1.
  const int64_t scaled = ((2 * i + 1) * size - n) * 128;
  // Integer division truncates towards zero, so a negative quotient with a remainder needs one
  // less to be rounded down.
  const int64_t floor = scaled / n - (scaled % n != 0 && scaled < 0 ? 1 : 0);
  const int64_t at = std::clamp<int64_t>(floor, 0, (size - 1) * 256);
  const int first = static_cast<int>(at / 256);
  // At the last source pixel the clamp leaves a weight of 0, and the second index is held there
  // too, so nothing is read past the edge.
  return {first, std::min(first + 1, static_cast<int>(size - 1)), static_cast<int>(at % 256)};
}

QRgb ReferencePixel(const QImage& source, QSize dest, int i, int j) {
  const Tap x = ReferenceTap(i, dest.width(), source.width()), y = ReferenceTap(j, dest.height(), source.height());
  int channels[3];
  for (int c = 0; c < 3; ++c) {
    // QImage::pixel returns ARGB whatever the storage format, so channel 0 is blue, 1 green and 2
    // red.
    auto at = [&](int sx, int sy) { return static_cast<int>(source.pixel(sx, sy) >> (8 * c) & 0xFF); };
    const int upper = at(x.first, y.first) * (256 - x.weight) + at(x.second, y.first) * x.weight;
    const int lower = at(x.first, y.second) * (256 - x.weight) + at(x.second, y.second) * x.weight;
    // The weights of both axes multiply to 65536 in total. Adding half of that rounds to the
    // nearest value, and the largest sum still fits in an int.
    channels[c] = (upper * (256 - y.weight) + lower * y.weight + 32768) >> 16;
  }
  return qRgb(channels[2], channels[1], channels[0]);
}

}  // namespace

TEST(SmoothStretch, EveryPixelIsTheBlendOfItsFourSourcePixels) {
  const struct {
    QSize source;
    QRect dest;  // in a 40 x 30 target
    QImage::Format sourceFormat, targetFormat;
  } cases[] = {
      {{13, 9}, {0, 0, 40, 30}, QImage::Format_RGB888, QImage::Format_BGR888},      // enlarged
      {{90, 70}, {-5, 3, 37, 22}, QImage::Format_BGR888, QImage::Format_RGB32},     // reduced, clipped
      {{12, 8}, {3, -2, 12, 8}, QImage::Format_Indexed8, QImage::Format_RGB888},    // own size
      {{21, 17}, {30, 20, 50, 20}, QImage::Format_ARGB32, QImage::Format_ARGB32},   // wider, clipped
      {{5, 40}, {1, 1, 38, 9}, QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dest.width());
    const QImage source = Noise(c.source.width(), c.source.height(), c.sourceFormat, 11);
    QImage target = Blank({40, 30}, c.targetFormat);
    pixels::StretchSmooth(target, c.dest, source);
    const QRect visible = c.dest.intersected(target.rect());
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
      for (int x = visible.left(); x <= visible.right(); ++x) {
        // Positions count from the unclipped destination's corner: with its left edge at -5,
        // target column 0 is destination pixel 5.
        ASSERT_EQ(target.pixel(x, y), ReferencePixel(source, c.dest.size(), x - c.dest.x(), y - c.dest.y()))
            << x << "," << y;
      }
    }
  }
}
