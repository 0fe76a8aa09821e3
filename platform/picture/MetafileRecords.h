#pragma once
// Pieces both metafile readers share: colours, bitmaps inside records, the limit on the
// pixels those bitmaps may take, and the text of 8-bit strings.
#include <QImage>
#include <QString>

#include <cstdint>
#include <span>

#include "platform/picture/ByteReader.h"

namespace picture::meta {

inline QRgb FromColorRef(uint32_t c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Bitmaps inside one metafile may hold 2^26 pixels in all (256 MiB decoded).
class PixelBudget {
 public:
  void Spend(int64_t pixels) {
    if (pixels > left_) throw BadData{};
    left_ -= pixels;
  }

 private:
  int64_t left_ = int64_t{1} << 26;
};

// A device-independent bitmap held in a record: its header at `headerOffset`, its rows at
// `bitsOffset` (at most `bitsSize` bytes). Run-length rows are not accepted here.
struct RecordDib {
  QImage image;
  bool bottomUp = false;  // rows stored from the bottom: source rectangles count from there
};
RecordDib ReadRecordDib(std::span<const uint8_t> record, uint64_t headerOffset, uint64_t bitsOffset,
                        uint64_t bitsSize, PixelBudget& budget);
// A source rectangle given in the bitmap's own coordinates, as a rectangle of the decoded image.
inline QRectF SourceRect(const RecordDib& dib, double x, double y, double w, double h) {
  return QRectF(x, dib.bottomUp ? dib.image.height() - y - h : y, w, h);
}
// The end of a record's bitmap header with its colour table (where a Windows metafile's rows start).
uint64_t RecordDibHeaderEnd(std::span<const uint8_t> record, uint64_t headerOffset);

// An 8-bit string in the character set of a font: GBK for the Chinese and the default sets,
// Latin-1 otherwise.
QString DecodeAnsiText(std::span<const uint8_t> bytes, int charset);

}  // namespace picture::meta
