#pragma once
// Writes pictures as uncompressed BMP files.
#include <QImage>

#include <string>

class TBitmap;
class TCanvas;

// Writes `image` to `path` (UTF-8) as an uncompressed BMP, rows from the bottom, each padded to
// 4 bytes. `bitsPerPixel` is the display's depth: 32 gives 32 bits a pixel (B G R 0), 16 gives
// 16 bits (5-6-5 bit fields), anything else 24 bits (B G R). The file is written beside the
// target and renamed over it. Throws EFCreateError "Cannot create file %s" (also for an empty
// image); the previous file then stays as it was.
void SaveBitmapToFile(const QImage& image, const std::string& path, int bitsPerPixel);
void SaveBitmapToFile(const TBitmap& bitmap, const std::string& path, int bitsPerPixel);
// The pixels a canvas draws on (an image control's picture); a canvas without any is empty.
void SaveBitmapToFile(const TCanvas& canvas, const std::string& path, int bitsPerPixel);
