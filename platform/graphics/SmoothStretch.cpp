#include "platform/graphics/SmoothStretch.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstring>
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

// Horizontally blended source rows: for each visible column its three channels (blue, green,
// red) as first * (256 - weight) + second * weight, so a channel is at most 255 * 256. Each
// source row is blended once for the (usually two or more) target rows that use it.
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
    if (image_->format() == QImage::Format_Indexed8) {
      // Each of the 256 indices in lanes; an index beyond the table is black.
      const QList<QRgb> colors = image_->colorTable();
      palette_.assign(256, 0);
      for (qsizetype i = 0; i < std::min<qsizetype>(colors.size(), 256); ++i) {
        const QRgb c = colors[i];
        palette_[static_cast<size_t>(i)] = Lanes(static_cast<uint8_t>(qBlue(c)), static_cast<uint8_t>(qGreen(c)),
                                                 static_cast<uint8_t>(qRed(c)));
      }
    }
    for (Row& r : rows_) r.channels.resize(3 * columns.size());
    // Taps run left to right: the source columns they reach lie between the first and the last.
    if (!columns.empty()) {
      from_ = columns.front().first;
      lanes_.resize(static_cast<size_t>(std::max(columns.back().first, columns.back().second) - from_ + 1));
    }
  }

  const uint16_t* Get(int y) {
    for (int i = 0; i < 2; ++i) {
      if (rows_[i].y == y) {
        next_ = i ^ 1;  // the other row goes first
        return rows_[i].channels.data();
      }
    }
    Row& r = rows_[next_];
    next_ ^= 1;
    r.y = y;
    const uchar* line = image_->constScanLine(y);
    uint16_t* out = r.channels.data();
    switch (image_->format()) {
      case QImage::Format_BGR888: Blend<3, false>(line, out); break;
      case QImage::Format_RGB888: Blend<3, true>(line, out); break;
      case QImage::Format_Indexed8: BlendIndexed(line, out); break;
      default: Blend<4, false>(line, out); break;  // 32 bits: blue, green, red, alpha in memory
    }
    return out;
  }

  // The row's pixels from the first tap's column on, one for each column, as blue, green, red
  // bytes: the drawing when the taps fall on the pixels themselves (all weights 0).
  void CopyRow(int y, uint8_t* bgr) const {
    const size_t n = columns_.size();
    const uchar* line = image_->constScanLine(y);
    switch (image_->format()) {
      case QImage::Format_BGR888: std::memcpy(bgr, line + 3 * size_t(from_), 3 * n); break;
      case QImage::Format_RGB888:
        line += 3 * size_t(from_);
        for (size_t k = 0; k < n; ++k, line += 3, bgr += 3) bgr[0] = line[2], bgr[1] = line[1], bgr[2] = line[0];
        break;
      case QImage::Format_Indexed8:
        line += from_;
        for (size_t k = 0; k < n; ++k, bgr += 3) {
          const uint64_t lanes = palette_[line[k]];
          bgr[0] = static_cast<uint8_t>(lanes), bgr[1] = static_cast<uint8_t>(lanes >> 16),
          bgr[2] = static_cast<uint8_t>(lanes >> 32);
        }
        break;
      default:
        line += 4 * size_t(from_);
        for (size_t k = 0; k < n; ++k, line += 4, bgr += 3) bgr[0] = line[0], bgr[1] = line[1], bgr[2] = line[2];
        break;
    }
  }

 private:
  struct Row {
    int y = -1;
    std::vector<uint16_t> channels;
  };

  // The three channels in 16-bit lanes, so that one multiplication weighs all of them (no lane
  // exceeds 255 * 256, nothing carries into the next).
  static uint64_t Lanes(uint8_t c0, uint8_t c1, uint8_t c2) {
    return c0 | uint64_t{c1} << 16 | uint64_t{c2} << 32;
  }

  static void Mix(uint64_t a, uint64_t b, int wx, uint16_t* out) {
    const uint64_t v = a * static_cast<uint64_t>(256 - wx) + b * static_cast<uint64_t>(wx);
    out[0] = static_cast<uint16_t>(v), out[1] = static_cast<uint16_t>(v >> 16), out[2] = static_cast<uint16_t>(v >> 32);
  }

  // Pixels of `Bytes` bytes whose first three hold blue, green, red (or red, green, blue). The
  // pixels the taps reach are spread into lanes once, however many columns share them.
  template <int Bytes, bool Reversed>
  void Blend(const uchar* line, uint16_t* out) {
    const uchar* p = line + Bytes * from_;
    for (uint64_t& lanes : lanes_) {
      lanes = Reversed ? Lanes(p[2], p[1], p[0]) : Lanes(p[0], p[1], p[2]);
      p += Bytes;
    }
    MixTaps(out);
  }

  void BlendIndexed(const uchar* line, uint16_t* out) {
    const uchar* p = line + from_;
    for (uint64_t& lanes : lanes_) lanes = palette_[*p++];
    MixTaps(out);
  }

  void MixTaps(uint16_t* out) const {
    const uint64_t* lanes = lanes_.data() - from_;
    for (const Tap& t : columns_) {
      Mix(lanes[t.first], lanes[t.second], t.weight, out);
      out += 3;
    }
  }

  const std::vector<Tap>& columns_;
  const QImage* image_ = nullptr;
  QImage converted_;
  std::vector<uint64_t> palette_;
  int from_ = 0;                 // the leftmost source column a tap reaches
  std::vector<uint64_t> lanes_;  // the source row from there on, in lanes
  Row rows_[2];
  int next_ = 0;
};

// The vertical blend of two blended rows, rounded: blue, green, red bytes.
void BlendRows(const uint16_t* top, const uint16_t* bottom, int wy, uint8_t* out, size_t n) {
  const uint32_t wt = static_cast<uint32_t>(256 - wy), wb = static_cast<uint32_t>(wy);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>((top[i] * wt + bottom[i] * wb + 32768) >> 16);
}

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
  // At the source's own size every tap falls on a pixel with weight 0: the drawing is a copy.
  const bool ownSize = dest.size() == source.size();
  const size_t width = static_cast<size_t>(visible.width());
  std::vector<uint8_t> blended(format == QImage::Format_BGR888 ? 0 : 3 * width);
  for (int j = 0; j < visible.height(); ++j) {
    const Tap& row = rows[static_cast<size_t>(j)];
    uchar* line = target.scanLine(visible.y() + j);
    // Blue, green, red bytes: straight into a target of that layout, else through a buffer.
    uint8_t* bgr = format == QImage::Format_BGR888 ? line + 3 * size_t(visible.x()) : blended.data();
    if (ownSize) {
      fetch.CopyRow(row.first, bgr);
    } else {
      const uint16_t* top = fetch.Get(row.first);
      // A weight of 0 takes nothing from the second row.
      const uint16_t* bottom = row.weight == 0 ? top : fetch.Get(row.second);
      BlendRows(top, bottom, row.weight, bgr, 3 * width);
    }
    if (format == QImage::Format_BGR888) continue;
    if (format == QImage::Format_RGB888) {
      uchar* out = line + 3 * size_t(visible.x());
      for (size_t k = 0; k < width; ++k, bgr += 3, out += 3) out[0] = bgr[2], out[1] = bgr[1], out[2] = bgr[0];
    } else {
      uint32_t* out = reinterpret_cast<uint32_t*>(line) + visible.x();
      for (size_t k = 0; k < width; ++k, bgr += 3) {
        out[k] = 0xFF000000u | uint32_t{bgr[2]} << 16 | uint32_t{bgr[1]} << 8 | bgr[0];
      }
    }
  }
}

}  // namespace pixels
