// The preview: fitting it to the wallpaper's aspect, the wallpaper size, centring, dragging and
// the background colour.
#include <algorithm>

#include "app/Mainwin.h"
#include "dialogs/sizewin.h"
#include "platform/system/ScaledMath.h"

// Fits the preview by comparing aspects through cross-multiplication, in 64 bits and without
// rounding. For 1024 by 768 in a panel of 583 by 407, 447744 is at least 416768, so the height
// decides: it becomes 397, FScale about 0.517, the width 529 and Left 27.
void TPreWin::ShowPanelResize() {
  const int sw = ShowPanel->Width();
  const int sh = ShowPanel->Height();
  const int64_t w = FWallpaperWidth;
  const int64_t h = FWallpaperHeight;
  if (w <= 0 || h <= 0) return;  // no wallpaper size yet
  // The fitted side keeps at least one pixel, so that the scale stays a usable divisor.
  if (static_cast<int64_t>(sw) * h >= w * sh) {
    PreViewPanel->SetHeight(std::max(sh - 10, 1));
    FScale = scaled::Quotient(PreViewPanel->Height(), h);
    PreViewPanel->SetWidth(scaled::Mul(w, FScale));
    PreViewPanel->SetTop(5);
    PreViewPanel->SetLeft((sw - PreViewPanel->Width()) / 2);
  } else {
    PreViewPanel->SetWidth(std::max(sw - 10, 1));
    FScale = scaled::Quotient(PreViewPanel->Width(), w);
    PreViewPanel->SetHeight(scaled::Mul(h, FScale));
    PreViewPanel->SetLeft(5);
    PreViewPanel->SetTop((sh - PreViewPanel->Height()) / 2);
  }
}

// A picture 800 wide at a scale of 0.5 and a zoom of 0.5 is shown 200 wide.
void TPreWin::SizeFrontImage() {
  const TPicture& picture = FrontImage->Picture();
  FrontImage->SetHeight(scaled::Mul(picture.Height(), FScale, FZoom));
  FrontImage->SetWidth(scaled::Mul(picture.Width(), FScale, FZoom));
}

void TPreWin::PreViewPanelResize() {
  SizeFrontImage();
  RefreshTextExecute();
}

bool UpdatePreview() {
  PreWin->ShowPanelResize();
  // Called directly because the panel may keep its size while FScale changes: going from 1024 by
  // 768 to 800 by 600 leaves 397 high but raises the scale from 0.517 to 0.662.
  PreWin->PreViewPanelResize();
  PreWin->RefreshTextExecute();
  return true;
}

void TPreWin::SetWallpaperSize(int width, int height) {
  // Both fields must be set before UpdatePreview, which reads them through the global PreWin; that
  // pointer has to be valid by then.
  FWallpaperWidth = width;
  FWallpaperHeight = height;
  UpdatePreview();
}

void TPreWin::mnuLargeClick() {
  SetWallpaperSize(1024, 768);
  mnuLarge->SetChecked(true);
}

void TPreWin::mnuMidClick() {
  SetWallpaperSize(800, 600);
  mnuMid->SetChecked(true);
}

void TPreWin::mnuLittleClick() {
  SetWallpaperSize(640, 480);
  mnuLittle->SetChecked(true);
}

void TPreWin::CustomScreenSizeMnuClick() { SizeInputForm->ShowModal(); }

// An image larger than the panel gets a negative position and overhangs equally on both sides.
void TPreWin::ImgVCenterExecute() { FrontImage->SetLeft((PreViewPanel->Width() - FrontImage->Width()) / 2); }
void TPreWin::ImgHCenterExecute() { FrontImage->SetTop((PreViewPanel->Height() - FrontImage->Height()) / 2); }
void TPreWin::TextVCenterExecute() { TextImage->SetLeft((PreViewPanel->Width() - TextImage->Width()) / 2); }
void TPreWin::TextHCenterExecute() { TextImage->SetTop((PreViewPanel->Height() - TextImage->Height()) / 2); }

namespace {

bool AnyButtonHeld(const TShiftState& s) { return s.LeftButton || s.RightButton || s.MiddleButton; }

// One drag step; a move with no button held means the release went elsewhere: the drag ends.
void DragStep(TImage& image, bool& dragging, int dragX, int dragY, TShiftState shift, int x, int y) {
  if (!dragging) return;
  if (!AnyButtonHeld(shift)) {
    dragging = false;
    return;
  }
  // The mouse position is relative to the image, so the grab point stays fixed during the drag:
  // grabbed at 10 and now at 14, an image at 50 moves to 54 and is under the pointer again.
  image.SetLeft(image.Left() + x - dragX);
  image.SetTop(image.Top() + y - dragY);
}

}  // namespace

void TPreWin::FrontImageMouseDown(TMouseButton, TShiftState, int x, int y) {
  // Both images share this grab point; separate flags tell which one is being dragged.
  FDragX = x;
  FDragY = y;
  FFrontDragging = true;
}

void TPreWin::FrontImageMouseMove(TShiftState shift, int x, int y) {
  DragStep(*FrontImage, FFrontDragging, FDragX, FDragY, shift, x, y);
}

void TPreWin::FrontImageMouseUp(TMouseButton, TShiftState, int, int) { FFrontDragging = false; }

void TPreWin::TextImageMouseDown(TMouseButton, TShiftState, int x, int y) {
  FDragX = x;
  FDragY = y;
  FTextDragging = true;
}

void TPreWin::TextImageMouseMove(TShiftState shift, int x, int y) {
  DragStep(*TextImage, FTextDragging, FDragX, FDragY, shift, x, y);
}

void TPreWin::TextImageMouseUp(TMouseButton, TShiftState, int, int) { FTextDragging = false; }

void TPreWin::BgColorPanelClick() {
  // Presetting the present colour means that a dialog closed without a choice writes the same
  // colour back.
  ColorDialog1->Color = BgColorPanel->Color();
  ColorDialog1->Execute();
  PreViewPanel->SetColor(ColorDialog1->Color);
  BgColorPanel->SetColor(ColorDialog1->Color);
  // The surround is black, but turns grey for a black background so that the preview's edge stays
  // visible.
  ShowPanel->SetColor(ColorDialog1->Color == 0 ? 0x666666 : 0);
}
