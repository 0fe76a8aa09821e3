/*
 * Replays a script's steps in order on a painter over the target image. A step changes the device
 * state, or paints through the world, page and frame transforms, or, between path begin and end,
 * adds its figure to a path in logical units. The painter's clip is set late: steps that change
 * the clip clear a flag, and the next painting step applies it. Steps with values that cannot be
 * used are skipped, and the rest of the script still plays.
 */
#include "platform/picture/MetafilePlayer.h"

#include "platform/picture/MetafileClip.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>
#include <optional>

namespace picture::meta {
namespace {

constexpr size_t kMaxSavedStates = 1024;
constexpr double kMaxTextPixels = 4096;

// Everything SaveDC keeps and RestoreDC brings back, the clip included. The path and the object
// table live in Player, so a restore leaves them alone.
struct DcState {
  int mapMode = kMapText;
  QPointF windowOrg, viewportOrg;
  QSizeF windowExt{1, 1}, viewportExt{1, 1};
  QTransform world;
  Pen pen;
  Brush brush;
  Font font;
  QRgb textColor = qRgb(0, 0, 0), bkColor = qRgb(255, 255, 255);
  uint32_t bkMode = 2, fillMode = 1, textAlign = 0;
  QPointF position;
  MetafileClip clip;  // in target pixels
};

// True when all nine elements are finite and an inverse exists; pattern brushes and the text
// position both need that inverse.
bool Finite(const QTransform& t) {
  for (double v : {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()}) {
    if (!std::isfinite(v)) return false;
  }
  return t.isInvertible();
}

// Length of a logical distance in target pixels, measured along y.
double ScaleOf(const QTransform& t, double length) {
  // Subtracting the mapped origin drops the translation: at a scale of 2, a length of 10 gives 20.
  return QLineF(t.map(QPointF(0, 0)), t.map(QPointF(0, length))).length();
}

// Degrees counter-clockwise from three o'clock, as QPainterPath counts them; y is negated because
// it grows downwards. Dividing by the half axes turns the ellipse into a circle. In a box 20 by 10
// at the origin, the point (10, 0) gives atan2(1, 0), or 90. A flat box gives 0.
double ArcAngle(const QRectF& box, const QPointF& p) {
  const double a = box.width() / 2, b = box.height() / 2;
  if (a == 0 || b == 0) return 0;
  const QPointF c = box.center();
  return std::atan2(-(p.y() - c.y()) / b, (p.x() - c.x()) / a) * 180 / std::numbers::pi;
}

// Lives for one replay. It refers to the script without copying it, so the script must outlive it,
// and it keeps a painter open on the target.
class Player {
 public:
  Player(const Script& script, QImage& target, const QRect& dest)
      : script_(script), painter_(&target), dest_(dest), objects_(script.objectSlots) {
    const QRectF& f = script.frame;
    // Scales the frame to `dest`, then shifts it into place. A frame from x 100, 200 wide, on a
    // `dest` from 0, 50 wide, has scale 0.25 and offset -25, so 100 maps to 0 and 300 to 50.
    toDest_ = QTransform(dest.width() / f.width(), 0, 0, dest.height() / f.height(),
                         dest.x() - f.x() * dest.width() / f.width(), dest.y() - f.y() * dest.height() / f.height());
    state_.mapMode = script.mapMode;
    state_.windowOrg = script.window.topLeft();
    state_.windowExt = script.window.size();
    // When the script is not enhanced, the viewport starts as the frame, so in the mapping modes
    // that use extents the starting window exactly fills the frame.
    if (!script.enhanced) {
      state_.viewportOrg = script.frame.topLeft();
      state_.viewportExt = script.frame.size();
    }
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    state_.clip = MetafileClip(dest);
  }

  void Run() {
    if (!painter_.isActive() || !Finite(toDest_)) return;
    for (const Op& op : script_.ops) std::visit(*this, op);
  }

