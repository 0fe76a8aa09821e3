/*
 * Turns a Windows metafile into a script in one pass. ReadWmf takes the optional placeable header
 * and the metafile header, then cuts the file into records and gives them to WmfParser, which
 * appends drawing steps and tracks which object slots are taken. A broken header or record size
 * ends the reading with BadData, while a bad field inside a record costs just that record. The
 * picture's size comes from the placeable header or, once the records are read, from the window
 * steps they left in the script.
 */
#include "platform/picture/WmfReader.h"

#include <algorithm>
#include <cstdlib>

#include "platform/picture/ByteReader.h"
#include "platform/picture/MetafileRecords.h"
#include "platform/picture/PictureLimits.h"

namespace picture::meta {
namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;

// Coordinates come last-first in most records: y before x, bottom-right before top-left.
QPointF PointYX(ByteReader& r) {
  const int16_t y = r.I16();
  return {static_cast<double>(r.I16()), static_cast<double>(y)};
}
QSizeF SizeYX(ByteReader& r) {
  const int16_t y = r.I16();
  return {static_cast<double>(r.I16()), static_cast<double>(y)};
}
// The corner stored first is the bottom-right, so it is read into a variable before the other one.
// The corners are not sorted, so width and height can be negative.
QRectF RectBRTL(ByteReader& r) {
  const QPointF bottomRight = PointYX(r);
  return QRectF(PointYX(r), bottomRight);
}

std::vector<QPointF> PointsXY(ByteReader& r, uint64_t count) {
  // A point takes 4 bytes. Testing the count against the bytes left, before reserve, keeps a false
  // count from asking for a huge block.
  if (count > r.Remaining() / 4) throw BadData{};
  std::vector<QPointF> points;
  points.reserve(count);
  for (uint64_t i = 0; i < count; ++i) {
    const int16_t x = r.I16();
    points.emplace_back(x, r.I16());
  }
  return points;
}

// Translates records one at a time and in file order, because the slots taken by earlier records
// decide where later objects go. The script is held by reference and must outlive the parser.
class WmfParser {
 public:
  WmfParser(Script& script, uint32_t objects) : script_(script), used_(objects, false), charsets_(objects, 0) {}

  // A record that cannot be played (fields beyond its end, an object index beyond the table, a
  // full table, a bitmap that does not fit) is skipped as an unknown one is.
  void Record(uint16_t function, std::span<const uint8_t> record) {
    // Fields are read before the step is added, so a record that fails midway leaves no half-built
    // step in the script.
    try {
      Play(function, record);
    } catch (const BadData&) {
    }
  }

