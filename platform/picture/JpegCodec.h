#pragma once
// The calls into libjpeg. Its fatal errors leave through setjmp/longjmp, which must not cross
// any frame holding C++ objects: the functions here hold plain data only and return libjpeg's
// message number (0 on success); their callers turn that into an exception.
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace picture::jpeg {

struct HeaderInfo {
  int width = 0;
  int height = 0;
  bool grayscale = false;
  bool progressive = false;
  bool cmyk = false;  // four components, decoded to R G B through the scratch row
};

int ReadHeader(const uint8_t* data, size_t size, HeaderInfo* out);

struct DecodeTarget {
  uint8_t* pixels = nullptr;  // rows of `width` pixels, `stride` bytes apart
  ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;
  // false: 3 bytes a pixel, R G B. true: 1 byte a pixel, an index into `palette` (not for CMYK).
  bool quantize = false;
  uint8_t* scratch = nullptr;  // 4 x width bytes, for files in CMYK
  uint8_t palette[256][3] = {};
  int paletteSize = 0;
};

// Decodes the whole picture; the target's size must be the header's.
int Decode(const uint8_t* data, size_t size, DecodeTarget* target);

struct EncodeSource {
  int width = 0;
  int height = 0;
  // Fills one row of `width` R G B pixels; must not throw.
  void (*fillRow)(const void* context, int y, uint8_t* rgb) = nullptr;
  const void* context = nullptr;
  uint8_t* rowBuffer = nullptr;  // 3 x width bytes
  // When set, row y is read in place in the given layout instead of through fillRow.
  const uint8_t* (*rowPointer)(const void* context, int y) = nullptr;
  int layout = 0;  // 0 R G B, 1 B G R, 2 B G R X
};

// Writes a baseline, single-scan colour JPEG at quality 100 with the floating-point DCT.
int Encode(const EncodeSource* source, std::FILE* file);

// Messages that ask for more than a picture may have (side or pixel limit).
int TooBigCode();

}  // namespace picture::jpeg

namespace picture {
// Throws EJPEG "JPEG error #<code>".
[[noreturn]] void ThrowJpegError(int code);
}  // namespace picture
