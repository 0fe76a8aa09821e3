/*
 * Translates an enhanced metafile into a Script, a list of drawing steps with the picture's size,
 * frame and device scale; nothing is drawn here. ReadEmf checks the header, then walks the records
 * by their stored sizes and passes each to EmfParser, which picks a reader by record type and
 * appends the resulting step. A bad header or record size throws BadData and ends the reading,
 * whereas a bad field inside a record costs just that record. Bitmaps and strings are found by
 * offsets from the start of their record.
 */
#include "platform/picture/EmfReader.h"

#include <cmath>

#include "platform/picture/ByteReader.h"
#include "platform/picture/MetafileRecords.h"
#include "platform/picture/PictureLimits.h"

namespace picture::meta {
namespace {

constexpr uint32_t kHeader = 1, kEof = 14, kSignature = 0x464D4520;  // " EMF"
constexpr size_t kMaxRegionRects = 256;  // more are taken as their bounding rectangle

QPointF PointL(ByteReader& r) {
  const int32_t x = r.I32();
  return {static_cast<double>(x), static_cast<double>(r.I32())};
}
QPointF Point16(ByteReader& r) {
  const int16_t x = r.I16();
  return {static_cast<double>(x), static_cast<double>(r.I16())};
}
QSizeF SizeL(ByteReader& r) {
  const int32_t cx = r.I32();
  return {static_cast<double>(cx), static_cast<double>(r.I32())};
}
QRectF RectL(ByteReader& r) {
  // The first corner is read in a statement of its own because C++ does not fix the order in which
  // function arguments are evaluated.
  const QPointF topLeft = PointL(r);
  return QRectF(topLeft, PointL(r));
}

std::vector<QPointF> Points(ByteReader& r, uint64_t count, bool small) {
  // Compared with the bytes left before reserving, so a huge count in a short record throws
  // instead of requesting memory for it. A point takes 4 bytes in the small form and 8 otherwise.
  if (count > r.Remaining() / (small ? 4 : 8)) throw BadData{};
  std::vector<QPointF> points;
  points.reserve(count);
  for (uint64_t i = 0; i < count; ++i) points.push_back(small ? Point16(r) : PointL(r));
  return points;
}

// Turns the records of one file into the steps of a script.
class EmfParser {
 public:
  EmfParser(Script& script, uint32_t handles) : script_(script), handles_(handles) {}

  // A record that cannot be played (fields beyond its end, an object index beyond the table,
  // counts that do not add up, a bitmap that does not fit) is skipped as an unknown one is.
  void Record(uint32_t type, std::span<const uint8_t> record) {
    // Readers finish all their reads before they call Add, so a record that throws leaves no
    // partial step in the script.
    try {
      Play(type, record);
    } catch (const BadData&) {
    }
  }

