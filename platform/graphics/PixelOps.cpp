#include "platform/graphics/PixelOps.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace pixels {

namespace {

bool Is24(const QImage& img) { return img.format() == QImage::Format_BGR888; }

bool Is32(const QImage& img) {
  return img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32 ||
         img.format() == QImage::Format_ARGB32_Premultiplied;
}

// Opaque 0xAARRGGBB of a colour value.
uint32_t Argb(TColor rgb) {
  return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// Bytes per pixel of a target whose pixels hold blue, green, red in their first three bytes.
int Stride(const QImage& img) { return Is24(img) ? 3 : 4; }

uint8_t Over(int source, int beneath, int alpha) { return static_cast<uint8_t>(source + (beneath * (255 - alpha) + 127) / 255); }

// The premultiplied channel of a pixel of colour `value` and coverage `a` over white:
// value + a - 255, never below 0 (and never above a, as value <= 255).
int Premultiplied(int value, int a) { return std::max(value + a - 255, 0); }

// Calls `pixel(i)` for every i < n but those of groups of eight pixels whose marks (`MarkBytes`
// bytes each) are all 0: text layers are mostly empty, and such a group is passed over with one
// test instead of eight blends that would leave the pixels as they are.
template <int MarkBytes, typename Pixel>
void SkippingEmpty(const uint8_t* marks, int n, Pixel pixel) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t any = 0;
    for (int w = 0; w < MarkBytes; ++w) {
      uint64_t word;
      std::memcpy(&word, marks + i * MarkBytes + w * 8, sizeof word);
      any |= word;
    }
    if (any == 0) continue;
    for (int k = i; k < i + 8; ++k) pixel(k);
  }
  for (; i < n; ++i) pixel(i);
}

// 24-bit targets are blended byte by byte: a pixel's premultiplied colour and its opacity,
// repeated for its three bytes, are gathered for a stretch of pixels, then laid over the target
// in a loop the compiler vectorizes. Stretches whose opacity is 0 throughout leave the target
// as it was and are passed over.
constexpr int kStretch = 64;

// Blends a row of `n` pixels of a 24-bit target by stretches; `empty(i, m)` tells whether the
// m pixels from i have opacity 0, `gather(i, m, colour, alpha)` fills the stretch's bytes.
template <typename Empty, typename Gather>
void BlendStretches(uint8_t* dst, int n, Empty empty, Gather gather) {
  uint8_t colour[3 * kStretch], alpha[3 * kStretch];
  for (int i = 0; i < n; i += kStretch) {
    const int m = std::min(kStretch, n - i);
    if (empty(i, m)) continue;
    gather(i, m, colour, alpha);
    uint8_t* d = dst + i * 3;
    for (int j = 0; j < 3 * m; ++j) d[j] = Over(colour[j], d[j], alpha[j]);
  }
}

// One row of premultiplied ink over `n` target pixels of `Bytes` bytes each; ink of 0 leaves a
// pixel as it was.
template <int Bytes>
void InkRow(const uint32_t* src, uint8_t* dst, int n) {
  if constexpr (Bytes == 3) {
    const auto empty = [&](int i, int m) {
      uint32_t any = 0;
      for (int k = 0; k < m; ++k) any |= src[i + k];
      return any == 0;
    };
    BlendStretches(dst, n, empty, [&](int i, int m, uint8_t* colour, uint8_t* alpha) {
      for (int k = 0; k < m; ++k) {
        const uint32_t s = src[i + k];
        colour[3 * k] = static_cast<uint8_t>(s);
        colour[3 * k + 1] = static_cast<uint8_t>(s >> 8);
        colour[3 * k + 2] = static_cast<uint8_t>(s >> 16);
        alpha[3 * k] = alpha[3 * k + 1] = alpha[3 * k + 2] = static_cast<uint8_t>(s >> 24);
      }
    });
  } else {
    SkippingEmpty<4>(reinterpret_cast<const uint8_t*>(src), n, [&](int i) {
      const uint32_t s = src[i];
      const int a = static_cast<int>(s >> 24);
      uint8_t* d = dst + i * 4;
      d[0] = Over(static_cast<int>(s & 0xFF), d[0], a);
      d[1] = Over(static_cast<int>((s >> 8) & 0xFF), d[1], a);
      d[2] = Over(static_cast<int>((s >> 16) & 0xFF), d[2], a);
      d[3] = s != 0 ? 0xFF : d[3];
    });
  }
}

