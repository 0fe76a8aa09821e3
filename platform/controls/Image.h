#pragma once
// An image control: holds a picture, or a drawing surface created at the control's size on the
// first request for its canvas (never resized afterwards, discarded when the picture is
// emptied), shown unstretched from the top-left unless Stretch is set; with Transparent set,
// surface pixels of exactly white show what lies below (the whole rectangle still takes the
// mouse). Mouse press, move and release come in the control's own pixels, each through the
// dispatcher; moves come with or without a button held. A left press captures the mouse: moves
// and the release come to this image wherever the pointer is until the release. After a press of
// another button, moves and the release come only while the pointer is over the image, and a
// right release over it asks for the pop-up menu. A disabled image takes no press.
#include <functional>
#include <memory>

#include "platform/controls/Control.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"

enum class TMouseButton { Left, Right, Middle };
struct TShiftState {
  bool Shift = false, Ctrl = false, Alt = false, LeftButton = false, RightButton = false, MiddleButton = false;
};

class TPopupMenu;

class TImage : public TControl {
 public:
  explicit TImage(TWinControl* parent);
  ~TImage() override;
  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }
  // Empties the picture and discards the drawing surface.
  void ClearPicture();
  // The drawing surface's canvas; created on first use at the control's size at that moment (a
  // zero or negative extent gives an empty surface that still measures text).
  TCanvas& Canvas();
  bool HasSurface() const;
  bool Stretch = false;
  // Set before the first canvas request, a transparent surface also keeps the coverage of what is
  // drawn on its white ground, and its smoothed edges blend with what lies below.
  bool Transparent = false;
  TPopupMenu* PopupMenu = nullptr;
  // Shows the picture and the surface again; call it after changing the picture's graphic in place.
  void Repaint();

  std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseDown;
  std::function<void(TShiftState, int x, int y)> OnMouseMove;
  std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseUp;
  std::function<void()> OnClick;  // a left press and release, the release over the image
  // A right release over the image: the pop-up menu's place on the screen.
  std::function<void(int screenX, int screenY)> OnContextPopup;

 private:
  class Surface;  // the bitmap behind Canvas(); defined in Image.cpp
  class View;     // the Qt widget; defined in Image.cpp
  TPicture picture_;
  std::unique_ptr<Surface> surface_;
  View* view_;  // owned through TControl
  bool leftCaptured_ = false;
};
