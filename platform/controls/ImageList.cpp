/*
 * Loads pictures of one fixed size through QPixmap and hands them out as icons by position; a
 * failed Add throws before the list changes, so earlier positions stay valid.
 */
#include "platform/controls/ImageList.h"

#include <QPixmap>

#include "platform/system/Exceptions.h"

TImageList::TImageList(int width, int height) : width_(width), height_(height) {}

int TImageList::Add(const std::string& path) {
  const WideString name = gbk::Utf8ToUtf16(path);
  QPixmap pixmap;
  if (!pixmap.load(QString::fromStdString(path))) throw EInvalidGraphic(Format(u"Cannot load image %s", {name}));
  if (pixmap.width() != width_ || pixmap.height() != height_)
    throw EInvalidGraphic(Format(u"Invalid image size: %s", {name}));
  icons_.emplace_back(pixmap);
  // Count() already includes the new picture, so the first Add returns 0.
  return Count() - 1;
}

QIcon TImageList::Icon(int index) const {
  if (index < 0 || index >= Count()) return QIcon();
  return icons_[static_cast<size_t>(index)];
}
