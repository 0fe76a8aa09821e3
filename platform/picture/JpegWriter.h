#pragma once
// Writes pictures as JPEG files through libjpeg.
#include <QImage>

#include <string>

class TBitmap;
class TCanvas;

// Writes `image` to `path` (UTF-8) as a JPEG: a 24-bit copy of the pixels, three RGB components,
// the library's defaults with quality 100, the floating-point DCT, baseline, one scan. The file
// is written beside the target and renamed over it. Throws EFCreateError "Cannot create file %s"
// when it cannot be written (also for an empty image) and EJPEG "JPEG error #%d" when libjpeg
// fails; the previous file then stays as it was.
void SaveJpegToFile(const QImage& image, const std::string& path);
void SaveJpegToFile(const TBitmap& bitmap, const std::string& path);
// The pixels a canvas draws on (an image control's picture); a canvas without any is empty.
void SaveJpegToFile(const TCanvas& canvas, const std::string& path);