// One row of a picture of colours `src` (3 bytes each) and coverage `srcCov` over `n` target
// pixels; coverage 0 leaves a pixel as it was.
template <int Bytes>
void CoverageRow(const uint8_t* src, const uint8_t* srcCov, uint8_t* dst, int n) {
  if constexpr (Bytes == 3) {
    const auto empty = [&](int i, int m) {
      uint8_t any = 0;
      for (int k = 0; k < m; ++k) any |= srcCov[i + k];
      return any == 0;
    };
    BlendStretches(dst, n, empty, [&](int i, int m, uint8_t* colour, uint8_t* alpha) {
      for (int k = 0; k < m; ++k) alpha[3 * k] = alpha[3 * k + 1] = alpha[3 * k + 2] = srcCov[i + k];
      const uint8_t* s = src + i * 3;
      for (int j = 0; j < 3 * m; ++j) colour[j] = static_cast<uint8_t>(Premultiplied(s[j], alpha[j]));
    });
  } else {
    SkippingEmpty<1>(srcCov, n, [&](int i) {
      const int a = srcCov[i];
      const uint8_t* p = src + i * 3;
      uint8_t* d = dst + i * 4;
      d[0] = Over(Premultiplied(p[0], a), d[0], a);
      d[1] = Over(Premultiplied(p[1], a), d[1], a);
      d[2] = Over(Premultiplied(p[2], a), d[2], a);
      d[3] = a != 0 ? 0xFF : d[3];
    });
  }
}

// Runs `draw` on the target, or, for a target of another format, on a 32-bit copy of `area` with
// (x, y) moved along, which is then put back.
template <typename Draw>
void OnDirectFormat(QImage& target, const QRect& area, int x, int y, Draw draw) {
  if (Is24(target) || Is32(target)) {
    draw(target, x, y);
    return;
  }
  QImage part = target.copy(area).convertToFormat(QImage::Format_ARGB32);
  draw(part, x - area.left(), y - area.top());
  QPainter p(&target);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(area.topLeft(), part);
}

}  // namespace

QRect Clip(int64_t x, int64_t y, int64_t w, int64_t h, const QRect& bounds) {
  const int64_t left = std::max<int64_t>(x, bounds.left());
  const int64_t top = std::max<int64_t>(y, bounds.top());
  const int64_t right = std::min<int64_t>(x + w, int64_t{bounds.right()} + 1);
  const int64_t bottom = std::min<int64_t>(y + h, int64_t{bounds.bottom()} + 1);
  if (right <= left || bottom <= top) return QRect();
  return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left), static_cast<int>(bottom - top));
}

void Fill(QImage& target, const QRect& r, TColor rgb) {
  if (target.isNull()) return;
  const QRect area = r.intersected(target.rect());
  if (area.isEmpty()) return;
  const uint8_t red = rgb & 0xFF, green = (rgb >> 8) & 0xFF, blue = (rgb >> 16) & 0xFF;
  if (Is24(target)) {
    const int bytes = area.width() * 3;
    uint8_t* first = target.scanLine(area.top()) + area.left() * 3;
    if (red == green && green == blue && area.width() == target.width() && target.bytesPerLine() == bytes) {
      // Whole rows that follow each other without padding: one block (the white ground).
      std::memset(first, red, static_cast<size_t>(bytes) * static_cast<size_t>(area.height()));
      return;
    }
    if (red == green && green == blue) {
      std::memset(first, red, static_cast<size_t>(bytes));
    } else {
      for (int i = 0; i < area.width(); ++i) {
        first[i * 3] = blue;
        first[i * 3 + 1] = green;
        first[i * 3 + 2] = red;
      }
    }
    for (int row = area.top() + 1; row <= area.bottom(); ++row) {
      std::memcpy(target.scanLine(row) + area.left() * 3, first, static_cast<size_t>(bytes));
    }
  } else if (Is32(target)) {
    const uint32_t value = Argb(rgb);
    for (int row = area.top(); row <= area.bottom(); ++row) {
      auto* line = reinterpret_cast<uint32_t*>(target.scanLine(row)) + area.left();
      for (int i = 0; i < area.width(); ++i) line[i] = value;
    }
  } else {
    QPainter p(&target);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(area, QColor(red, green, blue));
  }
}

