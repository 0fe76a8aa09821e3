#pragma once
// Measuring and drawing one line of text in a TFont, top-left anchored. An ordinary face draws
// the text as Qt lays it out. A vertical face ("@" + face) draws the text as runs: every
// double-byte character lies a quarter turn counter-clockwise in its cell (its advance wide, the
// line height high), so that a clockwise turn of the whole drawing sets it upright in a column;
// single-byte characters (by their length in the code page, the euro sign included) are drawn as
// they are. Marks with a vertical presentation form use it
// where the face has one (turned like the rest); without it, brackets and dashes are drawn
// unturned so that they turn with the column. The comma and the full stops are moved to the
// top-right corner of their upright cell.
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QString>

#include <cstdint>
#include <unordered_map>

#include "platform/graphics/Font.h"

class TextLayout {
 public:
  explicit TextLayout(const TFont& font);

  const TFont& Font() const { return font_; }
  int Ascent() const { return ascent_; }
  int Height() const { return ascent_ + descent_; }  // ascent + descent, also for an empty text
  int Width(const QString& text) const;               // the horizontal advance of the whole text

  // Draws the glyphs (and the underline / strike-out) with the text's top-left corner at (x, y)
  // in the font's colour; the background is the caller's.
  void Draw(QPainter& p, int x, int y, const QString& text) const;

 private:
  // How a double-byte character of a vertical face is put in its cell.
  enum class Placement { Turned, TurnedForm, TopRight, WithColumn };
  struct Cell {
    Placement placement;
    char16_t glyph;  // the character drawn (a vertical presentation form for TurnedForm)
  };
  Cell CellOf(char16_t ch) const;
  void DrawVertical(QPainter& p, int x, int y, const QString& text) const;
  int Advance(QChar ch) const;  // of one character, remembered

  TFont font_;
  QFont qfont_;       // as the font asks, underline and strike-out included
  QFont plainQFont_;  // without underline and strike-out: the run draws its own lines
  QFontMetrics metrics_;
  int ascent_ = 0;
  int descent_ = 0;
  // Which vertical presentation forms the face used for Han characters holds (vertical faces only).
  uint64_t formsPresent_ = 0;
  mutable std::unordered_map<char16_t, int> advances_;
  // The glyphs of one character as Qt lays it out (fallback faces included), baseline at y = 0.
  const QList<QGlyphRun>& Glyphs(char16_t ch) const;
  mutable std::unordered_map<char16_t, QList<QGlyphRun>> glyphs_;
};
