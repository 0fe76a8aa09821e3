#include <gtest/gtest.h>

#include <QImage>

#include <random>

#include "platform/graphics/SmoothStretch.h"

namespace {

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
      const QRect part(x, y, 1 + static_cast<int>(rng() % (c.dest.width() - x)),
                       1 + static_cast<int>(rng() % (c.dest.height() - y)));
      QImage alone = Blank(part.size(), c.targetFormat);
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
    for (int x = 0; x < 9; ++x) EXPECT_EQ(copy.pixel(x + 2, y + 1), source.pixel(x, y));
  }
  EXPECT_EQ(copy.pixel(0, 0), 0u);  // outside the rectangle: untouched

  QImage two(2, 1, QImage::Format_RGB32);
  two.setPixel(0, 0, qRgb(0, 0, 0));
  two.setPixel(1, 0, qRgb(200, 100, 40));
  QImage wide = Blank({8, 1}, QImage::Format_RGB32);
  pixels::StretchSmooth(wide, wide.rect(), two);
  EXPECT_EQ(wide.pixel(0, 0), qRgb(0, 0, 0));  // the ends keep their pixels
  EXPECT_EQ(wide.pixel(7, 0), qRgb(200, 100, 40));
  for (int x = 1; x < 8; ++x) EXPECT_GE(qRed(wide.pixel(x, 0)), qRed(wide.pixel(x - 1, 0)));
}