void Blit(QImage& target, int x, int y, const QImage& source, std::optional<TColor> key) {
  if (target.isNull() || source.isNull()) return;
  const QRect area = Clip(x, y, source.width(), source.height(), target.rect());
  if (area.isEmpty()) return;
  const int sx = area.left() - x;
  const int sy = area.top() - y;
  const int n = area.width();
  if (!Is24(target) && !Is32(target)) {
    // Rare formats: go through a 32-bit copy of the affected part and back.
    QImage part = target.copy(area).convertToFormat(QImage::Format_ARGB32);
    Blit(part, -sx, -sy, source, key);
    QPainter p(&target);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(area.topLeft(), part);
    return;
  }
  const uint8_t kb = key ? (*key >> 16) & 0xFF : 0, kg = key ? (*key >> 8) & 0xFF : 0, kr = key ? *key & 0xFF : 0;
  for (int row = 0; row < area.height(); ++row) {
    const uint8_t* src = source.constScanLine(sy + row) + sx * 3;
    uint8_t* dstLine = target.scanLine(area.top() + row);
    if (Is24(target)) {
      uint8_t* dst = dstLine + area.left() * 3;
      if (!key) {
        std::memcpy(dst, src, static_cast<size_t>(n) * 3);
        continue;
      }
      for (int i = 0; i < n; ++i, src += 3, dst += 3) {
        if (src[0] == kb && src[1] == kg && src[2] == kr) continue;
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
      }
    } else {
      auto* dst = reinterpret_cast<uint32_t*>(dstLine) + area.left();
      for (int i = 0; i < n; ++i, src += 3) {
        if (key && src[0] == kb && src[1] == kg && src[2] == kr) continue;
        dst[i] = 0xFF000000u | (uint32_t{src[2]} << 16) | (uint32_t{src[1]} << 8) | src[0];
      }
    }
  }
}

void FillCoverage(QImage& coverage, const QRect& r, uint8_t value) {
  const QRect area = r.intersected(coverage.rect());
  if (area.isEmpty()) return;
  if (area.width() == coverage.width() && coverage.bytesPerLine() == area.width()) {
    std::memset(coverage.scanLine(area.top()), value, static_cast<size_t>(area.width()) * static_cast<size_t>(area.height()));
    return;
  }
  for (int row = area.top(); row <= area.bottom(); ++row) {
    std::memset(coverage.scanLine(row) + area.left(), value, static_cast<size_t>(area.width()));
  }
}

void CoverageFromKey(const QImage& picture, QImage& coverage, const QRect& r) {
  const QRect area = r.intersected(coverage.rect()).intersected(picture.rect());
  if (area.isEmpty()) return;
  const int stride = Stride(picture);
  for (int row = area.top(); row <= area.bottom(); ++row) {
    const uint8_t* src = picture.constScanLine(row) + area.left() * stride;
    uint8_t* cov = coverage.scanLine(row) + area.left();
    for (int i = 0; i < area.width(); ++i, src += stride) {
      cov[i] = (src[0] == 0xFF && src[1] == 0xFF && src[2] == 0xFF) ? 0 : 0xFF;
    }
  }
}

void CompositeInk(QImage& target, QImage* coverage, int x, int y, const QImage& ink, bool erase) {
  if (target.isNull() || ink.isNull()) return;
  const QRect area = Clip(x, y, ink.width(), ink.height(), target.rect());
  if (area.isEmpty()) return;
  OnDirectFormat(target, area, x, y, [&](QImage& t, int tx, int ty) {
    const int stride = Stride(t);
    const QRect onT = Clip(tx, ty, ink.width(), ink.height(), t.rect());
    for (int row = onT.top(); row <= onT.bottom(); ++row) {
      const auto* src = reinterpret_cast<const uint32_t*>(ink.constScanLine(row - ty)) + (onT.left() - tx);
      uint8_t* dst = t.scanLine(row) + onT.left() * stride;
      uint8_t* cov = coverage ? coverage->scanLine(row - onT.top() + area.top()) + area.left() : nullptr;
      if (stride == 3) {
        InkRow<3>(src, dst, onT.width());
      } else {
        InkRow<4>(src, dst, onT.width());
      }
      if (!cov) continue;
      const int keep = erase ? 0 : 1;  // ink's own opacity, or none for the white ground
      for (int i = 0; i < onT.width(); ++i) {
        const int a = static_cast<int>(src[i] >> 24);
        cov[i] = Over(a * keep, cov[i], a);
      }
    }
  });
}

