// JPEG files: the header read, then (for pictures of a decodable size) the pixels decoded and
// drawn, on a display of 32 bits or (when the first byte is odd) of 8 bits a pixel.
#include "platform/picture/JpegImage.h"
#include "platform/system/Exceptions.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TScreenMetrics screen = Application->Screen();
  screen.Depth = size > 0 && (data[size - 1] & 1) ? 8 : 32;
  Application->SetScreen(screen);
  try {
    TJPEGImage jpeg(std::vector<uint8_t>(data, data + size));
    if (int64_t{jpeg.Width()} * jpeg.Height() > fuzz::kMaxDecodedPixels) return 0;
    QImage target = fuzz::Target();
    jpeg.Draw(target, QRect(2, 2, 50, 70));
    if (jpeg.Pixels().size() != QSize(jpeg.Width(), jpeg.Height())) std::abort();
  } catch (const Exception&) {
  }
  return 0;
}