 private:
  void Play(uint16_t function, std::span<const uint8_t> record) {
    ByteReader r(record);
    // The record still has its size and function in front, 4 + 2 bytes.
    r.Seek(6);
    switch (function) {
      case 0x001E: Add(meta::SaveDC{}); break;
      case 0x0127: Add(meta::RestoreDC{r.I16()}); break;
      case 0x0102: Add(SetBkMode{r.U16()}); break;
      case 0x0106: Add(SetPolyFillMode{r.U16()}); break;
      case 0x012E: Add(SetTextAlign{r.U16()}); break;
      case 0x0201: Add(SetBkColor{FromColorRef(r.U32())}); break;
      case 0x0209: Add(SetTextColor{FromColorRef(r.U32())}); break;
      case 0x020B: Add(SetWindowOrg{PointYX(r)}); break;
      case 0x020C: Add(SetWindowExt{SizeYX(r)}); break;
      case 0x0213: Add(LineTo{PointYX(r)}); break;
      case 0x0214: Add(MoveTo{PointYX(r)}); break;
      case 0x0415: case 0x0416: Add(ClipRect{RectBRTL(r), function == 0x0415}); break;
      case 0x0418: Add(Shape{Shape::Ellipse, RectBRTL(r), {}}); break;
      case 0x041B: Add(Shape{Shape::Rectangle, RectBRTL(r), {}}); break;
      case 0x061C: {
        const QSizeF corner = SizeYX(r);
        Add(Shape{Shape::RoundRect, RectBRTL(r), corner});
        break;
      }
      case 0x0817: case 0x0830: case 0x081A: {
        const Arc::Kind kind = function == 0x0817 ? Arc::Open : function == 0x0830 ? Arc::Chord : Arc::Pie;
        // The end point is stored before the start point, and both before the box; the two
        // declarators are evaluated left to right, which keeps the reads in that order.
        const QPointF end = PointYX(r), start = PointYX(r);
        Add(Arc{kind, RectBRTL(r), start, end});
        break;
      }
      case 0x041F: {
        const QRgb color = FromColorRef(r.U32());
        Add(SetPixel{PointYX(r), color});
        break;
      }
      case 0x0324: case 0x0325: {
        const uint16_t count = r.U16();
        Add(Poly{function == 0x0324 ? Poly::Polygon : Poly::Polyline, PointsXY(r, count)});
        break;
      }
      case 0x0538: {
        const uint16_t figures = r.U16();
        PolyPoly poly{true, {}, {}};
        // The counts of all figures come before the first point. Reading exactly their sum keeps
        // the rule of PolyPoly that they add up: figures of 3 and 4 points read 7 points, 28
        // bytes.
        uint64_t total = 0;
        for (int i = 0; i < figures; ++i) {
          poly.counts.push_back(r.U16());
          total += poly.counts.back();
        }
        poly.points = PointsXY(r, total);
        Add(std::move(poly));
        break;
      }
      case 0x0521: {
        const uint16_t count = r.U16();
        Text text;
        text.text = DecodeAnsiText(r.Bytes(count), charset_);
        // Text is padded to a whole 16-bit word: 5 bytes of it are followed by one filler byte
        // before the reference point.
        if (count % 2) r.Skip(1);
        text.reference = PointYX(r);
        Add(std::move(text));
        break;
      }
      case 0x0A32: {
        Text text;
        text.reference = PointYX(r);
        const int16_t count = r.I16();
        text.options = r.U16();
        if (count < 0) throw BadData{};
        // The rectangle is present only with option bit 2 or 4; reading it without them would take
        // text bytes for coordinates.
        if (text.options & 6) {
          const int16_t left = r.I16(), top = r.I16(), right = r.I16(), bottom = r.I16();
          text.rect = QRectF(QPointF(left, top), QPointF(right, bottom));
        }
        text.text = DecodeAnsiText(r.Bytes(count), charset_);
        Add(std::move(text));
        break;
      }
      case 0x012D: {
        const uint16_t index = Used(r.U16());
        charset_ = charsets_[index];
        Add(meta::SelectObject{index});
        break;
      }
      case 0x01F0: {
        const uint16_t index = Used(r.U16());
        // The slot is free again at once: with 0, 1 and 2 taken, deleting 1 sends the next object
        // to slot 1.
        used_[index] = false;
        Add(meta::DeleteObject{index});
        break;
      }
      case 0x0234: case 0x012C: Used(r.U16()); break;  // palettes and clip regions are not played
      case 0x02FA: {
        Pen pen;
        pen.style = r.U16();
        pen.width = r.I16();
        r.Skip(2);
        pen.color = FromColorRef(r.U32());
        Create(pen);
        break;
      }
      case 0x02FC: {
        Brush brush;
        brush.style = r.U16();
        brush.color = FromColorRef(r.U32());
        brush.hatch = r.U16();
        // This record has no bitmap to draw a pattern with, so a style above 2 becomes a solid
        // brush of the same colour.
        if (brush.style > 2) brush.style = 0;
        Create(brush);
        break;
      }
      case 0x02FB: FontRecord(r); break;
      // Nothing is kept of these objects, but they must take a slot, or later objects would land
      // in lower slots than the file's select records expect.
      case 0x00F7: case 0x06FF: case 0x01F9: Create(NoObject{}); break;
      case 0x0142: {
        r.Skip(4);  // style, colour usage
        const uint64_t header = r.Pos();
        Brush brush;
        brush.style = 3;
        brush.pattern = ReadRecordDib(record, header, RecordDibHeaderEnd(record, header), record.size(), budget_).image;
        Create(std::move(brush));
        break;
      }
      case 0x061D: {
        const uint32_t rop = r.U32();
        const QSizeF size = SizeYX(r);
        Add(Blit{QRectF(PointYX(r), size), {}, {}, rop});
        break;
      }
      case 0x0F43: case 0x0B41: case 0x0940: BlitRecord(function, record, r); break;
      default: break;  // records that draw nothing we show, or that we do not play
    }
  }