 private:
  void Play(uint32_t type, std::span<const uint8_t> record) {
    ByteReader r(record);
    // Steps over the type and size words. They stay part of the span because the offsets inside a
    // record count from its first byte.
    r.Seek(8);
    switch (type) {
      case 2: case 3: case 4: case 5: case 6:
        PolyRecord(type, r, false);
        break;
      case 85: case 86: case 87: case 88: case 89:
        // Types 85 to 89 repeat 2 to 6 with 16-bit coordinates: 87 - 83 = 4, the polyline.
        PolyRecord(type - 83, r, true);
        break;
      case 7: case 8:
        PolyPolyRecord(type == 8, r, false);
        break;
      case 90: case 91:
        PolyPolyRecord(type == 91, r, true);
        break;
      case 9: Add(SetWindowExt{SizeL(r)}); break;
      case 10: Add(SetWindowOrg{PointL(r)}); break;
      case 11: Add(SetViewportExt{SizeL(r)}); break;
      case 12: Add(SetViewportOrg{PointL(r)}); break;
      case 15: {
        const QPointF p = PointL(r);
        Add(SetPixel{p, FromColorRef(r.U32())});
        break;
      }
      case 17: Add(meta::SetMapMode{r.I32()}); break;
      case 18: Add(SetBkMode{r.U32()}); break;
      case 19: Add(SetPolyFillMode{r.U32()}); break;
      case 22: Add(SetTextAlign{r.U32()}); break;
      case 24: Add(SetTextColor{FromColorRef(r.U32())}); break;
      case 25: Add(SetBkColor{FromColorRef(r.U32())}); break;
      case 27: Add(MoveTo{PointL(r)}); break;
      // Type 29 takes the rectangle out of the clip region, type 30 intersects the region with it.
      case 29: case 30: Add(ClipRect{RectL(r), type == 29}); break;
      case 33: Add(meta::SaveDC{}); break;
      case 34: Add(meta::RestoreDC{r.I32()}); break;
      case 35: case 36: TransformRecord(type, r); break;
      case 37: Add(meta::SelectObject{SelectIndex(r.U32())}); break;
      case 38: {
        const uint32_t slot = Slot(r.U32());
        Pen pen;
        pen.style = r.U32();
        pen.width = r.I32();
        // The width is stored as a point, of which x alone counts.
        r.Skip(4);
        pen.color = FromColorRef(r.U32());
        Add(CreateObject{slot, pen});
        break;
      }
      case 39: {
        const uint32_t slot = Slot(r.U32());
        Brush brush;
        brush.style = r.U32();
        brush.color = FromColorRef(r.U32());
        brush.hatch = r.U32();
        // Styles above 2 need a pattern that this record does not carry, so they fall back to a
        // solid brush.
        if (brush.style > 2) brush.style = 0;
        Add(CreateObject{slot, brush});
        break;
      }
      case 40: {
        const uint32_t index = r.U32();
        // Stock objects have no slot in the table, so deleting one is ignored.
        if (!(index & kStockObject)) Add(meta::DeleteObject{Slot(index)});
        break;
      }
      case 42: Add(Shape{Shape::Ellipse, RectL(r), {}}); break;
      case 43: Add(Shape{Shape::Rectangle, RectL(r), {}}); break;
      case 44: {
        const QRectF box = RectL(r);
        Add(Shape{Shape::RoundRect, box, SizeL(r)});
        break;
      }
      case 45: case 46: case 47: case 55: {
        const Arc::Kind kind = type == 45 ? Arc::Open : type == 46 ? Arc::Chord : type == 47 ? Arc::Pie : Arc::To;
        const QRectF box = RectL(r);
        const QPointF start = PointL(r);
        Add(Arc{kind, box, start, PointL(r)});
        break;
      }
      // Palettes and colour spaces are not used for drawing, but they do occupy a slot; NoObject
      // records that.
      case 49: case 99: case 122: Add(CreateObject{Slot(r.U32()), NoObject{}}); break;
      case 54: Add(LineTo{PointL(r)}); break;
      case 59: Add(PathStep{PathStep::Begin}); break;
      case 60: Add(PathStep{PathStep::End}); break;
      case 61: Add(PathStep{PathStep::Close}); break;
      case 62: Add(PathStep{PathStep::Fill}); break;
      case 63: Add(PathStep{PathStep::StrokeAndFill}); break;
      case 64: Add(PathStep{PathStep::Stroke}); break;
      case 67: Add(PathStep{PathStep::SelectClip, r.I32()}); break;
      case 68: Add(PathStep{PathStep::Abort}); break;
      case 75: RegionRecord(r); break;
      case 76: case 77: BlitRecord(type == 77, record, r); break;
      case 81: StretchDibRecord(record, r); break;
      case 82: FontRecord(r); break;
      case 83: case 84: TextRecord(type == 84, record, r); break;
      case 93: case 94: PatternBrushRecord(record, r); break;
      case 95: ExtPenRecord(r); break;
      default: break;  // records that draw nothing we show, or that we do not play
    }
  }

  void Add(Op op) { script_.ops.push_back(std::move(op)); }

  uint32_t Slot(uint32_t index) const {
    // Entry 0 stands for the metafile itself and cannot be used. With 3 handles, indices 1 and 2
    // pass and 3 throws.
    if (index == 0 || index >= handles_) throw BadData{};
    return index;
  }
  // An index with the stock bit set names a predefined object and is passed on as it is, without
  // the table check.
  uint32_t SelectIndex(uint32_t index) const { return index & kStockObject ? index : Slot(index); }

