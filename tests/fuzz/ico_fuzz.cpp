// ICO files: the icon read, then drawn at its own size through its mask.
#include "platform/picture/IconImage.h"
#include "platform/system/Exceptions.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    TIcon icon(std::span<const uint8_t>(data, size));
    QImage target = fuzz::Target();
    icon.Draw(target, QRect(3, -2, 10, 10));
  } catch (const Exception&) {
  }
  return 0;
}
