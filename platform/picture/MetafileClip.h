#pragma once
// The clip of a metafile being played, in target pixels. While every area combined into it is
// made of axis-aligned rectangles it is kept as a region of whole pixels (a pixel belongs to a
// rectangle when its centre does, as the painter fills a clip path), and runs of records that
// intersect, unite or exclude are gathered and combined with the clip once, when it is next
// needed: each record then costs time by its own size, not by the size the clip has grown to.
// Any other area (a path, a rotated rectangle) turns the clip into a path from then on.
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QRegion>

#include <optional>
#include <span>
#include <vector>

namespace picture::meta {

class MetafileClip {
 public:
  // No clip: the whole of `dest`.
  explicit MetafileClip(const QRect& dest = {}) : dest_(dest) {}

  // Combines an area with the clip: 1 and, 2 or, 3 xor, 4 diff, 5 copy; other modes change
  // nothing. The rectangles' area is their union.
  void Combine(std::span<const QRectF> rects, int mode);
  void Combine(const QPainterPath& area, int mode);
  // Back to no clip.
  void Reset();
  // Does the gathered combinations now (before the state is copied).
  void Settle();
  // Clips the painter (its transform reset) to `dest` and the clip.
  void ApplyTo(QPainter& painter);

  // The clip as a region of pixels, while it is one; none when it is a path.
  std::optional<QRegion> Region();

 private:
  QRegion Current() const { return region_ ? *region_ : QRegion(dest_); }

  QRect dest_;
  std::optional<QRegion> region_;     // none: the whole destination (or the path below)
  std::optional<QPainterPath> path_;  // the clip, once an area was not rectangles
  int pendingMode_ = 0;               // 1, 2 or 4 while areas are gathered
  std::vector<QRegion> pending_;      // mode 1: their intersection; 2 and 4: each area
};

}  // namespace picture::meta