  void Add(Op op) { script_.ops.push_back(std::move(op)); }

  // Returns the index unchanged when it lies in the table, so callers can wrap the read in it;
  // otherwise the throw drops the record before any state has changed.
  uint16_t Used(uint16_t index) const {
    if (index >= used_.size()) throw BadData{};
    return index;
  }

  // An object takes the lowest free slot of the table.
  void Create(GdiObject object, int charset = 0) {
    auto free = std::find(used_.begin(), used_.end(), false);
    if (free == used_.end()) throw BadData{};
    *free = true;
    const auto slot = static_cast<uint32_t>(free - used_.begin());
    charsets_[slot] = charset;
    // The step carries the slot chosen here, which later select and delete steps refer to by
    // number.
    Add(CreateObject{slot, std::move(object)});
  }

  void FontRecord(ByteReader& r) {
    Font font;
    font.height = r.I16();
    r.Skip(2);
    font.escapement = r.I16();
    r.Skip(2);
    font.weight = r.I16();
    font.italic = r.U8() != 0;
    font.underline = r.U8() != 0;
    font.strikeOut = r.U8() != 0;
    font.charset = r.U8();
    r.Skip(4);
    std::vector<uint8_t> face;
    // The name ends at a zero byte, after 32 bytes or with the record, so a record that stops
    // right after a short name still makes a font.
    while (face.size() < 32 && r.Remaining() > 0) {
      const uint8_t c = r.U8();
      if (c == 0) break;
      face.push_back(c);
    }
    font.face = DecodeAnsiText(face, font.charset);
    const int charset = font.charset;
    Create(std::move(font), charset);
  }

  // Reads three layouts in one order: operation, source size, source point, destination size,
  // destination point. 0x0F43 has an extra colour usage word, and 0x0940 stores no source size, so
  // the destination size serves for both.
  void BlitRecord(uint16_t function, std::span<const uint8_t> record, ByteReader& r) {
    // Without a bitmap, the record is as many words long as the high byte of the function plus 3.
    // For 0x0940 that is 9 + 3 = 12 words, or 24 bytes: 6 of head, 4 of operation, 4 of source
    // point, 2 unused, 4 of size and 4 of destination point.
    const bool withBitmap = function == 0x0F43 || record.size() / 2 != static_cast<uint64_t>(function >> 8) + 3u;
    const uint32_t rop = r.U32();
    QSizeF srcSize;
    if (function == 0x0F43) r.Skip(2);  // colour usage
    if (function != 0x0940) srcSize = SizeYX(r);
    const QPointF src = PointYX(r);
    if (!withBitmap) r.Skip(2);
    const QSizeF destSize = SizeYX(r);
    const QPointF dest = PointYX(r);
    if (function == 0x0940) srcSize = destSize;
    Blit blit{QRectF(dest, destSize), {}, {}, rop};
    if (withBitmap) {
      const uint64_t header = r.Pos();
      RecordDib dib = ReadRecordDib(record, header, RecordDibHeaderEnd(record, header), record.size(), budget_);
      // This has to be settled before SourceRect is given the bitmap.
      if (function != 0x0F43) dib.bottomUp = false;  // a device bitmap counts from its top
      blit.source = SourceRect(dib, src.x(), src.y(), srcSize.width(), srcSize.height());
      blit.image = std::move(dib.image);
    }
    Add(std::move(blit));
  }

