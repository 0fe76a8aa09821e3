#pragma once
// Measuring a list of text lines in a canvas font and drawing them as one block: horizontally
// (lines from top to bottom, each from the block's left edge) or vertically (each line a column
// read from top to bottom, the first line rightmost). Stateless: everything worked on is an
// argument.
#include <cstdint>
#include <vector>

#include "platform/controls/Image.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/strings/Gbk.h"

// The measure of a block: Along the lines (the width of the longest line) and across them
// (n x line height + (n - 1) x spacing).
struct TextBlockSize {
  int32_t Along;
  int32_t Across;
};

// Sets the brush to solid white and fills the canvas's clip rectangle (a bitmap's whole area).
void ClearCanvas(TCanvas& canvas);

// The position of the first line with the most bytes (0 when there are no lines).
int LongestLine(const std::vector<AnsiString>& lines);

// Measure the block with the canvas of the image or bitmap and size the target to it:
// ...H: width Along, height Across; ...V: height Along, width Across.
TextBlockSize SizeImageToTextH(TImage& image, const std::vector<AnsiString>& lines, int spacing);
TextBlockSize SizeImageToTextV(TImage& image, const std::vector<AnsiString>& lines, int spacing);
TextBlockSize SizeBitmapToTextH(TBitmap& bitmap, const std::vector<AnsiString>& lines, int spacing);

// Draw the block with its top-left corner at (x, y): horizontally, or as the clockwise quarter
// turn of the horizontal drawing, white pixels of which leave the canvas untouched.
void DrawLinesH(TCanvas& canvas, int x, int y, const std::vector<AnsiString>& lines, int spacing);
void DrawLinesV(TCanvas& canvas, int x, int y, const std::vector<AnsiString>& lines, int spacing);