  void PolyRecord(uint32_t type, ByteReader& r, bool small) {
    // Indexed by type - 2, so the order must follow record types 2 to 6.
    static constexpr Poly::Kind kinds[] = {Poly::Bezier, Poly::Polygon, Poly::Polyline, Poly::BezierTo,
                                           Poly::PolylineTo};
    r.Skip(16);  // bounds
    const uint32_t count = r.U32();
    Add(Poly{kinds[type - 2], Points(r, count, small)});
  }

  void PolyPolyRecord(bool closed, ByteReader& r, bool small) {
    r.Skip(16);
    const uint32_t figures = r.U32(), total = r.U32();
    // Each figure has a 4-byte point count, so more figures than the remaining bytes can hold are
    // refused before the loop.
    if (figures > r.Remaining() / 4) throw BadData{};
    PolyPoly poly{closed, {}, {}};
    uint64_t sum = 0;
    for (uint32_t i = 0; i < figures; ++i) {
      poly.counts.push_back(r.U32());
      sum += poly.counts.back();
    }
    // The counts must share out the points exactly, or a figure would reach past the list. The
    // 64-bit sum cannot wrap round to a matching total.
    if (sum != total) throw BadData{};
    poly.points = Points(r, total, small);
    Add(std::move(poly));
  }

  void TransformRecord(uint32_t type, ByteReader& r) {
    float m[6];
    for (float& v : m) v = r.F32();
    // Type 35 stores no mode; 4 is the mode that replaces the current transform. For type 36 the
    // mode follows the six numbers.
    const int mode = type == 35 ? 4 : r.I32();
    for (float v : m) {
      if (!std::isfinite(v)) return;  // a transform that maps nowhere is left out
    }
    Add(SetWorldTransform{QTransform(m[0], m[1], m[2], m[3], m[4], m[5]), mode});
  }

  void RegionRecord(ByteReader& r) {
    const uint32_t dataSize = r.U32();
    const int mode = r.I32();
    ClipRegion region{mode, {}};
    // With less data than the 32-byte region header, the step is still added, with its mode and an
    // empty list of rectangles.
    if (dataSize >= 32) {
      ByteReader data = r.Sub(r.Pos(), dataSize);
      data.Skip(8);  // header size, type
      const uint32_t count = data.U32();
      data.Skip(4);
      const QRectF bound = RectL(data);
      // A rectangle takes 16 bytes; the count is tested against the region's own data, not against
      // the whole record.
      if (count > data.Remaining() / 16) throw BadData{};
      if (count > kMaxRegionRects) {
        region.rects.push_back(bound);
      } else {
        for (uint32_t i = 0; i < count; ++i) region.rects.push_back(RectL(data));
      }
    }
    Add(std::move(region));
  }

  // The bitmap of a record from the four offsets and sizes that locate it.
  RecordDib Bitmap(std::span<const uint8_t> record, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
                   uint32_t cbBits) {
    const uint64_t size = record.size();
    // Widened to 64 bits because two 32-bit values can wrap: 0xFFFFFFF0 + 0x20 would come out as
    // 0x10 and pass.
    if (uint64_t{offBmi} + cbBmi > size || uint64_t{offBits} + cbBits > size) throw BadData{};
    return ReadRecordDib(record, offBmi, offBits, cbBits, budget_);
  }

  void BlitRecord(bool stretch, std::span<const uint8_t> record, ByteReader& r) {
    r.Skip(16);
    const QPointF dest = PointL(r);
    const QSizeF destSize = SizeL(r);
    const uint32_t rop = r.U32();
    const QPointF src = PointL(r);
    r.Skip(24 + 4 + 4);  // source transform, background colour, colour usage
    const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
    QSizeF srcSize = destSize;
    // The stretching form ends with a source size; the plain form copies at the size of the
    // destination.
    if (stretch) srcSize = SizeL(r);
    Blit blit{QRectF(dest, destSize), {}, {}, rop};
    // A raster operation may need no source, such as filling with the brush, so the step is added
    // even without a bitmap.
    if (cbBmi != 0) {
      RecordDib dib = Bitmap(record, offBmi, cbBmi, offBits, cbBits);
      dib.bottomUp = false;  // a device bitmap counts from its top
      blit.source = SourceRect(dib, src.x(), src.y(), srcSize.width(), srcSize.height());
      blit.image = std::move(dib.image);
    }
    Add(std::move(blit));
  }

