#include "text/CanvasOut.h"

#include <algorithm>
#include <cstring>

#include "platform/system/Exceptions.h"

namespace {

int32_t CheckedExtent(int64_t v) {
  if (v < INT32_MIN || v > INT32_MAX) throw ERangeError(u"The text block is too large to measure");
  return static_cast<int32_t>(v);
}

TextBlockSize Measure(TCanvas& canvas, const std::vector<AnsiString>& lines, int spacing) {
  const AnsiString empty;
  const AnsiString& longest = lines.empty() ? empty : lines[LongestLine(lines)];
  const int along = canvas.TextWidth(longest);
  const int h = canvas.TextHeight(lines.empty() ? empty : lines[0]);
  const int64_t n = static_cast<int64_t>(lines.size());
  return TextBlockSize{along, CheckedExtent(n * h + (n - 1) * spacing)};
}

}  // namespace

void ClearCanvas(TCanvas& canvas) {
  canvas.Brush().Color = clWhite;
  canvas.Brush().Style = TBrushStyle::Solid;
  canvas.FillRect(canvas.ClipRect());
}

int LongestLine(const std::vector<AnsiString>& lines) {
  size_t most = 0;
  int position = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() > most) {
      most = lines[i].size();
      position = static_cast<int>(i);
    }
  }
  return position;
}

TextBlockSize SizeImageToTextH(TImage& image, const std::vector<AnsiString>& lines, int spacing) {
  const TextBlockSize size = Measure(image.Canvas(), lines, spacing);
  image.SetBounds(image.Left(), image.Top(), size.Along, size.Across);
  return size;
}

TextBlockSize SizeImageToTextV(TImage& image, const std::vector<AnsiString>& lines, int spacing) {
  const TextBlockSize size = Measure(image.Canvas(), lines, spacing);
  image.SetBounds(image.Left(), image.Top(), size.Across, size.Along);
  return size;
}

TextBlockSize SizeBitmapToTextH(TBitmap& bitmap, const std::vector<AnsiString>& lines, int spacing) {
  const TextBlockSize size = Measure(bitmap.Canvas(), lines, spacing);
  bitmap.SetSize(size.Along, size.Across);
  return size;
}

void DrawLinesH(TCanvas& canvas, int x, int y, const std::vector<AnsiString>& lines, int spacing) {
  int64_t top = y;
  for (const AnsiString& line : lines) {
    if (top > INT32_MAX) break;  // below every target: nothing more can show
    canvas.TextOut(x, static_cast<int>(top), line);
    top += int64_t{canvas.TextHeight(line)} + spacing;
  }
}

void DrawLinesV(TCanvas& canvas, int x, int y, const std::vector<AnsiString>& lines, int spacing) {
  // Both keep their coverage, so that the glyphs' smoothed edges blend with the target.
  TBitmap source;
  TBitmap turned;
  source.KeepCoverage();
  turned.KeepCoverage();
  source.Canvas().Font() = canvas.Font();
  SizeBitmapToTextH(source, lines, spacing);
  DrawLinesH(source.Canvas(), 0, 0, lines, spacing);

  const int along = source.Width();
  const int across = source.Height();
  turned.SetSize(across, along);
  if (along > 0 && across > 0) {
    // Quarter turn clockwise: source (c, r) goes to (across - 1 - r, c), its coverage with it.
    // A band of source rows is turned at a time: the band's rows are read along, and each turned
    // row gets the band's pixels side by side, so neither side is walked across its lines.
    constexpr int kBand = 16;
    uint8_t* const first = turned.ScanLine(0);
    const qsizetype stride = turned.Image().bytesPerLine();
    uint8_t* const firstCoverage = turned.Coverage().scanLine(0);
    const qsizetype coverageStride = turned.Coverage().bytesPerLine();
    const uint8_t* rows[kBand];
    const uint8_t* coverageRows[kBand];
    for (int top = 0; top < across; top += kBand) {
      const int band = std::min(kBand, across - top);
      for (int k = 0; k < band; ++k) {
        rows[k] = source.ScanLine(top + k);
        coverageRows[k] = source.Coverage().constScanLine(top + k);
      }
      const int right = across - 1 - top;  // turned column of the band's first row
      for (int c = 0; c < along; ++c) {
        uint8_t* dst = first + c * stride;
        uint8_t* dstCoverage = firstCoverage + c * coverageStride;
        for (int k = 0; k < band; ++k) {
          std::memcpy(dst + (right - k) * 3, rows[k] + c * 3, 3);
          dstCoverage[right - k] = coverageRows[k][c];
        }
      }
    }
  }
  turned.TransparentColor = turned.Canvas().Brush().Color;
  turned.Transparent = true;
  canvas.Draw(x, y, turned);
}
