#pragma once
// Rectangles in pixels and the rounding by which sizes and positions are scaled.

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};

// v x m / d rounded to the nearest integer, halves away from zero (exact, in 64 bits); v itself
// when d is 0.
int MulDivRound(int v, int m, int d);
