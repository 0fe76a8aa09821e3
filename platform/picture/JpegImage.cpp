/*
 * Keeps a JPEG file's bytes and turns them into pixels on demand. The constructor fixes the size
 * and colour flags from the header; the first call of Pixels runs Decode and stores its image or
 * its exception in mutable members. Draw goes through Pixels, so it can trigger the decoding and
 * can throw.
 */
#include "platform/picture/JpegImage.h"

#include "platform/picture/JpegCodec.h"
#include "platform/picture/PictureLimits.h"
#include "platform/picture/StretchDraw.h"
#include "platform/system/Application.h"

TJPEGImage::TJPEGImage(std::vector<uint8_t> file) : file_(std::move(file)) {
  picture::jpeg::HeaderInfo info;
  if (int code = picture::jpeg::ReadHeader(file_.data(), file_.size(), &info)) picture::ThrowJpegError(code);
  // Refused before any pixel buffer exists, with libjpeg's own code for an image that is too big.
  if (!picture::PictureSizeAllowed(info.width, info.height)) {
    picture::ThrowJpegError(picture::jpeg::TooBigCode());
  }
  width_ = info.width;
  height_ = info.height;
  grayscale_ = info.grayscale;
  progressive_ = info.progressive;
  cmyk_ = info.cmyk;
}

const QImage& TJPEGImage::Pixels() const {
  if (!pixels_.isNull()) return pixels_;
  if (failure_) std::rethrow_exception(failure_);
  try {
    pixels_ = Decode();
  } catch (...) {
    failure_ = std::current_exception();
    throw;
  }
  return pixels_;
}

QImage TJPEGImage::Decode() const {
  const bool lowDepth = Application && Application->Screen().Depth <= 8;
  picture::jpeg::DecodeTarget target;
  target.width = width_;
  target.height = height_;
  // CMYK is left out because the codec does not quantize it and rejects a target that asks for it.
  target.quantize = (grayscale_ || lowDepth) && !cmyk_;
  QImage image = picture::AllocateImage(width_, height_, target.quantize ? QImage::Format_Indexed8
                                                                         : QImage::Format_RGB888);
  // Allocated here, not in the codec, because a longjmp there would skip the vector's destructor.
  std::vector<uint8_t> scratch(cmyk_ ? static_cast<size_t>(width_) * 4 : 0);
  target.pixels = image.bits();
  // Qt pads rows to 4 bytes: 5 RGB888 pixels take 16 bytes, not 15.
  target.stride = image.bytesPerLine();
  target.scratch = cmyk_ ? scratch.data() : nullptr;
  if (int code = picture::jpeg::Decode(file_.data(), file_.size(), &target)) picture::ThrowJpegError(code);
  if (target.quantize) {
    QList<QRgb> colors;
    for (int i = 0; i < target.paletteSize; ++i) {
      colors.push_back(qRgb(target.palette[i][0], target.palette[i][1], target.palette[i][2]));
    }
    image.setColorTable(colors);
  }
  return image;
}

void TJPEGImage::Draw(QImage& target, const QRect& dest) const { picture::DrawStretched(target, dest, Pixels()); }
