/*
 * Shows a picture with an optional drawing surface painted over it, and turns Qt mouse events into
 * the control's handlers. The picture is drawn into a cache that holds just the visible part,
 * while the surface is made by the first call of Canvas() and painted straight from its bitmap.
 * Repaint drops the cache; drawing on the canvas only asks for an update. Handlers run through
 * Fire, and a left press holds a capture until its release.
 */
#include "platform/controls/Image.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PixelOps.h"
#include "platform/system/Application.h"
#include "platform/system/Exceptions.h"

class TImage::Surface {
 public:
  TBitmap bitmap;
};

class TImage::View : public QWidget {
 public:
  View() {
    setMouseTracking(true);
    // Right presses and releases come to the mouse handlers; no context-menu event is sent.
    setContextMenuPolicy(Qt::PreventContextMenu);
  }

  TImage* owner = nullptr;

  void InvalidatePictureCache() { pictureCacheValid_ = false; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void PaintPicture(QPainter& p);
  void PaintSurface(QPainter& p, const QRect& exposed);
  // A left release that never arrived (the grab was taken away): end the capture now.
  void EndLostCapture(const QMouseEvent* event);

  QImage pictureCache_;  // the part of the drawn picture at cachedArea_ (control pixels)
  // failedArea_ is the part whose drawing last threw. It is not tried again while the picture,
  // size and stretching stay the same and the cache is not invalidated.
  QRect cachedArea_, failedArea_;
  uint64_t reportedGeneration_ = 0;  // the picture whose failure was last reported
  bool pictureCacheValid_ = false;
  uint64_t cachedGeneration_ = 0;
  QSize cachedSize_;
  bool cachedStretch_ = false;
};

namespace {

void Fire(const std::function<void()>& handler) {
  if (Application) {
    Application->Dispatch(handler);
  } else {
    // With no Application the handler runs directly, and whatever it throws goes on to the caller.
    handler();
  }
}

bool ToButton(Qt::MouseButton b, TMouseButton& out) {
  switch (b) {
    case Qt::LeftButton: out = TMouseButton::Left; return true;
    case Qt::RightButton: out = TMouseButton::Right; return true;
    case Qt::MiddleButton: out = TMouseButton::Middle; return true;
    default: return false;
  }
}

TShiftState ShiftOf(const QMouseEvent* e) {
  TShiftState s;
  s.Shift = e->modifiers() & Qt::ShiftModifier;
  s.Ctrl = e->modifiers() & Qt::ControlModifier;
  s.Alt = e->modifiers() & Qt::AltModifier;
  // On a release, buttons() no longer holds the released button, so its flag is already off.
  s.LeftButton = e->buttons() & Qt::LeftButton;
  s.RightButton = e->buttons() & Qt::RightButton;
  s.MiddleButton = e->buttons() & Qt::MiddleButton;
  return s;
}

// Rounds down, not towards zero: -0.5 becomes -1, outside the control, where a plain cast would
// give 0, inside it.
int PixelX(const QMouseEvent* e) { return static_cast<int>(std::floor(e->position().x())); }
int PixelY(const QMouseEvent* e) { return static_cast<int>(std::floor(e->position().y())); }

// A 32-bit copy of part of a 24-bit surface in which exactly white pixels are fully transparent.
QImage KeyedCopy(const QImage& surface, const QRect& area) {
  QImage out(area.size(), QImage::Format_ARGB32);
  if (out.isNull()) return out;
  for (int row = 0; row < area.height(); ++row) {
    const uint8_t* src = surface.constScanLine(area.top() + row) + area.left() * 3;
    auto* dst = reinterpret_cast<uint32_t*>(out.scanLine(row));
    for (int col = 0; col < area.width(); ++col, src += 3) {
      const bool white = src[0] == 0xFF && src[1] == 0xFF && src[2] == 0xFF;
      // Source bytes 0x10, 0x20, 0x30 give 0xFF302010. A pixel of 0xFF, 0xFF, 0xFE is not exactly
      // white and stays opaque.
      dst[col] = white ? 0u : 0xFF000000u | (uint32_t{src[2]} << 16) | (uint32_t{src[1]} << 8) | src[0];
    }
  }
  return out;
}

}  // namespace

void TImage::View::paintEvent(QPaintEvent* event) {
  if (!owner) return;
  QPainter p(this);
  // The picture goes first, so that the surface lies over it.
  if (!owner->picture_.Empty()) PaintPicture(p);
  if (owner->surface_) PaintSurface(p, event->rect());
}

void TImage::View::PaintPicture(QPainter& p) {
  const TPicture& picture = owner->picture_;
  const QSize size = owner->Stretch ? this->size() : QSize(picture.Width(), picture.Height());
  // Only the part that shows is drawn and kept: the picture within the control and within the
  // parent, which clips it. Memory and drawing time follow the preview, not the picture's size.
  QRect visible = QRect(QPoint(0, 0), size).intersected(rect());
  // The parent's rectangle in control pixels. For a control at x = -500 in a parent 800 wide it
  // spans 500 to 1299, so of a picture and control 1000 wide just the columns 500 to 999 are kept.
  if (const QWidget* parent = parentWidget()) visible = visible.intersected(parent->rect().translated(-pos()));
  const bool sameDrawing = pictureCacheValid_ && cachedGeneration_ == picture.Generation() && cachedSize_ == size &&
                           cachedStretch_ == owner->Stretch;
  // A drag inside the kept part draws nothing again; nor does a part that just failed.
  if (!sameDrawing || !(cachedArea_.contains(visible) || failedArea_ == visible)) {
    // Released before the new image is allocated, so that both are not held at once.
    pictureCache_ = QImage();
    cachedArea_ = failedArea_ = QRect();
    if (!visible.isEmpty()) {
      try {
        QImage cache(visible.size(), QImage::Format_ARGB32_Premultiplied);
        if (cache.isNull()) {
          throw EOutOfResources(Format(u"Not enough memory to show a picture of %s x %s pixels",
                                       {gbk::Utf8ToUtf16(std::to_string(visible.width())),
                                        gbk::Utf8ToUtf16(std::to_string(visible.height()))}));
        }
        cache.fill(Qt::transparent);
        // The target starts at minus the visible corner: with visible at x = 500, the picture's
        // column 500 lands in column 0 of the cache.
        picture.Graphic()->Draw(cache, QRect(-visible.topLeft(), size));
        pictureCache_ = std::move(cache);
        // Set once the drawing has succeeded; after a throw the cache stays null and no half-drawn
        // picture is shown.
        cachedArea_ = visible;
      } catch (...) {
        failedArea_ = visible;
        // Reported once for each picture, after the paint: no message box inside a paint event.
        if (reportedGeneration_ != picture.Generation()) {
          reportedGeneration_ = picture.Generation();
          // The exception is captured because the catch block has ended by the time the call runs.
          // The call is queued on the view, so it is dropped if the view goes first.
          QMetaObject::invokeMethod(
              this, [failure = std::current_exception()] { Fire([&] { std::rethrow_exception(failure); }); },
              Qt::QueuedConnection);
        }
      }
    }
    // Set after a failure too: together with the values below it keeps failedArea_ from being
    // tried at every paint.
    pictureCacheValid_ = true;
    cachedGeneration_ = picture.Generation();
    cachedSize_ = size;
    cachedStretch_ = owner->Stretch;
  }
  // The cache may cover more than what shows now: kept from x = 500 and visible from 520, it is
  // read from its column 20.
  if (!pictureCache_.isNull()) p.drawImage(visible.topLeft(), pictureCache_, visible.translated(-cachedArea_.topLeft()));
}

void TImage::View::PaintSurface(QPainter& p, const QRect& exposed) {
  const TBitmap& bitmap = owner->surface_->bitmap;
  const QImage& surface = bitmap.Image();
  if (surface.isNull()) return;
  // A surface that keeps its coverage blends its smoothed edges with what lies below.
  const auto seeThrough = [&](const QRect& area) {
    return bitmap.KeepsCoverage() ? pixels::PremultipliedCopy(surface, bitmap.Coverage(), area) : KeyedCopy(surface, area);
  };
  // Stretched, the whole surface is scaled over the control at each paint; otherwise only the
  // exposed part is copied.
  if (owner->Stretch) {
    const QImage shown = owner->Transparent ? seeThrough(surface.rect()) : surface;
    p.drawImage(rect(), shown);
    return;
  }
  const QRect area = exposed.intersected(surface.rect()).intersected(rect());
  if (area.isEmpty()) return;
  if (owner->Transparent) {
    p.drawImage(area.topLeft(), seeThrough(area));
  } else {
    p.drawImage(area.topLeft(), surface, area);
  }
}

void TImage::View::EndLostCapture(const QMouseEvent* event) {
  // A capture still on while the event shows the left button up means the release was missed. Both
  // callers have checked owner before this.
  if (!owner->leftCaptured_ || (event->buttons() & Qt::LeftButton)) return;
  owner->leftCaptured_ = false;
  const TShiftState shift = ShiftOf(event);
  const int x = PixelX(event), y = PixelY(event);
  TImage* image = owner;
  Fire([&] {
    if (image->OnMouseUp) image->OnMouseUp(TMouseButton::Left, shift, x, y);
  });
}

void TImage::View::mousePressEvent(QMouseEvent* event) {
  TMouseButton button;
  if (!owner || !owner->Enabled() || !ToButton(event->button(), button)) {
    // An ignored press is offered to the parent widget by Qt.
    event->ignore();
    return;
  }
  event->accept();
  EndLostCapture(event);
  if (button == TMouseButton::Left) owner->leftCaptured_ = true;
  const TShiftState shift = ShiftOf(event);
  const int x = PixelX(event), y = PixelY(event);
  TImage* image = owner;
  Fire([&] {
    if (image->OnMouseDown) image->OnMouseDown(button, shift, x, y);
  });
}

void TImage::View::mouseMoveEvent(QMouseEvent* event) {
  if (!owner) return;
  event->accept();
  // Must come before the test below, or a move outside the control would still count as part of a
  // drag that has ended.
  EndLostCapture(event);
  const int x = PixelX(event), y = PixelY(event);
  const bool over = rect().contains(x, y);
  // Qt also sends moves from outside while another button is held; only a left capture lets those
  // through.
  if (!over && !owner->leftCaptured_) return;
  const TShiftState shift = ShiftOf(event);
  TImage* image = owner;
  Fire([&] {
    if (image->OnMouseMove) image->OnMouseMove(shift, x, y);
  });
}

void TImage::View::mouseReleaseEvent(QMouseEvent* event) {
  TMouseButton button;
  if (!owner || !ToButton(event->button(), button)) return;
  event->accept();
  const int x = PixelX(event), y = PixelY(event);
  const bool over = rect().contains(x, y);
  const TShiftState shift = ShiftOf(event);
  TImage* image = owner;
  if (button == TMouseButton::Left) {
    if (!owner->leftCaptured_) return;  // the press went elsewhere
    // Cleared before the handlers run, so that events arriving while they run do not end the
    // capture a second time.
    owner->leftCaptured_ = false;
    // OnClick comes before OnMouseUp. Dragging off the control and letting go there gives
    // OnMouseUp alone.
    if (over) {
      Fire([&] {
        if (image->OnClick) image->OnClick();
      });
    }
    Fire([&] {
      if (image->OnMouseUp) image->OnMouseUp(button, shift, x, y);
    });
    return;
  }
  // Right and middle presses take no capture of their own, so their release outside is reported
  // only during a left capture.
  if (!over && !owner->leftCaptured_) return;
  Fire([&] {
    if (image->OnMouseUp) image->OnMouseUp(button, shift, x, y);
  });
  if (button == TMouseButton::Right && over) {
    // The popup handler gets screen coordinates, unlike the mouse handlers, which get control
    // pixels.
    const QPoint global = event->globalPosition().toPoint();
    Fire([&] {
      if (image->OnContextPopup) image->OnContextPopup(global.x(), global.y());
    });
  }
}

TImage::TImage(TWinControl* parent) : TControl(parent, new View), view_(static_cast<View*>(Widget())) {
  view_->owner = this;
  picture_.OnChange = [this] { Repaint(); };
}

TImage::~TImage() {
  // The view's event handlers do nothing once owner is null.
  if (Widget()) view_->owner = nullptr;
}

void TImage::ClearPicture() {
  // A canvas reference handed out earlier is dead after this; the next Canvas() call makes a new
  // surface at the size the control has then.
  surface_.reset();
  picture_.Clear();  // repaints
}

TCanvas& TImage::Canvas() {
  if (!surface_) {
    auto surface = std::make_unique<Surface>();
    // Transparent is read for this only here. Turned on later, it finds a surface without
    // coverage, and painting makes exactly white pixels transparent instead.
    if (Transparent) surface->bitmap.KeepCoverage();
    // The size is taken once, with a negative one counting as 0; resizing the control later leaves
    // the surface as it is.
    surface->bitmap.SetSize(std::max(Width(), 0), std::max(Height(), 0));
    TCanvas& canvas = surface->bitmap.Canvas();
    canvas.OnChange = [this] {
      if (Widget()) Widget()->update();
    };
    // Stored last, so that a throw during the set-up leaves no surface and the next call starts
    // afresh.
    surface_ = std::move(surface);
  }
  return surface_->bitmap.Canvas();
}

bool TImage::HasSurface() const { return surface_ != nullptr; }

void TImage::Repaint() {
  if (!Widget()) return;
  // Forces a new drawing even when the picture's generation and size are unchanged, and gives a
  // failed part another try.
  view_->InvalidatePictureCache();
  Widget()->update();
}
