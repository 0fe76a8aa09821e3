// The preview text layer: the tool bar's settings turned into a font, the render, the
// pull-back into the preview, the owner-drawn font list and the text colour.
#include "app/Mainwin.h"
#include "platform/system/ScaledMath.h"
#include "platform/system/WholeNumber.h"
#include "text/CanvasOut.h"

// Turns the tool bar's font settings and the memo's lines into the text layer TextImage, placed
// within PreViewPanel. The edit and selection handlers end in RefreshTextExecute, which sets the
// canvas font through ApplyTextFont, scales it, sizes the image, draws the lines and finally has
// ResetTextExecute bring the layer back into view. ApplyTextFont reads the controls through the
// global PreWin, which must therefore be set before a render.
void ApplyTextFont(TFont& font) {
  font.SetName(PreWin->FontBox->Text());
  const AnsiString face = font.Name();
  // A leading '@' is dropped here because RefreshTextExecute puts one in front of the name itself
  // for vertical text; a listed '@' face would otherwise end up with two.
  if (!face.empty() && face[0] == '@') font.SetName(face.substr(1));
  font.SetColor(PreWin->FontColorPanel->Color());
  // Pure white is the text layer's transparent colour.
  if (font.Color() == 0xFFFFFF) font.SetColor(0xFFFFFE);
  font.SetSize(StrToInt(PreWin->FontSizeBox->Text()));
  TFontStyles style;
  style.Bold = PreWin->BoldBtn->Down();
  style.Italic = PreWin->ItalicBtn->Down();
  style.Underline = PreWin->UnderlineBtn->Down();
  font.SetStyle(style);
}

std::vector<AnsiString> TPreWin::MemoLines() const { return Memo1->Lines(); }

void TPreWin::RefreshTextExecute() {
  TCanvas& canvas = TextImage->Canvas();
  TFont& font = canvas.Font();
  ApplyTextFont(font);
  // ApplyTextFont has just set the size afresh from the box, so the scaling does not build up from
  // one render to the next.
  font.SetSize(scaled::Mul(font.Size(), FScale));
  FLineBlank = StrToInt(LineBlankBox->Text());
  const int spacing = scaled::Mul(FLineBlank, FScale);
  ClearCanvas(canvas);
  const std::vector<AnsiString> lines = MemoLines();
  if (HTextBtn->Down()) {
    font.SetName("@" + font.Name());
    SizeImageToTextV(*TextImage, lines, spacing);
    DrawLinesV(canvas, 0, 0, lines, spacing);
  } else {
    SizeImageToTextH(*TextImage, lines, spacing);
    DrawLinesH(canvas, 0, 0, lines, spacing);
  }
  TextImage->Repaint();
  ResetTextExecute();
}

void TPreWin::ResetTextExecute() {
  const int64_t pw = PreViewPanel->Width();
  const int64_t ph = PreViewPanel->Height();
  const int64_t width = TextImage->Width();
  const int64_t height = TextImage->Height();
  // Only an overhang at the right is corrected. With a panel 400 wide, a layer of width 100 at 350
  // moves to 400 - 100 - 6 = 294; one of width 395 is not below 390 and is pinned at 5. The limit
  // of 10 keeps the computed position from falling below 5.
  if (TextImage->Left() + width > pw) {
    TextImage->SetLeft(width < pw - 10 ? static_cast<int>(pw - width - 6) : 5);
  }
  if (TextImage->Top() + height > ph) {
    TextImage->SetTop(height < ph - 10 ? static_cast<int>(ph - height - 6) : 5);
  }
}

// Writes each name in the face it names. The state argument is ignored, so a selected row gets the
// same white ground and black text as the others.
void TPreWin::FontBoxDrawItem(TComboBox& control, int index, const TRect& rect, TOwnerDrawState, TCanvas& canvas) {
  const AnsiString name = control.ItemText(index);
  canvas.Font().SetName(name);
  canvas.Brush().Style = TBrushStyle::Solid;
  canvas.Brush().Color = clWhite;
  canvas.FillRect(rect);
  canvas.Font().SetColor(clBlack);
  canvas.TextOut(rect.Left + 2, rect.Top + 1, name);
}

void TPreWin::FontColorPanelClick() {
  ColorDialog1->Color = FontColorPanel->Color();
  ColorDialog1->Execute();
  FontColorPanel->SetColor(ColorDialog1->Color);
  RefreshTextExecute();
}

void TPreWin::Memo1Change() { RefreshTextExecute(); }
void TPreWin::Memo1Exit() { RefreshTextExecute(); }
void TPreWin::FontBoxSelect() { RefreshTextExecute(); }
void TPreWin::FontSizeBoxSelect() { RefreshTextExecute(); }
void TPreWin::LineBlankBoxSelect() { RefreshTextExecute(); }
