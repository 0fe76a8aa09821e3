#pragma once
// A picture of one kind (bitmap, JPEG, icon, metafile): its size and how it draws itself.
#include <QImage>
#include <QRect>

class TGraphic {
 public:
  virtual ~TGraphic() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Draws into `target` within `dest` (stretched, or at its own size for an icon), clipped to
  // the target. A picture that cannot be drawn throws.
  virtual void Draw(QImage& target, const QRect& dest) const = 0;
};