  Script& script_;
  std::vector<bool> used_;
  std::vector<int> charsets_;
  int charset_ = 0;
  // The same budget is passed to each bitmap read from this metafile.
  PixelBudget budget_;
};

// Adding half the divisor rounds to the nearest pixel: 1000 units at 96 pixels and 1440 units per
// inch give (96000 + 720) / 1440 = 67. The cap, one above the largest side, keeps the cast in
// range and still fails the size check in ReadWmf.
int ToPixels(int64_t units, int64_t pixelsPerInch, int64_t unitsPerInch) {
  return static_cast<int>(std::min<int64_t>((units * pixelsPerInch + unitsPerInch / 2) / unitsPerInch,
                                            kMaxPictureSide + 1));
}

}  // namespace

Script ReadWmf(std::span<const uint8_t> file, int pixelsPerInch) {
  ByteReader r(file);
  Script script;
  script.enhanced = false;
  script.mapMode = kMapAnisotropic;
  bool placeable = false;
  // The placeable header takes 22 bytes: 4 of key, 2 skipped, 8 of box, 2 of units per inch and 6
  // skipped. A shorter file is tried as a plain metafile.
  if (file.size() >= 22 && r.U32() == kPlaceableKey) {
    r.Skip(2);
    const int16_t left = r.I16(), top = r.I16(), right = r.I16(), bottom = r.I16();
    const uint16_t inch = r.U16();
    r.Skip(6);
    if (inch == 0) throw BadData{};
    script.window = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
    script.width = ToPixels(static_cast<int64_t>(script.window.width()), pixelsPerInch, inch);
    script.height = ToPixels(static_cast<int64_t>(script.window.height()), pixelsPerInch, inch);
    placeable = true;
  } else {
    // The key test may have moved the reader on by 4 bytes.
    r.Seek(0);
  }
  const uint64_t headerPos = r.Pos();
  const uint16_t type = r.U16(), headerWords = r.U16();
  r.Skip(6);  // version, size
  const uint16_t objects = r.U16();
  if ((type != 1 && type != 2) || headerWords != 9) throw BadData{};
  script.objectSlots = objects;

  WmfParser parser(script, objects);
  uint64_t pos = headerPos + 18;
  while (file.size() - pos >= 6) {
    ByteReader head = ByteReader(file).Sub(pos, 6);
    // Sizes count 16-bit words; widening before the doubling keeps a large count from wrapping.
    const uint64_t size = uint64_t{head.U32()} * 2;
    const uint16_t function = head.U16();
    // The size includes the 6 bytes of the head. A size of zero would hold the loop at the same
    // record for ever.
    if (size < 6 || size > file.size() - pos) throw BadData{};
    if (function == 0) break;
    parser.Record(function, file.subspan(pos, size));
    pos += size;
  }

  if (!placeable) {
    // The first window origin and extent the records set make the frame.
    QPointF origin;
    bool originSeen = false, extentSeen = false;
    for (const Op& op : script.ops) {
      if (auto* o = std::get_if<SetWindowOrg>(&op); o && !originSeen) {
        origin = o->origin;
        originSeen = true;
      } else if (auto* e = std::get_if<SetWindowExt>(&op); e && !extentSeen) {
        script.window = QRectF(origin, e->extent);
        extentSeen = true;
      }
    }
    if (!extentSeen) throw BadData{};
    // The origin record may come after the extent record, and then the window was built at (0, 0).
    // Moving it keeps the width and height.
    script.window.moveTopLeft(origin);
    script.width = static_cast<int>(std::min<double>(std::abs(script.window.width()), kMaxPictureSide + 1));
    script.height = static_cast<int>(std::min<double>(std::abs(script.window.height()), kMaxPictureSide + 1));
  }
  if (!PictureSizeAllowed(script.width, script.height)) throw BadData{};
  // A window taken from the records keeps the sign of its extent, but the frame does not: origin
  // 100 with extent -200 gives a frame from -100 to 100.
  script.frame = script.window.normalized();
  return script;
}

}  // namespace picture::meta
