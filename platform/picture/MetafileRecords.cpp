/*
 * Decodes the bitmaps and 8-bit strings held inside metafile records. Bitmaps that break the
 * limits throw BadData.
 */
#include "platform/picture/MetafileRecords.h"

#include "platform/picture/DibDecoder.h"
#include "platform/strings/Gbk.h"

namespace picture::meta {

RecordDib ReadRecordDib(std::span<const uint8_t> record, uint64_t headerOffset, uint64_t bitsOffset,
                        uint64_t bitsSize, PixelBudget& budget) {
  const DibHeader header = ReadDibHeader(record, headerOffset, false);
  // The size check and the budget come before decoding, so an oversized bitmap is refused before
  // its pixels are decoded. The pixel count is multiplied in 64 bits, as 65536 by 65536 would
  // overflow an int.
  if (header.IsRle() || DibPixelBytes(header) > bitsSize) throw BadData{};
  budget.Spend(static_cast<int64_t>(header.width) * header.height);
  return {DecodeDibImage(header, record, bitsOffset, false), !header.topDown};
}

uint64_t RecordDibHeaderEnd(std::span<const uint8_t> record, uint64_t headerOffset) {
  return ReadDibHeader(record, headerOffset, false).end;
}

QString DecodeAnsiText(std::span<const uint8_t> bytes, int charset) {
  constexpr int kDefaultCharset = 1, kGb2312Charset = 134;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (charset == kDefaultCharset || charset == kGb2312Charset) {
    const WideString wide = gbk::ToUtf16(text);
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
  }
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace picture::meta
