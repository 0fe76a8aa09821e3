#pragma once
// Limits on the pixel sizes of pictures read from files, checked before any pixel is
// allocated: each side at most 32767 pixels (the most a painter can address) and at most
// 2^28 pixels in all (1 GiB at 4 bytes a pixel).
#include <QImage>

#include <cstdint>

namespace picture {

constexpr int64_t kMaxPictureSide = 32767;
constexpr int64_t kMaxPicturePixels = int64_t{1} << 28;

inline bool PictureSizeAllowed(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

// A new image of an allowed size; throws EOutOfResources when the memory cannot be had.
QImage AllocateImage(int width, int height, QImage::Format format);

}  // namespace picture
