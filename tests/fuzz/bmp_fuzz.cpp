// BMP files: read into a bitmap, then drawn stretched.
#include "platform/graphics/Bitmap.h"
#include "platform/picture/BmpReader.h"
#include "platform/picture/DibDecoder.h"
#include "platform/system/Exceptions.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  try {
    // The header is read first so that the size is known before the readers below decode any
    // pixels. The int64_t keeps the product from overflowing int.
    const picture::DibHeader header = picture::ReadDibHeader(file, 14, false);
    if (int64_t{header.width} * header.height > fuzz::kMaxDecodedPixels) return 0;
  } catch (const picture::BadData&) {
  }
  // A header refused above still comes here, so both readers meet broken files too.
  try {
    const auto bitmap = picture::ReadBitmap(file);
    const QImage image = picture::DecodeBmp(file);
    // Both readers must agree on the size.
    if (image.size() != bitmap->Image().size()) std::abort();
    QImage target = fuzz::Target();
    bitmap->Draw(target, QRect(-5, 3, 150, 40));
  } catch (const Exception&) {
  }
  return 0;
}
