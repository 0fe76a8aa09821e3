/*
 * Keeps a playback clip as nothing, a pixel region or a painter path, plus a queue of rectangle
 * areas not yet combined. Settle folds the queue into the region before the clip is read or the
 * form changes. Once a path is set, later areas are combined as paths until Reset.
 */
#include "platform/picture/MetafileClip.h"

#include <cmath>

namespace picture::meta {
namespace {

// The pixels whose centres lie inside `r` (left and top edges out, right and bottom in), as
// the painter fills a path; `r` is first cut to `bound`, so that any size converts.
QRect Pixels(const QRectF& r, const QRectF& bound) {
  const QRectF c = r.normalized().intersected(bound);
  if (c.isEmpty()) return {};
  // Left 1.5 and right 3.5 give columns 2 to 3: centre 1.5 is on the left edge and out, 3.5 on the
  // right edge and in. The corners of a QRect are inclusive, hence the -1.
  auto edge = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
  return QRect(QPoint(edge(c.left()), edge(c.top())), QPoint(edge(c.right()) - 1, edge(c.bottom()) - 1));
}

// The union of many regions, merged in pairs so that each rectangle takes part in few merges.
QRegion UnionOf(std::vector<QRegion> parts) {
  if (parts.empty()) return {};
  while (parts.size() > 1) {
    size_t out = 0;
    // Merges in place: `out` never passes `i`, so no unread part is overwritten. Five parts become
    // three, two, then one.
    for (size_t i = 0; i < parts.size(); i += 2) {
      parts[out++] = i + 1 < parts.size() ? parts[i].united(parts[i + 1]) : parts[i];
    }
    parts.resize(out);
  }
  return parts.front();
}

QPainterPath PathOf(const QRegion& region) {
  QPainterPath path;
  path.addRegion(region);
  return path;
}

}  // namespace

void MetafileClip::Combine(std::span<const QRectF> rects, int mode) {
  if (mode < 1 || mode > 5) return;
  const QRectF bound = QRectF(dest_).adjusted(-1, -1, 1, 1);
  std::vector<QRegion> pieces;
  pieces.reserve(rects.size());
  for (const QRectF& r : rects) {
    const QRect pixels = Pixels(r, bound);
    if (!pixels.isEmpty()) pieces.emplace_back(pixels);
  }
  QRegion area = UnionOf(std::move(pieces));
  if (path_) {
    Combine(PathOf(area), mode);
    return;
  }
  switch (mode) {
    case 1:
      // Gathering is only right within one mode, since a union followed by an exclusion depends on
      // their order. A change of mode therefore settles first.
      if (pendingMode_ != 1) Settle();
      pendingMode_ = 1;
      if (pending_.empty()) {
        pending_.push_back(std::move(area));
      } else {
        pending_.front() = pending_.front().intersected(area);
      }
      break;
    case 2: case 4:
      if (pendingMode_ != mode) Settle();
      pendingMode_ = mode;
      pending_.push_back(std::move(area));
      break;
    case 3:
      Settle();
      region_ = Current().xored(area);
      break;
    case 5:
      // A copy replaces the clip, so the gathered areas are dropped uncombined.
      pending_.clear();
      pendingMode_ = 0;
      region_ = std::move(area);
      break;
  }
}

void MetafileClip::Combine(const QPainterPath& area, int mode) {
  if (mode < 1 || mode > 5) return;
  Settle();
  QPainterPath current;
  if (path_) {
    current = *path_;
  } else if (region_) {
    current = PathOf(*region_);
  } else {
    current.addRect(dest_);
  }
  switch (mode) {
    case 1: path_ = current.intersected(area); break;
    case 2: path_ = current.united(area); break;
    case 3: path_ = current.subtracted(area).united(area.subtracted(current)); break;
    case 4: path_ = current.subtracted(area); break;
    case 5: path_ = area; break;
  }
  // At most one of region_ and path_ is set.
  region_.reset();
}

void MetafileClip::Reset() {
  region_.reset();
  path_.reset();
  pending_.clear();
  pendingMode_ = 0;
}

void MetafileClip::Settle() {
  if (pending_.empty()) {
    pendingMode_ = 0;
    return;
  }
  const QRegion current = Current();
  switch (pendingMode_) {
    case 1: region_ = current.intersected(pending_.front()); break;
    case 2: region_ = current.united(UnionOf(std::move(pending_))); break;
    case 4: region_ = current.subtracted(UnionOf(std::move(pending_))); break;
    default: break;
  }
  pending_.clear();
  pendingMode_ = 0;
}

void MetafileClip::ApplyTo(QPainter& painter) {
  Settle();
  painter.setTransform(QTransform());
  // Uniting or copying can leave a clip that reaches past `dest`, so `dest` is set first and the
  // clip intersected with it.
  painter.setClipRect(dest_);
  if (path_) {
    painter.setClipPath(*path_, Qt::IntersectClip);
  } else if (region_) {
    painter.setClipRegion(*region_, Qt::IntersectClip);
  }
}

std::optional<QRegion> MetafileClip::Region() {
  Settle();
  if (path_) return std::nullopt;
  return Current().intersected(dest_);
}

}  // namespace picture::meta
