#pragma once
// An image control: holds a picture, or a drawing surface created at the control's size on the
// first request for its canvas (never resized afterwards, discarded when the picture is
// emptied), shown unstretched from the top-left unless Stretch is set; with Transparent set,
// surface pixels of exactly white show what lies below. Mouse press, move and release come in
// the control's own pixels.
#include <functional>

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
  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }
  // Empties the picture and discards the drawing surface.
  void ClearPicture();
  // The drawing surface's canvas; created on first use at the control's size at that moment.
  TCanvas& Canvas();
  bool HasSurface() const;
  bool Stretch = false;
  bool Transparent = false;
  TPopupMenu* PopupMenu = nullptr;
  void Repaint();

  std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseDown;
  std::function<void(TShiftState, int x, int y)> OnMouseMove;
  std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseUp;
  std::function<void()> OnClick;

 private:
  TPicture picture_;
  class Surface;  // the bitmap behind Canvas(); defined in Image.cpp
  std::unique_ptr<Surface> surface_;
};