  void StretchDibRecord(std::span<const uint8_t> record, ByteReader& r) {
    r.Skip(16);
    const QPointF dest = PointL(r), src = PointL(r);
    const QSizeF srcSize = SizeL(r);
    const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
    r.Skip(4);  // colour usage
    const uint32_t rop = r.U32();
    const QSizeF destSize = SizeL(r);
    // Here the bitmap is the whole content, so a record without one adds nothing.
    if (cbBmi == 0) return;
    RecordDib dib = Bitmap(record, offBmi, cbBmi, offBits, cbBits);
    // Must come before the next statement, which moves the image out of dib.
    const QRectF source = SourceRect(dib, src.x(), src.y(), srcSize.width(), srcSize.height());
    Add(Blit{QRectF(dest, destSize), std::move(dib.image), source, rop});
  }

  void FontRecord(ByteReader& r) {
    const uint32_t slot = Slot(r.U32());
    Font font;
    font.height = r.I32();
    r.Skip(4);  // width
    font.escapement = r.I32();
    r.Skip(4);  // orientation
    font.weight = r.I32();
    font.italic = r.U8() != 0;
    font.underline = r.U8() != 0;
    font.strikeOut = r.U8() != 0;
    font.charset = r.U8();
    r.Skip(4);
    // The face name has at most 32 UTF-16 units and ends early at a zero or at the end of a short
    // record.
    for (int i = 0; i < 32 && r.Remaining() >= 2; ++i) {
      const char16_t c = static_cast<char16_t>(r.U16());
      if (c == 0) break;
      font.face.push_back(QChar(c));
    }
    Add(CreateObject{slot, std::move(font)});
  }

  void TextRecord(bool wide, std::span<const uint8_t> record, ByteReader& r) {
    r.Skip(16 + 4 + 8);  // bounds, graphics mode, scales
    Text text;
    text.reference = PointL(r);
    const uint32_t chars = r.U32(), offString = r.U32();
    text.options = r.U32();
    text.rect = RectL(r);
    // The string offset counts from the start of the record, so a second reader over the whole
    // record is used and r keeps its place.
    ByteReader strings(record);
    // The count is widened before doubling; 0x80000000 wide characters would otherwise wrap to a
    // length of 0.
    auto bytes = strings.Sub(offString, uint64_t{chars} * (wide ? 2 : 1)).Bytes(uint64_t{chars} * (wide ? 2 : 1));
    if (wide) {
      for (uint32_t i = 0; i < chars; ++i) text.text.push_back(QChar(static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8)));
    } else {
      text.text = DecodeAnsiText(bytes, 1);
    }
    Add(std::move(text));
  }

  void PatternBrushRecord(std::span<const uint8_t> record, ByteReader& r) {
    const uint32_t slot = Slot(r.U32());
    r.Skip(4);  // colour usage
    const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
    Brush brush;
    // Style 3 is a pattern brush; record types 93 and 94 both end up as one, with the bitmap
    // already decoded.
    brush.style = 3;
    brush.pattern = Bitmap(record, offBmi, cbBmi, offBits, cbBits).image;
    Add(CreateObject{slot, std::move(brush)});
  }

  void ExtPenRecord(ByteReader& r) {
    constexpr uint32_t kGeometric = 0x10000;
    const uint32_t slot = Slot(r.U32());
    r.Skip(16);  // bitmap of a pattern pen: not used
    Pen pen;
    pen.style = r.U32();
    const uint32_t width = r.U32(), brushStyle = r.U32();
    pen.color = FromColorRef(r.U32());
    // Without the geometric bit the pen is cosmetic, and its stored width is replaced by 0.
    pen.width = pen.style & kGeometric ? width : 0;
    // The low four bits hold the line style, and 5 there means no line; the other bits are kept,
    // so 0x10200 becomes 0x10205.
    if (brushStyle == 1) pen.style = (pen.style & ~0xFu) | 5;  // a null brush draws no line
    Add(CreateObject{slot, pen});
  }

