#include "platform/graphics/SmoothStretch.h"

#include <QPainter>

#include <cstdint>
#include <vector>

#include "platform/system/Exceptions.h"

namespace pixels {
namespace {

// Where the centre of destination pixel i (of n) falls in a source of `size` pixels: the
// first of the two pixels to blend and the weight (0..255, in 1/256) of the second.
struct Tap {
  int first, second, weight;
};

Tap TapOf(int64_t i, int64_t n, int64_t size) {
  // (i + 1/2) * size / n - 1/2, in 1/256 of a pixel, rounded down.
  const int64_t num = (2 * i + 1) * size * 256 - n * 256, den = 2 * n;
  const int64_t pos = num >= 0 ? num / den : -((-num + den - 1) / den);
  if (pos <= 0) return {0, 0, 0};
  const int64_t first = pos >> 8;
  if (first >= size - 1) return {static_cast<int>(size - 1), static_cast<int>(size - 1), 0};
  return {static_cast<int>(first), static_cast<int>(first + 1), static_cast<int>(pos & 255)};
}

std::vector<Tap> Taps(int from, int count, int64_t n, int64_t size) {
  std::vector<Tap> taps(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) taps[static_cast<size_t>(k)] = TapOf(from + int64_t{k}, n, size);
  return taps;
}

// Source rows as 0x00RRGGBB values at the taps of the visible columns.
class SourceRows {
 public:
  SourceRows(const QImage& source, const std::vector<Tap>& columns) : columns_(columns) {
    switch (source.format()) {
      case QImage::Format_RGB32: case QImage::Format_ARGB32: case QImage::Format_ARGB32_Premultiplied:
      case QImage::Format_RGB888: case QImage::Format_BGR888: case QImage::Format_Indexed8:
        image_ = &source;
        break;
      default:
        converted_ = source.convertToFormat(QImage::Format_RGB32);
        if (converted_.isNull()) throw EOutOfResources(u"Not enough storage to draw a picture");
        image_ = &converted_;
        break;
    }
    if (image_->format() == QImage::Format_Indexed8) palette_ = image_->colorTable();
    for (Row& r : rows_) r.first.resize(columns.size()), r.second.resize(columns.size());
  }

  struct Row {
    int y = -1;
    std::vector<uint32_t> first, second;  // the pixels at each column's two taps
  };

  const Row& Get(int y) {
    for (int i = 0; i < 2; ++i) {
      if (rows_[i].y == y) {
        next_ = i ^ 1;  // the other row goes first
        return rows_[i];
      }
    }
    Row& r = rows_[next_];
    next_ ^= 1;
    r.y = y;
    const uchar* line = image_->constScanLine(y);
    for (size_t k = 0; k < columns_.size(); ++k) {
      r.first[k] = Pixel(line, columns_[k].first);
      r.second[k] = Pixel(line, columns_[k].second);
    }
    return r;
  }

 private:
  uint32_t Pixel(const uchar* line, int x) const {
    switch (image_->format()) {
      case QImage::Format_RGB888: return uint32_t{line[3 * x]} << 16 | uint32_t{line[3 * x + 1]} << 8 | line[3 * x + 2];
      case QImage::Format_BGR888: return uint32_t{line[3 * x + 2]} << 16 | uint32_t{line[3 * x + 1]} << 8 | line[3 * x];
      case QImage::Format_Indexed8: return line[x] < palette_.size() ? palette_[line[x]] & 0xFFFFFFu : 0u;
      default: return reinterpret_cast<const uint32_t*>(line)[x] & 0xFFFFFFu;
    }
  }

  const std::vector<Tap>& columns_;
  const QImage* image_ = nullptr;
  QImage converted_;
  QList<QRgb> palette_;
  Row rows_[2];
  int next_ = 0;
};

}  // namespace

void StretchSmooth(QImage& target, const QRect& dest, const QImage& source) {
  if (dest.isEmpty() || source.isNull() || target.isNull()) return;
  const QRect visible = dest.intersected(target.rect());
  if (visible.isEmpty()) return;
  const QImage::Format format = target.format();
  const bool direct = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                      format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_BGR888 ||
                      format == QImage::Format_RGB888;
  if (!direct) {
    QImage part(visible.size(), QImage::Format_RGB32);
    if (part.isNull()) throw EOutOfResources(u"Not enough storage to draw a picture");
    StretchSmooth(part, dest.translated(-visible.topLeft()), source);
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(visible.topLeft(), part);
    return;
  }
  const std::vector<Tap> columns = Taps(visible.x() - dest.x(), visible.width(), dest.width(), source.width());
  const std::vector<Tap> rows = Taps(visible.y() - dest.y(), visible.height(), dest.height(), source.height());
  SourceRows fetch(source, columns);
  for (int j = 0; j < visible.height(); ++j) {
    const Tap& row = rows[static_cast<size_t>(j)];
    const SourceRows::Row& top = fetch.Get(row.first);
    const SourceRows::Row& bottom = fetch.Get(row.second);
    uchar* line = target.scanLine(visible.y() + j);
    const int wy = row.weight;
    for (int k = 0; k < visible.width(); ++k) {
      const int wx = columns[static_cast<size_t>(k)].weight;
      uint32_t rgb = 0;
      for (int shift = 0; shift <= 16; shift += 8) {
        auto channel = [shift](uint32_t v) { return v >> shift & 0xFF; };
        const uint32_t upper = channel(top.first[k]) * (256 - wx) + channel(top.second[k]) * wx;
        const uint32_t lower = channel(bottom.first[k]) * (256 - wx) + channel(bottom.second[k]) * wx;
        rgb |= ((upper * (256 - wy) + lower * wy + 32768) >> 16) << shift;
      }
      const int x = visible.x() + k;
      switch (format) {
        case QImage::Format_BGR888:
          line[3 * x] = static_cast<uchar>(rgb), line[3 * x + 1] = static_cast<uchar>(rgb >> 8),
          line[3 * x + 2] = static_cast<uchar>(rgb >> 16);
          break;
        case QImage::Format_RGB888:
          line[3 * x] = static_cast<uchar>(rgb >> 16), line[3 * x + 1] = static_cast<uchar>(rgb >> 8),
          line[3 * x + 2] = static_cast<uchar>(rgb);
          break;
        default: reinterpret_cast<uint32_t*>(line)[x] = 0xFF000000u | rgb; break;
      }
    }
  }
}

}  // namespace pixels
