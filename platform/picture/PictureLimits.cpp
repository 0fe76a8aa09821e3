/*
 * Allocates images and turns a failed allocation into an exception, so callers do not get a null
 * image.
 */
#include "platform/picture/PictureLimits.h"

#include "platform/system/Exceptions.h"

namespace picture {

QImage AllocateImage(int width, int height, QImage::Format format) {
  QImage image(width, height, format);
  // Qt reports a failed allocation as a null image instead of throwing.
  if (image.isNull()) {
    throw EOutOfResources(Format(u"Not enough memory for a picture of %s x %s pixels",
                                 {gbk::Utf8ToUtf16(std::to_string(width)),
                                  gbk::Utf8ToUtf16(std::to_string(height))}));
  }
  return image;
}

}  // namespace picture
