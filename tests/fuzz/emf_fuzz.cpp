// Enhanced metafiles: read, then played.
#include "tests/fuzz/MetafileFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Reading and playing are left to the shared helper, which gets the bytes unchanged.
  fuzz::PlayMetafile(data, size, true);
  return 0;
}
