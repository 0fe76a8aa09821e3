/*
 * Builds enhanced (Emf) and Windows (Wmf) metafiles record by record, plays them onto a grey image
 * and checks single pixels. The helpers write record parameters in each format's own field order.
 * Two kinds of damage are kept apart: a broken header or record size makes the constructor throw
 * EInvalidGraphic, while a well-framed record with unusable contents is skipped and the rest still
 * draws. Grey differs from the test brushes and from the default white brush and black pen, so
 * unpainted pixels can be recognised.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/picture/Metafile.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/picture/PictureFixtures.h"
#include "tests/support/TestApp.h"

using fixture::Bytes;
using fixture::EmfBuilder;
using fixture::WmfBuilder;

namespace {

constexpr QRgb kGrey = 0xFF808080u, kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;
// Red sits in the lowest byte and blue in the third, the reverse of QRgb: 0x0000FF is red here,
// while kRed is 0xFFFF0000.
constexpr uint32_t kRedRef = 0x0000FF, kBlueRef = 0xFF0000;  // as metafiles store colours
// The top bit marks a stock object, which needs no slot in the file's object table.
constexpr uint32_t kNullPen = 0x80000008u;

// Enhanced metafile records.
enum : uint32_t {
  kPolyline = 4, kSetWindowExt = 9, kSetViewportExt = 11, kSetMapMode = 17, kIntersectClip = 30, kSaveDC = 33,
  kRestoreDC = 34, kSelect = 37, kCreateBrush = 39, kDelete = 40, kEllipse = 42, kRectangle = 43,
  kStretchDib = 81, kExtTextOutW = 84, kPolygon16 = 86, kPolyPolygon16 = 91,
};

// Also serves as the bounds field that opens several records; the tests leave that at zeros.
Bytes Rect(int l, int t, int r, int b) { return Bytes().I32(l).I32(t).I32(r).I32(b); }
// The fields after the slot are style, colour and hatch; style 0 is a solid brush.
Bytes Brush(uint32_t slot, uint32_t colorRef) { return Bytes().U32(slot).U32(0).U32(colorRef).U32(0); }

QImage Grey(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kGrey);
  return image;
}

// The metafile is read before the image is made, so a file that is not valid throws from here.
// `dest` may be smaller than the image, which leaves a grey margin to check.
QImage Played(const std::vector<uint8_t>& file, QSize size, QRect dest) {
  TMetafile metafile(file);
  QImage target = Grey(size.width(), size.height());
  metafile.Draw(target, dest);
  return target;
}

// The colour of each listed pixel.
void ExpectColours(const QImage& target, std::initializer_list<std::pair<QPoint, QRgb>> pixels) {
  for (const auto& [p, colour] : pixels) EXPECT_EQ(target.pixel(p), colour) << p.x() << "," << p.y();
}

// Reads without drawing, so the checks for malformed files see only what the constructor rejects.
void ReadMetafile(std::span<const uint8_t> bytes) { TMetafile metafile(bytes); }

// A 96 x 96 pixel enhanced metafile with a red brush and no pen selected, then `records`.
EmfBuilder RedEmf(int handles = 2) {
  // Slot 0 of an enhanced metafile's table is reserved, so two handles leave room for just the
  // brush in slot 1. The null pen keeps outlines from painting black pixels at the edges of the
  // shapes.
  EmfBuilder emf(2540, 2540, handles);
  emf.Record(kCreateBrush, Brush(1, kRedRef)).Record(kSelect, Bytes().U32(1)).Record(kSelect, Bytes().U32(kNullPen));
  return emf;
}

}  // namespace

TEST(Emf, SizeIsTheFrameInScreenPixels) {
  const auto file = EmfBuilder(2540, 1270, 1).Finish();  // 1 x 0.5 inch
  TMetafile at96(file);
  EXPECT_TRUE(at96.Enhanced());
  EXPECT_EQ(at96.Width(), 96);
  EXPECT_EQ(at96.Height(), 48);
  // The size depends on the screen's pixels per inch, so the second metafile is made only after
  // the change: 1 inch gives 120 pixels and half an inch gives 60.
  fixture::ScopedScreen screen([](TScreenMetrics& m) { m.PixelsPerInch = 120; });
  TMetafile at120(file);
  EXPECT_EQ(at120.Width(), 120);
  EXPECT_EQ(at120.Height(), 60);
}

TEST(Emf, PlayedStretchedIntoTheRectangleLeavingTheRestAsItWas) {
  const auto file = RedEmf().Record(kRectangle, Rect(0, 0, 48, 96)).Finish();  // the left half
  // The 96 x 96 picture is stretched by 2 across and by 1 down, from (4, 2). The rectangle's right
  // edge at 48 lands at 4 + 96 = 100, so x = 90 is painted and x = 110 is not.
  const QImage target = Played(file, {200, 100}, QRect(4, 2, 192, 96));
  ExpectColours(target, {
    {{10, 10}, kRed},
    {{90, 90}, kRed},
    {{110, 10}, kGrey},  // unpainted
    {{2, 50}, kGrey},    // outside the rectangle
  });
}

TEST(Emf, MappingModeWindowAndViewport) {
  // The window of 1000 units maps onto 96 pixels, so 500 to 1000 becomes 48 to 96. The mapping
  // mode comes before the extents because GDI ignores extents while a fixed mode is set.
  const auto file = RedEmf()
                        .Record(kSetMapMode, Bytes().U32(8))  // anisotropic
                        .Record(kSetWindowExt, Bytes().I32(1000).I32(1000))
                        .Record(kSetViewportExt, Bytes().I32(96).I32(96))
                        .Record(kRectangle, Rect(500, 0, 1000, 500))  // the top-right quarter
                        .Finish();
  const QImage target = Played(file, {96, 96}, QRect(0, 0, 96, 96));
  ExpectColours(target, {
    {{70, 20}, kRed},
    {{20, 20}, kGrey},
    {{70, 70}, kGrey},
  });
}

TEST(Emf, PolygonsPolylinesAndEllipses) {
  // The compact polygon records hold 16-bit points after 32-bit bounds and counts; the pair gives
  // the number of figures, the total of points, then the points of each figure. The polyline comes
  // last because it needs the black pen, which would outline the filled shapes.
  const auto file = RedEmf()
                        .Record(kPolygon16, Bytes().Append(Rect(0, 0, 0, 0)).U32(3).I16(0).I16(0).I16(40).I16(0).I16(0).I16(40))
                        .Record(kPolyPolygon16, Bytes().Append(Rect(0, 0, 0, 0)).U32(2).U32(6).U32(3).U32(3)
                                                    .I16(60).I16(0).I16(90).I16(0).I16(90).I16(30)
                                                    .I16(60).I16(60).I16(90).I16(60).I16(90).I16(90))
                        .Record(kEllipse, Rect(0, 60, 30, 90))
                        .Record(kSelect, Bytes().U32(0x80000007u))  // black pen
                        .Record(kPolyline, Bytes().Append(Rect(0, 0, 0, 0)).U32(2).I32(45).I32(0).I32(45).I32(95))
                        .Finish();
  const QImage target = Played(file, {96, 96}, QRect(0, 0, 96, 96));
  // The first triangle's slanted side is x + y = 40, so (5, 5) is inside and (35, 35) outside. The
  // upper one of the pair is filled where y is less than x - 60, so (85, 5) is inside and (65, 25)
  // is not.
  ExpectColours(target, {
    {{5, 5}, kRed},     // in the triangle
    {{35, 35}, kGrey},  // beyond its slanted side
    {{85, 5}, kRed},    // both figures of the pair
    {{85, 65}, kRed},
    {{65, 25}, kGrey},
    {{15, 75}, kRed},  // the ellipse's centre
    {{1, 61}, kGrey},  // its corner box
    {{45, 50}, qRgb(0, 0, 0)},
  });
}

TEST(Emf, SavedStatesObjectsAndClipping) {
  // Three handles give slots 1 and 2 beside the reserved slot 0. Restoring -1 returns to the
  // latest saved state and so to the blue brush; had the restore or the selection of the deleted
  // brush gone wrong, a rectangle would not be blue. The clip is set after the first rectangle,
  // which therefore still reaches x = 80.
  const auto file = RedEmf(3)
                        .Record(kCreateBrush, Brush(2, kBlueRef))
                        .Record(kSelect, Bytes().U32(2))
                        .Record(kSaveDC, Bytes())
                        .Record(kSelect, Bytes().U32(1))
                        .Record(kRestoreDC, Bytes().I32(-1))            // blue again
                        .Record(kRectangle, Rect(0, 0, 96, 30))
                        .Record(kDelete, Bytes().U32(1))
                        .Record(kSelect, Bytes().U32(1))                // deleted: still blue
                        .Record(9999, Bytes().U32(1).U32(2))            // an unknown record is skipped
                        .Record(kIntersectClip, Rect(0, 0, 48, 96))     // then only the left half
                        .Record(kRectangle, Rect(0, 40, 96, 96))
                        .Finish();
  const QImage target = Played(file, {96, 96}, QRect(0, 0, 96, 96));
  ExpectColours(target, {
    {{80, 10}, kBlue},
    {{20, 70}, kBlue},
    {{80, 70}, kGrey},
  });
}

namespace {

// A stretch of a bitmap: source x, y, w, h in the bitmap, destination x, y, w, h.
Bytes StretchDib(const std::vector<uint8_t>& dib, std::array<int, 4> src, std::array<int, 4> dest) {
  Bytes record;
  // Offsets count from the start of the record, including the 8 bytes of type and size. The
  // parameters up to the bitmap take 72 bytes, so the bitmap's header starts at 80 and its pixels
  // at 120.
  const uint32_t fixed = 8 + 72;  // the record's own fields before the bitmap
  // The destination's position comes before the source rectangle, but its width and height are the
  // last fields before the bitmap.
  record.Append(Rect(0, 0, 0, 0)).I32(dest[0]).I32(dest[1]).I32(src[0]).I32(src[1]).I32(src[2]).I32(src[3]);
  // Assumes a 40-byte bitmap header without a colour table; `dib` must be at least that long, as
  // the subtraction is unsigned. For the 2 x 1 picture below, the pixels take one row of 6 bytes
  // padded to 8.
  record.U32(fixed).U32(40).U32(fixed + 40).U32(static_cast<uint32_t>(dib.size() - 40));
  record.U32(0).U32(0x00CC0020).I32(dest[2]).I32(dest[3]).Append(dib);
  return record;
}

}  // namespace

TEST(Emf, BitmapsStretchedFromTheirRecords) {
  QImage two(2, 1, QImage::Format_RGB32);
  two.setPixel(0, 0, kRed);
  two.setPixel(1, 0, kBlue);
  const auto dib = fixture::MakeDib(two, 24, false);
  // Source and destination both vary, while the file and the target stay 96 x 96 and unscaled, so
  // destination numbers are target pixels.
  auto played = [&](std::array<int, 4> src, std::array<int, 4> dest) {
    return Played(EmfBuilder(2540, 2540, 1).Record(kStretchDib, StretchDib(dib, src, dest)).Finish(), {96, 96},
                  QRect(0, 0, 96, 96));
  };
  // Each source pixel fills 48 columns, so x = 20 shows the first and x = 76 the second. In the
  // mirrored cases the destination starts at x = 96 and runs left, which covers the same area with
  // the colours exchanged.
  ExpectColours(played({0, 0, 2, 1}, {0, 0, 96, 96}), {{{20, 50}, kRed}, {{76, 50}, kBlue}});
  // A negative width mirrors the bitmap.
  ExpectColours(played({0, 0, 2, 1}, {96, 0, -96, 96}), {{{20, 50}, kBlue}, {{76, 50}, kRed}});
  // A source far larger than the bitmap takes only what the bitmap holds.
  ExpectColours(played({0, 0, 2000000000, 1}, {96, 0, -96, 96}), {{{20, 50}, kBlue}, {{76, 50}, kRed}});
}

TEST(Emf, TextIsDrawnInTheTextColour) {
  Bytes text;
  text.Append(Rect(0, 0, 0, 0)).U32(1).U32(0).U32(0);  // bounds, graphics mode, scales
  // The reference point (10, 10), three characters, and the string's offset: 8 bytes of type and
  // size plus 68 of parameters make 76.
  text.I32(10).I32(10).U32(3).U32(8 + 68).U32(0).Append(Rect(0, 0, 0, 0)).U32(0);
  text.U16('W').U16('W').U16('W');
  // Record 18 with mode 1 makes the text background transparent, so only the letters are painted.
  const auto file = EmfBuilder(2540, 2540, 1).Record(18, Bytes().U32(1)).Record(kExtTextOutW, text).Finish();
  const QImage target = Played(file, {96, 96}, QRect(0, 0, 96, 96));
  int dark = 0;
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 96; ++x) {
      // The grey background has red 128, so a value below 64 can come only from the black letters.
      // Their shape depends on the font, hence a count and not a comparison of pixels.
      if (qRed(target.pixel(x, y)) < 64) ++dark;
      // The reference point is the top-left corner of the text, so nothing may be painted above or
      // to the left of it.
      if (y < 10 || x < 10) {
        ASSERT_EQ(target.pixel(x, y), kGrey) << x << "," << y;
      }
    }
  }
  EXPECT_GT(dark, 10);
}

TEST(Emf, MalformedFilesAreNotValid) {
  auto header = EmfBuilder(2540, 2540, 2).Finish();
  // Overwrites four bytes, lowest first. In the header, offset 4 is the record's own size and
  // offset 32 the right edge of the frame.
  auto patched = [&](size_t at, uint32_t v) {
    auto b = header;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return b;
  };
  // Replaces the end record with one that really has 16 bytes but claims `size`. A claim of 64
  // runs past the file; a claim of 8 is acceptable by itself but leaves the zeros behind it to be
  // read as a record of size 0.
  auto rawRecord = [&](uint32_t type, uint32_t size) {
    auto b = header;
    b.resize(b.size() - 20);  // without its end record
    Bytes r;
    r.U32(type).U32(size).Zeros(8);
    b.insert(b.end(), r.Get().begin(), r.Get().end());
    return b;
  };
  fixture::ExpectEachFails({
      {"record size 0", rawRecord(kRectangle, 0)},
      {"record size 6", rawRecord(kRectangle, 6)},
      {"record size not a multiple of 4", rawRecord(kRectangle, 18)},
      {"record beyond the file", rawRecord(kRectangle, 64)},
      {"record whose end leaves a broken record behind it", rawRecord(kRectangle, 8)},
      {"header size 80", patched(4, 80)},
      {"empty frame", patched(32, 0)},
      {"frame beyond the size limit", patched(32, 0x7FFFFFFF)},
  }, ReadMetafile, "Metafile is not valid");
}

// Each record that cannot be played, between the red brush's selection and a red square: the
// file reads, and draws as it would without that record.
TEST(Emf, RecordsThatCannotBePlayedAreSkipped) {
  auto around = [](uint32_t type, const Bytes& params) {
    return RedEmf().Record(type, params).Record(kRectangle, Rect(10, 10, 60, 60)).Finish();
  };
  // The reference has no extra record at all, so any effect of a record that should be skipped
  // shows up as a difference.
  const QImage expected = Played(RedEmf().Record(kRectangle, Rect(10, 10, 60, 60)).Finish(), {96, 96}, {0, 0, 96, 96});
  // The table declares two handles, so slot 2 is the first one beyond it and slot 0 is the
  // reserved one. The point and text counts promise far more data than the few bytes that follow
  // them.
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> files = {
      {"object slot beyond the table", around(kCreateBrush, Brush(2, kBlueRef))},
      {"object slot 0", around(kCreateBrush, Brush(0, kBlueRef))},
      {"selected slot beyond the table", around(kSelect, Bytes().U32(7))},
      {"deleted slot beyond the table", around(kDelete, Bytes().U32(2))},
      {"fields beyond the record", around(kEllipse, Bytes().I32(0).I32(0))},
      {"more points than the record holds", around(kPolygon16, Bytes().Append(Rect(0, 0, 0, 0)).U32(1000000000).U32(0))},
      {"figure counts that do not add up", around(kPolyPolygon16, Bytes().Append(Rect(0, 0, 0, 0)).U32(1).U32(2).U32(3).U32(0).U32(0))},
      {"bitmap beyond its record", around(kStretchDib, Bytes().Append(Rect(0, 0, 0, 0)).Zeros(24).U32(80).U32(4000).U32(0).U32(0).Zeros(16))},
      {"bitmap rows beyond its record", around(kStretchDib, [] {
         // Four rows of 12 bytes make 48 bytes of pixels; one is removed, so the header and the
         // offsets are sound and only the last row falls short.
         auto dib = fixture::MakeDib(fixture::PatternImage(4, 4), 24, false);
         dib.resize(dib.size() - 1);
         return StretchDib(dib, {0, 0, 4, 4}, {0, 0, 10, 10});
       }())},
      {"text beyond its record", around(kExtTextOutW, Bytes().Append(Rect(0, 0, 0, 0)).Zeros(20).U32(500).U32(76).Zeros(24))},
  };
  for (const auto& [what, file] : files) {
    SCOPED_TRACE(what);
    // Whole images are compared, so the square must still be red and nothing else may be painted.
    EXPECT_EQ(Played(file, {96, 96}, {0, 0, 96, 96}), expected);
  }
}

// Objects 1 and 2 used by a file whose header declares a table of `handles`: a red square in
// brush 1, a blue one in brush 2. Indices beyond the table are skipped; the file still draws.
TEST(Emf, ObjectTableTooSmallSkipsOnlyTheObjectsBeyondIt) {
  auto squares = [](int handles) {
    return EmfBuilder(2540, 2540, handles)
        .Record(kCreateBrush, Brush(1, kRedRef))
        .Record(kCreateBrush, Brush(2, kBlueRef))
        .Record(kSelect, Bytes().U32(kNullPen))
        .Record(kSelect, Bytes().U32(1))
        .Record(kRectangle, Rect(0, 0, 40, 40))
        .Record(kSelect, Bytes().U32(2))
        .Record(kRectangle, Rect(50, 50, 90, 90))
        .Finish();
  };
  constexpr QRgb kWhite = 0xFFFFFFFFu;  // the brush a file starts with
  // With 3 handles both brushes fit. With 2, brush 2 is dropped and selecting it does nothing, so
  // the second square stays red. With 0 neither fits and both squares keep the default white. The
  // null pen is a stock object and works in each case.
  const struct {
    int handles;
    QRgb first, second;
  } cases[] = {{3, kRed, kBlue}, {2, kRed, kRed}, {0, kWhite, kWhite}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handles);
    QImage target;
    ASSERT_NO_THROW(target = Played(squares(c.handles), {96, 96}, {0, 0, 96, 96}));
    ExpectColours(target, {{{20, 20}, c.first}, {{70, 70}, c.second}, {{45, 45}, kGrey}});
  }
}

namespace {

// Windows metafile records.
enum : uint16_t {
  kWSetWindowOrg = 0x020B, kWSetWindowExt = 0x020C, kWRectangle = 0x041B, kWSelect = 0x012D, kWDelete = 0x01F0,
  kWCreatePen = 0x02FA, kWCreateBrush = 0x02FC, kWPolygon = 0x0324, kWTextOut = 0x0521,
};

// Windows metafiles store the parameters of a rectangle in reverse order, so the helper takes the
// usual order and writes bottom, right, top, left.
Bytes WRect(int l, int t, int r, int b) { return Bytes().I16(b).I16(r).I16(t).I16(l); }
// Style, colour and hatch, without a slot number: the player assigns the slot when the object is
// created.
Bytes WBrush(uint32_t colorRef) { return Bytes().U16(0).U32(colorRef).U16(0); }
// Pen style 5 draws nothing; the width, stored as a point, and the colour then do not matter.
Bytes WNullPen() { return Bytes().U16(5).I16(0).I16(0).U32(0); }

}  // namespace

TEST(Wmf, PlaceableHeaderGivesTheSize) {
  // 1000 x 500 units at 1000 units per inch are 1 x 0.5 inch. The same file at 144 pixels per inch
  // becomes 144 wide.
  TMetafile wmf(WmfBuilder(1000, 500, 1000, 0).Finish());
  EXPECT_FALSE(wmf.Enhanced());
  EXPECT_EQ(wmf.Width(), 96);
  EXPECT_EQ(wmf.Height(), 48);
  fixture::ScopedScreen screen([](TScreenMetrics& m) { m.PixelsPerInch = 144; });
  EXPECT_EQ(TMetafile(WmfBuilder(1000, 500, 1000, 0).Finish()).Width(), 144);
}

TEST(Wmf, PlayedStretchedWithTheWindowTheRecordsSet) {
  // Slots count from 0 in order of creation: the brush is 0 and the pen 1. The window of 500 x 250
  // units fills 192 x 96 pixels, a factor of 0.384, so the rectangle starts at x = 96 and the
  // triangle's sides end near 38. Polygon points, unlike the other fields, are stored x first.
  const auto file = WmfBuilder(1000, 500, 1000, 2)
                        .Record(kWCreateBrush, WBrush(kBlueRef))
                        .Record(kWSelect, Bytes().U16(0))
                        .Record(kWCreatePen, WNullPen())
                        .Record(kWSelect, Bytes().U16(1))
                        .Record(kWSetWindowOrg, Bytes().I16(0).I16(0))
                        .Record(kWSetWindowExt, Bytes().I16(250).I16(500))  // y, x
                        .Record(kWRectangle, WRect(250, 0, 500, 250))       // the right half
                        .Record(kWPolygon, Bytes().U16(3).I16(0).I16(0).I16(100).I16(0).I16(0).I16(100))
                        .Finish();
  const QImage target = Played(file, {192, 96}, QRect(0, 0, 192, 96));
  ExpectColours(target, {
    {{150, 50}, kBlue},
    {{80, 80}, kGrey},
    {{5, 5}, kBlue},  // the polygon, top-left
  });
}

TEST(Wmf, WithoutPlaceableHeaderTheWindowExtentGivesTheSize) {
  // Zeros for the box and the units leave out the placeable header. The window extent, stored as
  // height then width, is then taken as pixels: 100 x 50.
  const auto file = WmfBuilder(0, 0, 0, 0).Record(kWSetWindowExt, Bytes().I16(50).I16(100)).Finish();
  TMetafile wmf(file);
  EXPECT_EQ(wmf.Width(), 100);
  EXPECT_EQ(wmf.Height(), 50);
  // With neither a placeable header nor a window extent there is nothing to take a size from, so
  // the file is refused.
  EXPECT_THROW(ReadMetafile(WmfBuilder(0, 0, 0, 0).Finish()), EInvalidGraphic);
}

TEST(Wmf, ObjectsTakeTheLowestFreeSlot) {
  // Two slots: red in 0, blue in 1; 0 deleted; green takes 0; selecting 0 gives green.
  const auto file = WmfBuilder(100, 100, 96, 2)
                        .Record(kWCreateBrush, WBrush(kRedRef))
                        .Record(kWCreateBrush, WBrush(kBlueRef))
                        .Record(kWDelete, Bytes().U16(0))
                        .Record(kWCreateBrush, WBrush(0x00FF00))
                        .Record(kWSelect, Bytes().U16(0))
                        .Record(kWRectangle, WRect(0, 0, 100, 100))
                        .Finish();
  // The table has just two slots, so green finds room only if the deleted slot is used again. Its
  // value 0x00FF00 reads the same in either byte order.
  EXPECT_EQ(Played(file, {100, 100}, QRect(0, 0, 100, 100)).pixel(50, 50), qRgb(0, 255, 0));
}

TEST(Wmf, TextIsDrawn) {
  // The string takes an even number of bytes, hence the zero after the three letters; the position
  // follows it as y, then x.
  const auto file = WmfBuilder(100, 100, 96, 0)
                        .Record(0x0102, Bytes().U16(1))  // transparent background
                        .Record(kWTextOut, Bytes().U16(3).U8('W').U8('W').U8('W').U8(0).I16(20).I16(20))
                        .Finish();
  const QImage target = Played(file, {100, 100}, QRect(0, 0, 100, 100));
  int dark = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) dark += qRed(target.pixel(x, y)) < 64;
  }
  EXPECT_GT(dark, 10);
}

TEST(Wmf, MalformedFilesAreNotValid) {
  // Sizes count 16-bit words and include the three words of size and function. The 6-byte end
  // record gives way to a record of 14 bytes, or 7 words, that claims `words`: 2 is less than its
  // own header and 100 runs past the file.
  auto sized = [](uint32_t words) {
    auto b = WmfBuilder(100, 100, 96, 0).Finish();
    b.resize(b.size() - 6);
    Bytes r;
    r.U32(words).U16(kWRectangle).Zeros(8);
    b.insert(b.end(), r.Get().begin(), r.Get().end());
    return b;
  };
  // The placeable header takes 22 bytes, with the units per inch at 14 and 15. The header behind
  // it gives its own length in words at byte 24, which must be 9. In the last case 32767 units at
  // 1 per inch would be 3,145,632 pixels wide at 96 per inch.
  fixture::ExpectEachFails({
      {"empty", {}},
      {"units per inch 0", [] { auto b = WmfBuilder(100, 100, 96, 0).Finish(); b[14] = b[15] = 0; return b; }()},
      {"header of 8 words", [] { auto b = WmfBuilder(100, 100, 96, 0).Finish(); b[24] = 8; return b; }()},
      {"record size 2 words", sized(2)},
      {"record beyond the file", sized(100)},
      {"bounding box beyond the size limit", WmfBuilder(32767, 10, 1, 0).Finish()},
  }, ReadMetafile, "Metafile is not valid");
}

TEST(Wmf, RecordsThatCannotBePlayedAreSkipped) {
  // One object slot, taken by a blue brush that is selected; then the record; then a square.
  auto around = [](uint16_t function, const Bytes& params) {
    return WmfBuilder(100, 100, 96, 1)
        .Record(kWCreateBrush, WBrush(kBlueRef))
        .Record(kWSelect, Bytes().U16(0))
        .Record(function, params)
        .Record(kWRectangle, WRect(10, 10, 60, 60))
        .Finish();
  };
  // The reference contains a record of its own, one with an unknown function number, which must
  // have no effect either.
  const QImage expected = Played(around(0x0035, Bytes()), {100, 100}, {0, 0, 100, 100});  // an unknown record
  // The only slot holds the selected blue brush, so a new brush has nowhere to go and slots 1 and
  // 5 do not exist. The last three records promise more fields, points or characters than they
  // hold.
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> files = {
      {"object table full", around(kWCreateBrush, WBrush(kRedRef))},
      {"selected slot beyond the table", around(kWSelect, Bytes().U16(1))},
      {"deleted slot beyond the table", around(kWDelete, Bytes().U16(5))},
      {"fields beyond the record", around(kWRectangle, Bytes().I16(0))},
      {"more points than the record holds", around(kWPolygon, Bytes().U16(1000).I16(0).I16(0))},
      {"text longer than its record", around(kWTextOut, Bytes().U16(200).U8('a').U8(0).I16(0).I16(0))},
  };
  for (const auto& [what, file] : files) {
    SCOPED_TRACE(what);
    // The square has to stay blue: a skipped record may neither change the selected brush nor stop
    // the records after it.
    EXPECT_EQ(Played(file, {100, 100}, {0, 0, 100, 100}), expected);
  }
}
