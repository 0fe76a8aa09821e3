/*
 * Loads a picture, flattens it onto one background colour in a 24-bit image, then copies that row
 * by row into a new bitmap owned by the picture.
 */
#include "platform/graphics/ResourcePicture.h"

#include <QImage>
#include <QPainter>

#include <cstring>

#include "platform/graphics/Bitmap.h"
#include "platform/system/Exceptions.h"

void LoadResourcePicture(TPicture& picture, const std::string& resourcePath, TColor background) {
  const QImage source(QString::fromStdString(resourcePath));
  if (source.isNull()) throw EInvalidGraphic(u"Cannot load image " + gbk::Utf8ToUtf16(resourcePath));
  QImage flat(source.size(), QImage::Format_BGR888);
  flat.fill(ToQColor(background));
  {
    QPainter painter(&flat);
    painter.drawImage(0, 0, source);
  }
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(flat.width(), flat.height());
  for (int row = 0; row < flat.height(); ++row) {
    // Copies only the pixel bytes: Qt pads scan lines to four bytes, so 5 pixels fill 15 of 16.
    std::memcpy(bitmap->ScanLine(row), flat.constScanLine(row), static_cast<size_t>(flat.width()) * 3);
  }
  picture.SetGraphic(std::move(bitmap));
}