  Script& script_;
  uint32_t handles_;
  // One budget serves the whole file: each bitmap record passes this same object to ReadRecordDib.
  PixelBudget budget_;
};

}  // namespace

bool LooksLikeEmf(std::span<const uint8_t> file) {
  // The signature occupies bytes 40 to 43, so with 44 bytes the reads below cannot throw and a
  // short file just gives false.
  if (file.size() < 44) return false;
  ByteReader r(file);
  const uint32_t type = r.U32();
  r.Seek(40);
  return type == kHeader && r.U32() == kSignature;
}

Script ReadEmf(std::span<const uint8_t> file, int pixelsPerInch) {
  if (!LooksLikeEmf(file)) throw BadData{};
  ByteReader r(file);
  r.Skip(4);
  const uint32_t headerSize = r.U32();
  // The fixed fields read below end at 72 + 16 = 88, so this check covers them all.
  if (headerSize < 88 || headerSize % 4 != 0 || headerSize > file.size()) throw BadData{};
  r.Skip(16);  // bounds in device pixels
  // The frame in hundredths of a millimetre. The values are widened because right - left can
  // exceed 32 bits.
  const int64_t left = r.I32(), top = r.I32(), right = r.I32(), bottom = r.I32();
  r.Seek(56);
  const uint32_t handles = r.U16();
  r.Seek(72);
  const int64_t deviceX = r.I32(), deviceY = r.I32(), millimetresX = r.I32(), millimetresY = r.I32();

  Script script;
  script.enhanced = true;
  const int64_t frameWidth = right - left, frameHeight = bottom - top;
  if (frameWidth <= 0 || frameHeight <= 0) throw BadData{};
  // An inch is 2540 units, and 1270 rounds to the nearest pixel: 21000 units at 96 pixels per inch
  // give (2016000 + 1270) / 2540 = 794. Capping at one above the limit lets the value fit an int
  // while it still counts as too large in the check below.
  script.width = static_cast<int>(std::min<int64_t>((frameWidth * pixelsPerInch + 1270) / 2540, kMaxPictureSide + 1));
  script.height = static_cast<int>(std::min<int64_t>((frameHeight * pixelsPerInch + 1270) / 2540, kMaxPictureSide + 1));
  if (!PictureSizeAllowed(script.width, script.height)) throw BadData{};
  // If any of the four is zero or negative, the script keeps the scale it was created with.
  if (deviceX > 0 && deviceY > 0 && millimetresX > 0 && millimetresY > 0) {
    script.pixelsPerMmX = static_cast<double>(deviceX) / millimetresX;
    script.pixelsPerMmY = static_cast<double>(deviceY) / millimetresY;
  }
  // The frame in 0.01 mm, in pixels of the recording device.
  const double kx = script.pixelsPerMmX / 100, ky = script.pixelsPerMmY / 100;
  // A device of 1920 pixels over 480 mm has 4 pixels per mm, so kx is 0.04 and a left edge of 1000
  // units lies at 40.
  script.frame = QRectF(left * kx, top * ky, frameWidth * kx, frameHeight * ky);
  script.mapMode = kMapText;
  script.window = QRectF(0, 0, 1, 1);
  // The parser gets the same count, so the slot numbers it lets through are below objectSlots.
  script.objectSlots = handles;

  EmfParser parser(script, handles);
  uint64_t pos = headerSize;
  // pos never passes the end, because the size check below bounds each step; the unsigned
  // subtraction therefore cannot wrap. A file without an end record is accepted, and fewer than 8
  // trailing bytes are ignored.
  while (file.size() - pos >= 8) {
    ByteReader head = ByteReader(file).Sub(pos, 8);
    const uint32_t type = head.U32(), size = head.U32();
    // The minimum of 8 also guarantees that the loop advances. Past a wrong size the next record
    // cannot be located, so the whole file is refused instead of one record being skipped.
    if (size < 8 || size % 4 != 0 || size > file.size() - pos) throw BadData{};
    if (type == kEof) break;
    parser.Record(type, file.subspan(pos, size));
    pos += size;
  }
  return script;
}

}  // namespace picture::meta