  void operator()(const SetMapMode& op) {
    if (op.mode >= kMapText && op.mode <= kMapAnisotropic) state_.mapMode = op.mode;
  }
  void operator()(const SetWindowOrg& op) { state_.windowOrg = op.origin; }
  void operator()(const SetWindowExt& op) {
    // A zero extent is ignored, because Page divides by the window extent and a zero viewport
    // extent would leave no invertible mapping.
    if (op.extent.width() != 0 && op.extent.height() != 0) state_.windowExt = op.extent;
  }
  void operator()(const SetViewportOrg& op) { state_.viewportOrg = op.origin; }
  void operator()(const SetViewportExt& op) {
    if (op.extent.width() != 0 && op.extent.height() != 0) state_.viewportExt = op.extent;
  }
  void operator()(const SetWorldTransform& op) {
    // QTransform applies the left factor first: mode 2 puts the new transform before the current
    // one, mode 3 after it. Mode 1 resets and mode 4 replaces.
    switch (op.mode) {
      case 1: state_.world = QTransform(); break;
      case 2: state_.world = op.transform * state_.world; break;
      case 3: state_.world = state_.world * op.transform; break;
      case 4: state_.world = op.transform; break;
      default: break;
    }
  }
  void operator()(const SetTextColor& op) { state_.textColor = op.color; }
  void operator()(const SetBkColor& op) { state_.bkColor = op.color; }
  void operator()(const SetBkMode& op) { state_.bkMode = op.mode; }
  void operator()(const SetPolyFillMode& op) { state_.fillMode = op.mode; }
  void operator()(const SetTextAlign& op) { state_.textAlign = op.align; }
  void operator()(const CreateObject& op) {
    if (op.slot < objects_.size()) objects_[op.slot] = op.object;
  }
  // The object is copied into the state, so deleting its slot later does not change the pen, brush
  // or font in use. An empty or out-of-range slot selects nothing.
  void operator()(const SelectObject& op) {
    if (op.slot & kStockObject) {
      SelectStock(op.slot & ~kStockObject);
    } else if (op.slot < objects_.size() && objects_[op.slot]) {
      std::visit(*this, *objects_[op.slot]);
    }
  }
  void operator()(const NoObject&) {}
  void operator()(const Pen& pen) { state_.pen = pen; }
  void operator()(const Brush& brush) { state_.brush = brush; }
  void operator()(const Font& font) { state_.font = font; }
  void operator()(const DeleteObject& op) {
    if (op.slot < objects_.size()) objects_[op.slot].reset();
  }
  void operator()(const SaveDC&) {
    if (saved_.size() >= kMaxSavedStates) return;
    // Settling first means the gathered areas are combined once here, not again in each copy of
    // the state.
    state_.clip.Settle();
    saved_.push_back(state_);
  }
  void operator()(const RestoreDC& op) {
    const int64_t size = static_cast<int64_t>(saved_.size());
    // Negative numbers count back from the newest state, positive ones count from 1 at the oldest.
    // With three saved, -1 and 3 both give index 2. The restored state and those above it leave
    // the stack.
    const int64_t level = op.relative < 0 ? size + op.relative : static_cast<int64_t>(op.relative) - 1;
    if (op.relative == 0 || level < 0 || level >= size) return;
    state_ = saved_[static_cast<size_t>(level)];
    saved_.resize(static_cast<size_t>(level));
    // The painter still holds the clip of the state just left.
    clipApplied_ = false;
  }
  void operator()(const MoveTo& op) {
    state_.position = op.point;
    if (inPath_) path_.moveTo(op.point);
  }
  void operator()(const LineTo& op) {
    QPainterPath p;
    p.moveTo(state_.position);
    p.lineTo(op.point);
    state_.position = op.point;
    Outline(p, true);
  }
  void operator()(const Shape& op) {
    const QRectF box = op.box.normalized();
    QPainterPath p;
    switch (op.kind) {
      case Shape::Rectangle: p.addRect(box); break;
      case Shape::Ellipse: p.addEllipse(box); break;
      case Shape::RoundRect:
        // The corner is given as a full ellipse width and height; the radii are half of them.
        p.addRoundedRect(box, std::abs(op.corner.width()) / 2, std::abs(op.corner.height()) / 2);
        break;
    }
    Filled(p);
  }
  void operator()(const Arc& op) {
    const QRectF box = op.box.normalized();
    const double start = ArcAngle(box, op.start);
    double sweep = ArcAngle(box, op.end) - start;
    // Arcs run counter-clockwise from start to end. Start 90 and end 0 give -90, so 270; equal
    // angles give a full turn.
    if (sweep <= 0) sweep += 360;
    QPainterPath p;
    switch (op.kind) {
      case Arc::Open:
        p.arcMoveTo(box, start);
        p.arcTo(box, start, sweep);
        Outline(p, false);
        break;
      case Arc::To:
        // arcTo first draws a line from the current position to the start of the arc; the position
        // then moves to the arc's end.
        p.moveTo(state_.position);
        p.arcTo(box, start, sweep);
        state_.position = p.currentPosition();
        Outline(p, true);
        break;
      case Arc::Chord:
        p.arcMoveTo(box, start);
        p.arcTo(box, start, sweep);
        p.closeSubpath();
        Filled(p);
        break;
      case Arc::Pie:
        p.moveTo(box.center());
        // Starting from the centre, arcTo adds the first radius and closeSubpath the second.
        p.arcTo(box, start, sweep);
        p.closeSubpath();
        Filled(p);
        break;
    }
  }
  void operator()(const Poly& op) {
    const auto& pts = op.points;
    if (pts.empty()) return;
    QPainterPath p;
    switch (op.kind) {
      case Poly::Polygon:
        p.addPolygon(QPolygonF(QList<QPointF>(pts.begin(), pts.end())));
        p.closeSubpath();
        Filled(p);
        return;
      case Poly::Polyline:
        p.addPolygon(QPolygonF(QList<QPointF>(pts.begin(), pts.end())));
        Outline(p, false);
        return;
      case Poly::PolylineTo:
        p.moveTo(state_.position);
        for (const QPointF& pt : pts) p.lineTo(pt);
        break;
      case Poly::Bezier:
        p.moveTo(pts[0]);
        // The first point is the start, then each curve takes three: seven points make two curves.
        // Points left over are ignored.
        for (size_t i = 1; i + 2 < pts.size(); i += 3) p.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
        Outline(p, false);
        return;
      case Poly::BezierTo:
        p.moveTo(state_.position);
        // The current position is the start here, so the threes begin at index 0.
        for (size_t i = 0; i + 2 < pts.size(); i += 3) p.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
        break;
    }
    // Only the two kinds that start from the current position reach this line and move it.
    state_.position = p.currentPosition();
    Outline(p, true);
  }
  void operator()(const PolyPoly& op) {
    QPainterPath p;
    size_t next = 0;
    for (uint32_t count : op.counts) {
      // `next` never exceeds the number of points, so the subtraction cannot wrap. A bad count
      // ends the list, but the figures already read are still drawn.
      if (count == 0 || count > op.points.size() - next) break;
      p.moveTo(op.points[next]);
      for (uint32_t i = 1; i < count; ++i) p.lineTo(op.points[next + i]);
      if (op.closed) p.closeSubpath();
      next += count;
    }
    // All figures share one path, so the fill rule works across them and one can cut a hole in
    // another.
    if (op.closed) {
      Filled(p);
    } else {
      Outline(p, false);
    }
  }
  void operator()(const SetPixel& op) {
    if (inPath_ || !ReadyToPaint()) return;
    const QPointF d = Combined().map(op.point);
    // The transform is reset so that exactly one target pixel is filled, whatever the scale.
    painter_.setTransform(QTransform());
    painter_.fillRect(QRectF(std::floor(d.x()), std::floor(d.y()), 1, 1), QColor::fromRgb(op.color));
  }
  void operator()(const Text& op) {
    if (inPath_ || !ReadyToPaint()) return;
    const QTransform m = Combined();
    // The opaque rectangle is filled before the text is looked at, so an empty string can still
    // paint a background.
    if (op.options & 2) {
      painter_.setTransform(m);
      painter_.fillRect(op.rect.normalized(), QColor::fromRgb(state_.bkColor));
    }
    if (op.text.isEmpty()) return;
    const double height = state_.font.height != 0 ? ScaleOf(m, std::abs(state_.font.height)) : 16;
    // Written as a negated range so that a NaN height is refused as well.
    if (!(height >= 1 && height <= kMaxTextPixels)) return;
    QFont font;
    if (!state_.font.face.isEmpty()) font.setFamily(state_.font.face);
    font.setPixelSize(static_cast<int>(std::lround(height)));
    if (state_.font.height > 0) {  // the cell height: the character height is less
      // Shrinks the font until its cell has the wanted height: for 20 pixels, a font of size 20
      // with a cell of 25 becomes 400 / 25 = 16.
      const double cell = QFontMetricsF(font).height();
      if (cell > 0) font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * height / cell))));
    }
    font.setWeight(static_cast<QFont::Weight>(std::clamp(state_.font.weight > 0 ? state_.font.weight : 400, 1, 1000)));
    font.setItalic(state_.font.italic);
    font.setUnderline(state_.font.underline);
    font.setStrikeOut(state_.font.strikeOut);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(op.text);
    const bool updateCp = state_.textAlign & 1;
    // With bit 1 of the alignment set, text starts at the current position and the record's own
    // reference point is ignored.
    const QPointF origin = m.map(updateCp ? state_.position : op.reference);
    double dx = 0, dy = 0;
    switch (state_.textAlign & 6) {
      case 2: dx = -width; break;
      case 6: dx = -width / 2; break;
      default: break;
    }
    // drawText takes the baseline: top alignment puts it an ascent below the reference point,
    // bottom alignment a descent above. Otherwise the reference point is on the baseline.
    switch (state_.textAlign & 24) {
      case 0: dy = metrics.ascent(); break;
      case 8: dy = -metrics.descent(); break;
      default: break;
    }
    // The save and restore keep the extra clip below from outlasting this text, so clipApplied_
    // stays true.
    painter_.save();
    if (op.options & 4) {
      painter_.setTransform(m);
      painter_.setClipRect(op.rect.normalized(), Qt::IntersectClip);
    }
    // The font size is already in target pixels, so the text is placed by shift and rotation only,
    // without `m`. Escapement is in tenths of a degree counter-clockwise, while rotate turns
    // clockwise: 900 becomes -90.
    QTransform place;
    place.translate(origin.x(), origin.y());
    place.rotate(-state_.font.escapement / 10);
    painter_.setTransform(place);
    if (state_.bkMode == 2) {
      painter_.fillRect(QRectF(dx, dy - metrics.ascent(), width, metrics.ascent() + metrics.descent()),
                        QColor::fromRgb(state_.bkColor));
    }
    painter_.setFont(font);
    painter_.setPen(QColor::fromRgb(state_.textColor));
    painter_.drawText(QPointF(dx, dy), op.text);
    painter_.restore();
    // The advance is measured in target pixels, so the new position is mapped back to logical
    // units.
    if (updateCp) state_.position = m.inverted().map(origin + QPointF(width, 0));
  }
  void operator()(const Blit& op) {
    if (inPath_ || !ReadyToPaint()) return;
    constexpr uint32_t kNop = 0x00AA0029, kBlackness = 0x00000042, kWhiteness = 0x00FF0062;
    if (op.rop == kNop) return;
    painter_.setTransform(Combined());
    const QRectF box = op.dest.normalized();
    // Without a bitmap the operation is a plain fill: black, white, or the current brush for other
    // codes. Brush style 1 paints nothing.
    if (op.image.isNull()) {
      if (op.rop == kBlackness || op.rop == kWhiteness) {
        painter_.fillRect(box, op.rop == kBlackness ? Qt::black : Qt::white);
      } else if (state_.brush.style != 1) {
        painter_.fillRect(box, ToBrush(state_.brush));
      }
      return;
    }
    // Only the part of the source inside the bitmap is drawn; a negative extent mirrors it.
    const QRectF source = op.source.normalized().intersected(QRectF(op.image.rect()));
    if (source.isEmpty()) return;
    if (op.dest.width() < 0 || op.dest.height() < 0) {
      // Mirrors about the centre of the box, so the box stays where it is. `flip` is the left
      // factor and so acts in logical units, before the mapping.
      QTransform flip;
      flip.translate(box.center().x(), box.center().y());
      flip.scale(op.dest.width() < 0 ? -1 : 1, op.dest.height() < 0 ? -1 : 1);
      flip.translate(-box.center().x(), -box.center().y());
      painter_.setTransform(flip * Combined());
    }
    painter_.drawImage(box, op.image, source);
  }
  void operator()(const PathStep& op) {
    switch (op.kind) {
      case PathStep::Begin:
        inPath_ = true;
        path_ = QPainterPath();
        break;
      // The finished path is kept for a later fill, stroke or clip step.
      case PathStep::End: inPath_ = false; break;
      case PathStep::Close:
        if (inPath_) path_.closeSubpath();
        break;
      case PathStep::Abort:
        inPath_ = false;
        path_ = QPainterPath();
        break;
      case PathStep::Fill: PaintPath(false, true); break;
      case PathStep::Stroke: PaintPath(true, false); break;
      case PathStep::StrokeAndFill: PaintPath(true, true); break;
      case PathStep::SelectClip:
        // The path is stored in logical units and mapped with the transform in force now, while
        // the clip is in target pixels. The path is used up even when it could not be applied.
        if (!inPath_ && Drawable()) {
          state_.clip.Combine(Combined().map(path_), op.mode);
          clipApplied_ = false;
        }
        path_ = QPainterPath();
        break;
    }
  }
  void operator()(const ClipRect& op) {
    if (!Drawable()) return;
    const QTransform m = Combined();
    const int mode = op.exclude ? 4 : 1;
    // Under shifts and scaling a rectangle stays a rectangle and the clip can remain a region; a
    // rotation or shear needs a path.
    if (m.type() <= QTransform::TxScale) {
      const QRectF area = m.mapRect(op.rect.normalized());
      state_.clip.Combine(std::span(&area, 1), mode);
    } else {
      QPainterPath area;
      area.addRect(op.rect.normalized());
      state_.clip.Combine(m.map(area), mode);
    }
    clipApplied_ = false;
  }
  void operator()(const ClipRegion& op) {
    // An empty list with the copy mode removes the clip; with other modes it changes nothing.
    if (op.rects.empty()) {
      if (op.mode == 5) {
        state_.clip.Reset();
        clipApplied_ = false;
      }
      return;
    }
    std::vector<QRectF> area;
    area.reserve(op.rects.size());
    // The rectangles go through the frame mapping only: neither the world transform nor the page
    // mapping touches them.
    for (const QRectF& r : op.rects) area.push_back(toDest_.mapRect(r.normalized()));
    state_.clip.Combine(area, op.mode);
    clipApplied_ = false;
  }

 private:
  // Maps logical units to frame units as (x - window origin) * scale + viewport origin. With
  // window origin 10 and extent 100, viewport origin 0 and extent 200, the scale is 2 and x 60
  // maps to 100.
  QTransform Page() const {
    const DcState& s = state_;
    double sx = 1, sy = 1;
    const double mmX = script_.pixelsPerMmX, mmY = script_.pixelsPerMmY;
    switch (s.mapMode) {
      // In the modes with physical units y grows upwards, hence the negative sy. The factors are
      // the unit's size in millimetres: 0.254 is a hundredth of an inch, and 1440 twips make 25.4.
      case kMapLoMetric: sx = mmX * 0.1, sy = -mmY * 0.1; break;
      case kMapHiMetric: sx = mmX * 0.01, sy = -mmY * 0.01; break;
      case kMapLoEnglish: sx = mmX * 0.254, sy = -mmY * 0.254; break;
      case kMapHiEnglish: sx = mmX * 0.0254, sy = -mmY * 0.0254; break;
      case kMapTwips: sx = mmX * 25.4 / 1440, sy = -mmY * 25.4 / 1440; break;
      case kMapIsotropic: case kMapAnisotropic:
        sx = s.viewportExt.width() / s.windowExt.width();
        sy = s.viewportExt.height() / s.windowExt.height();
        if (s.mapMode == kMapIsotropic) {
          // Both axes take the smaller scale but keep their own signs: 2 and -3 become 2 and -2.
          const double m = std::min(std::abs(sx), std::abs(sy));
          sx = std::copysign(m, sx);
          sy = std::copysign(m, sy);
        }
        break;
      default: break;
    }
    return QTransform(sx, 0, 0, sy, s.viewportOrg.x() - s.windowOrg.x() * sx,
                      s.viewportOrg.y() - s.windowOrg.y() * sy);
  }
  // Factors apply from left to right: world, page, then frame to target.
  QTransform Combined() const { return state_.world * Page() * toDest_; }
  bool Drawable() const { return Finite(Combined()); }
  // Drawable, with the painter clipped to the current clip.
  bool ReadyToPaint() {
    // Callers must set their transform after this call, because applying the clip resets the
    // painter's transform.
    if (!Drawable()) return false;
    if (!clipApplied_) {
      state_.clip.ApplyTo(painter_);
      clipApplied_ = true;
    }
    return true;
  }

  // Stock objects are built in place and need no slot: 0 to 4 are solid brushes from white to
  // black, 5 is the empty brush and 8 the empty pen. An index without a branch leaves the state as
  // it is.
  void SelectStock(uint32_t index) {
    static constexpr int kGreys[] = {255, 192, 128, 64, 0};
    if (index <= 4) {
      state_.brush = Brush{0, qRgb(kGreys[index], kGreys[index], kGreys[index]), 0, {}};
    } else if (index == 5) {
      state_.brush = Brush{1, 0, 0, {}};
    } else if (index == 6 || index == 7) {
      state_.pen = Pen{0, 0, index == 6 ? qRgb(255, 255, 255) : qRgb(0, 0, 0)};
    } else if (index == 8) {
      state_.pen = Pen{5, 0, 0};
    } else if (index >= 10 && index <= 17) {
      state_.font = Font{};
    } else if (index == 18) {
      state_.brush = Brush{0, qRgb(255, 255, 255), 0, {}};
    } else if (index == 19) {
      state_.pen = Pen{0, 0, qRgb(0, 0, 0)};
    }
  }

  QPen ToPen(const Pen& p, const QTransform& m) const {
    const uint32_t style = p.style & 0xF;
    if (style == 5) return Qt::NoPen;
    // The width stays in logical units because the painter's transform scales it; 0 is Qt's
    // one-pixel cosmetic pen. Width 3 at a scale of 0.25 would be 0.75 pixels, so it becomes 0.
    QPen pen(QColor::fromRgb(p.color));
    // One target pixel at the least, as a line that is drawn at all.
    pen.setWidthF(p.width > 0 && ScaleOf(m, p.width) >= 1 ? p.width : 0);
    switch (style) {
      case 1: pen.setStyle(Qt::DashLine); break;
      case 2: case 8: pen.setStyle(Qt::DotLine); break;
      case 3: pen.setStyle(Qt::DashDotLine); break;
      case 4: pen.setStyle(Qt::DashDotDotLine); break;
      default: break;
    }
    switch (p.style & 0xF00) {
      case 0x100: pen.setCapStyle(Qt::SquareCap); break;
      case 0x200: pen.setCapStyle(Qt::FlatCap); break;
      default: pen.setCapStyle(Qt::RoundCap); break;
    }
    switch (p.style & 0xF000) {
      case 0x1000: pen.setJoinStyle(Qt::BevelJoin); break;
      case 0x2000: pen.setJoinStyle(Qt::MiterJoin); break;
      default: pen.setJoinStyle(Qt::RoundJoin); break;
    }
    return pen;
  }

  // Needs a mapping that can be inverted, so callers go through ReadyToPaint first.
  QBrush ToBrush(const Brush& b) const {
    static constexpr Qt::BrushStyle kHatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                  Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    QBrush brush;
    // Solid and empty brushes return at once; hatches and bitmaps go on to get the inverse
    // mapping. A hatch number of 6 or more falls back to a solid fill.
    switch (b.style) {
      case 1: return Qt::NoBrush;
      case 2: brush = QBrush(QColor::fromRgb(b.color), b.hatch < 6 ? kHatches[b.hatch] : Qt::SolidPattern); break;
      case 3: case 5:
        if (b.pattern.isNull()) return Qt::NoBrush;
        brush = QBrush(b.pattern);
        break;
      default: return QBrush(QColor::fromRgb(b.color));
    }
    // Patterns keep their size in target pixels, whatever the mapping.
    brush.setTransform(Combined().inverted());
    return brush;
  }

  // A closed figure: filled with the brush, outlined with the pen; or added to the path.
  void Filled(QPainterPath p) {
    // Inside a path the figure is only collected; pen, brush and fill rule are those in force when
    // the path is painted.
    if (inPath_) {
      path_.addPath(p);
      return;
    }
    if (!ReadyToPaint()) return;
    p.setFillRule(state_.fillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
    const QTransform m = Combined();
    painter_.setTransform(m);
    // With an opaque background, the gaps between the hatch lines take the background colour, so
    // it is laid down first.
    if (state_.brush.style == 2 && state_.bkMode == 2) {
      painter_.fillPath(p, QColor::fromRgb(state_.bkColor));
    }
    painter_.setBrush(ToBrush(state_.brush));
    painter_.setPen(ToPen(state_.pen, m));
    painter_.drawPath(p);
  }

  // A line: drawn with the pen; or added to the path (continuing its figure when `continues`).
  void Outline(const QPainterPath& p, bool continues) {
    if (inPath_) {
      // connectPath carries on the open figure, so a later close joins all of it; addPath would
      // start a new figure. An empty path has nothing to continue.
      if (continues && path_.elementCount() > 0) {
        path_.connectPath(p);
      } else {
        path_.addPath(p);
      }
      return;
    }
    if (!ReadyToPaint()) return;
    const QTransform m = Combined();
    painter_.setTransform(m);
    // drawPath also fills open figures, so the brush left by an earlier step must be cleared.
    painter_.setBrush(Qt::NoBrush);
    painter_.setPen(ToPen(state_.pen, m));
    painter_.drawPath(p);
  }

  void PaintPath(bool stroke, bool fill) {
    if (inPath_ || !ReadyToPaint()) return;
    // Painting uses the path up, so a second fill or stroke finds it empty. If painting is not
    // possible now, the early return keeps it.
    QPainterPath p = path_;
    path_ = QPainterPath();
    p.setFillRule(state_.fillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
    const QTransform m = Combined();
    painter_.setTransform(m);
    painter_.setBrush(fill ? ToBrush(state_.brush) : QBrush(Qt::NoBrush));
    painter_.setPen(stroke ? ToPen(state_.pen, m) : QPen(Qt::NoPen));
    painter_.drawPath(p);
  }

  const Script& script_;
  QPainter painter_;
  QRect dest_;
  QTransform toDest_;
  DcState state_;
  std::vector<DcState> saved_;
  // Indexed by slot and sized once from the script; an empty entry is a free slot.
  std::vector<std::optional<GdiObject>> objects_;
  bool inPath_ = false;
  bool clipApplied_ = false;  // the painter holds the current clip
  // In logical units, mapped only when it is painted or made into a clip.
  QPainterPath path_;
};

}  // namespace

void PlayScript(const Script& script, QImage& target, const QRect& dest) {
  // An empty frame must stop here, since the Player constructor divides by its width and height.
  if (dest.isEmpty() || target.isNull() || script.frame.isEmpty()) return;
  Player player(script, target, dest);
  player.Run();
}

}  // namespace picture::meta