QRect InkBounds(const QImage& ink, const QRect& area) {
  const QRect within = area.intersected(ink.rect());
  int left = within.right() + 1, right = within.left() - 1, top = -1, bottom = -1;
  for (int row = within.top(); row <= within.bottom(); ++row) {
    const auto* line = reinterpret_cast<const uint32_t*>(ink.constScanLine(row));
    // A whole row is tested at once (vectorized) before its ends are looked for.
    uint32_t any = 0;
    for (int i = within.left(); i <= within.right(); ++i) any |= line[i];
    if (any == 0) continue;
    if (top < 0) top = row;
    bottom = row;
    int first = within.left();
    while (line[first] == 0) ++first;
    int last = within.right();
    while (line[last] == 0) --last;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (top < 0) return QRect();
  return QRect(left, top, right - left + 1, bottom - top + 1);
}

void ClearInk(QImage& ink, const QRect& r) {
  const QRect area = r.intersected(ink.rect());
  for (int row = area.top(); row <= area.bottom(); ++row) {
    std::memset(ink.scanLine(row) + area.left() * 4, 0, static_cast<size_t>(area.width()) * 4);
  }
}

void BlendByCoverage(QImage& target, QImage* coverage, int x, int y, const QImage& source, const QImage& sourceCoverage) {
  if (target.isNull() || source.isNull() || sourceCoverage.size() != source.size()) return;
  const QRect area = Clip(x, y, source.width(), source.height(), target.rect());
  if (area.isEmpty()) return;
  OnDirectFormat(target, area, x, y, [&](QImage& t, int tx, int ty) {
    const int stride = Stride(t);
    const QRect onT = Clip(tx, ty, source.width(), source.height(), t.rect());
    for (int row = onT.top(); row <= onT.bottom(); ++row) {
      const uint8_t* src = source.constScanLine(row - ty) + (onT.left() - tx) * 3;
      const uint8_t* srcCov = sourceCoverage.constScanLine(row - ty) + (onT.left() - tx);
      uint8_t* dst = t.scanLine(row) + onT.left() * stride;
      uint8_t* cov = coverage ? coverage->scanLine(row - onT.top() + area.top()) + area.left() : nullptr;
      if (stride == 3) {
        CoverageRow<3>(src, srcCov, dst, onT.width());
      } else {
        CoverageRow<4>(src, srcCov, dst, onT.width());
      }
      if (!cov) continue;
      for (int i = 0; i < onT.width(); ++i) cov[i] = Over(srcCov[i], cov[i], srcCov[i]);
    }
  });
}

QImage PremultipliedCopy(const QImage& picture, const QImage& coverage, const QRect& area) {
  QImage out(area.size(), QImage::Format_ARGB32_Premultiplied);
  if (out.isNull()) return out;
  const int n = area.width();
  for (int row = 0; row < area.height(); ++row) {
    const uint8_t* src = picture.constScanLine(area.top() + row) + area.left() * 3;
    const uint8_t* cov = coverage.constScanLine(area.top() + row) + area.left();
    auto* dst = reinterpret_cast<uint32_t*>(out.scanLine(row));
    std::memset(dst, 0, static_cast<size_t>(n) * 4);  // coverage 0 is transparent black
    SkippingEmpty<1>(cov, n, [&](int col) {
      const int a = cov[col];
      const uint8_t* p = src + col * 3;
      dst[col] = static_cast<uint32_t>(a << 24 | Premultiplied(p[2], a) << 16 | Premultiplied(p[1], a) << 8 | Premultiplied(p[0], a));
    });
  }
  return out;
}

}  // namespace pixels
