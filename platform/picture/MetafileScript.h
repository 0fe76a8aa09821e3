#pragma once
// A metafile read into a list of drawing steps that both readers (enhanced and Windows
// metafiles) produce and one player replays. Every index and count in it has been checked by
// the reader; coordinates are logical units of the metafile.
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <variant>
#include <vector>

namespace picture::meta {

// Map modes, background modes, fill modes and text alignment as the metafiles store them.
enum MapMode { kMapText = 1, kMapLoMetric, kMapHiMetric, kMapLoEnglish, kMapHiEnglish, kMapTwips,
               kMapIsotropic, kMapAnisotropic };
constexpr uint32_t kStockObject = 0x80000000u;  // a selected index with this bit is a stock object

struct Pen {
  uint32_t style = 0;  // low 4 bits: solid, dash, dot, dash-dot, dash-dot-dot, null, inside frame
  double width = 0;    // logical units; 0 draws one pixel wide
  QRgb color = 0xFF000000u;
};

struct Brush {
  uint32_t style = 0;  // 0 solid, 1 null, 2 hatched, 3 / 5 pattern
  QRgb color = 0xFFFFFFFFu;
  uint32_t hatch = 0;
  QImage pattern;  // pattern brushes
};

struct Font {
  double height = 0;  // logical units; negative: character height, positive: cell height
  int weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  int charset = 0;
  double escapement = 0;  // tenths of a degree, counter-clockwise
  QString face;
};

struct NoObject {};  // palettes, regions and the like: they take a slot and draw nothing
using GdiObject = std::variant<NoObject, Pen, Brush, Font>;

struct SetMapMode { int mode; };
struct SetWindowOrg { QPointF origin; };
struct SetWindowExt { QSizeF extent; };
struct SetViewportOrg { QPointF origin; };
struct SetViewportExt { QSizeF extent; };
struct SetWorldTransform { QTransform transform; int mode; };  // 1 identity, 2 left, 3 right, 4 set
struct SetTextColor { QRgb color; };
struct SetBkColor { QRgb color; };
struct SetBkMode { uint32_t mode; };        // 1 transparent, 2 opaque
struct SetPolyFillMode { uint32_t mode; };  // 1 alternate, 2 winding
struct SetTextAlign { uint32_t align; };
struct CreateObject { uint32_t slot; GdiObject object; };
struct SelectObject { uint32_t slot; };
struct DeleteObject { uint32_t slot; };
struct SaveDC {};
struct RestoreDC { int32_t relative; };
struct MoveTo { QPointF point; };
struct LineTo { QPointF point; };
struct Shape {
  enum Kind { Rectangle, Ellipse, RoundRect } kind;
  QRectF box;
  QSizeF corner;
};
struct Arc {
  enum Kind { Open, Chord, Pie, To } kind;
  QRectF box;
  QPointF start, end;
};
struct Poly {
  enum Kind { Polygon, Polyline, PolylineTo, Bezier, BezierTo } kind;
  std::vector<QPointF> points;
};
struct PolyPoly {
  bool closed;
  std::vector<uint32_t> counts;  // points of each figure; they add up to points.size()
  std::vector<QPointF> points;
};
struct SetPixel { QPointF point; QRgb color; };
struct Text {
  QPointF reference;
  QString text;
  uint32_t options = 0;  // 2: fill `rect` with the background colour, 4: clip to it
  QRectF rect;
};
// A block transfer: an image stretched into `dest`, or (no image) a fill of `dest` by the
// raster operation `rop` with the brush.
struct Blit {
  QRectF dest;
  QImage image;
  QRectF source;
  uint32_t rop = 0;
};
struct PathStep { enum Kind { Begin, End, Close, Fill, Stroke, StrokeAndFill, Abort, SelectClip } kind; int mode = 0; };
struct ClipRect { QRectF rect; bool exclude; };
// Clip region in device units of the metafile; COPY (5) with no rectangles resets the clip.
struct ClipRegion { int mode; std::vector<QRectF> rects; };

using Op = std::variant<SetMapMode, SetWindowOrg, SetWindowExt, SetViewportOrg, SetViewportExt, SetWorldTransform,
                        SetTextColor, SetBkColor, SetBkMode, SetPolyFillMode, SetTextAlign, CreateObject, SelectObject,
                        DeleteObject, SaveDC, RestoreDC, MoveTo, LineTo, Shape, Arc, Poly, PolyPoly, SetPixel, Text,
                        Blit, PathStep, ClipRect, ClipRegion>;

struct Script {
  bool enhanced = false;
  int width = 0, height = 0;  // the picture's size in screen pixels
  // The picture's extent in the metafile's device units; it is stretched onto the target rectangle.
  QRectF frame;
  // At the start: the map mode, window and viewport (Windows metafiles map the window onto the frame).
  int mapMode = kMapText;
  QRectF window;
  // Device pixels per millimetre of the recording device (metric map modes).
  double pixelsPerMmX = 96 / 25.4, pixelsPerMmY = 96 / 25.4;
  uint32_t objectSlots = 0;
  std::vector<Op> ops;
};

}  // namespace picture::meta
