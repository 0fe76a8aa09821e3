// The full-size composition and its saving as a JPEG or BMP file.
#include <algorithm>
#include <cctype>

#include "app/Mainwin.h"
#include "platform/picture/BmpWriter.h"
#include "platform/picture/JpegWriter.h"
#include "platform/system/Application.h"
#include "platform/system/ScaledMath.h"
#include "platform/system/WholeNumber.h"
#include "text/CanvasOut.h"

namespace {

// The end of the file name from its last "." on, lower-cased; a dot inside a folder name does
// not count.
std::string LowerExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // For "/pics.old/view" the last dot sits before the last slash, so the result is empty and
  // SaveImageExecute takes its BMP branch.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

}  // namespace

// Rebuilds the composition in TempImage at full wallpaper size, from the back to the front:
// background colour, picture, text. Positions come from the preview divided by FScale, so a
// picture at Left 100 with a scale of 0.5 lands at 200. FScale must therefore be set by
// ShowPanelResize first.
void TPreWin::DrawSaveBmpExecute() {
  TempImage->ClearPicture();
  TempImage->SetWidth(FWallpaperWidth);
  TempImage->SetHeight(FWallpaperHeight);
  TCanvas& canvas = TempImage->Canvas();
  ClearCanvas(canvas);
  canvas.Brush().Color = PreViewPanel->Color();
  canvas.FillRect(TRect{0, 0, FWallpaperWidth, FWallpaperHeight});

  const TPicture& picture = FrontImage->Picture();
  if (!picture.Empty()) {
    const int left = scaled::Div(FrontImage->Left(), FScale);
    const int top = scaled::Div(FrontImage->Top(), FScale);
    // The preview size is the picture times FScale and FZoom; with FScale divided out, FZoom alone
    // remains. The sum is formed in 64 bits so that the addition cannot overflow an int.
    const int right = static_cast<int>(static_cast<int64_t>(left) + scaled::Mul(picture.Width(), FZoom));
    const int bottom = static_cast<int>(static_cast<int64_t>(top) + scaled::Mul(picture.Height(), FZoom));
    canvas.StretchDraw(TRect{left, top, right, bottom}, *picture.Graphic());
  }

  ApplyTextFont(canvas.Font());
  // A clear brush keeps the text from painting filled boxes over the picture.
  canvas.Brush().Style = TBrushStyle::Clear;
  FLineBlank = StrToInt(LineBlankBox->Text());
  const int x = scaled::Div(TextImage->Left(), FScale);
  const int y = scaled::Div(TextImage->Top(), FScale);
  const std::vector<AnsiString> lines = MemoLines();
  if (HTextBtn->Down()) {
    canvas.Font().SetName("@" + canvas.Font().Name());
    DrawLinesV(canvas, x, y, lines, FLineBlank);
  } else {
    DrawLinesH(canvas, x, y, lines, FLineBlank);
  }
}

void TPreWin::SaveImageExecute() {
  if (!SavePictureDialog1->Execute()) return;
  // The composition is drawn after the dialog is confirmed, so a cancelled save leaves TempImage
  // as it was.
  DrawSaveBmpExecute();
  const std::string name = SavePictureDialog1->FileName;
  const std::string ext = LowerExtension(name);
  const TCanvas& composition = TempImage->Canvas();
  if (ext == ".jpg" || ext == ".jpeg") {
    SaveJpegToFile(composition, name);
  } else {
    SaveBitmapToFile(composition, name, Application->DisplayBitsPerPixel());
  }
}
