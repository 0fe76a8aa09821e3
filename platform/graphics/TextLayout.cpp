/*
 * Measures and draws one line of text, either plainly or, for a vertical font, with the characters
 * that are not single-byte placed one by one, turned a quarter counter-clockwise save for some
 * marks. The constructor takes the metrics and notes which vertical forms the face has. Width and
 * DrawVertical split the text alike and must step by the same advances, or the measured and the
 * drawn line differ. CellOf picks the glyph and placement of a character, and Glyphs supplies its
 * cached glyph runs.
 */
#include "platform/graphics/TextLayout.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <array>

namespace {

// Turned and TopRight both rotate the glyph within its cell, TopRight placing it by its ink box;
// WithColumn leaves it unturned, like the single-byte runs.
enum class Fallback { Turned, TopRight, WithColumn };

struct VerticalPunctuation {
  char16_t ch;
  char16_t form;      // its vertical presentation form, 0 when none is used
  Fallback fallback;  // how it is placed without the form
};

// The index of an entry is also its bit in formsPresent_: the fullwidth colon, at index 4, has bit
// 4.
constexpr std::array<VerticalPunctuation, 41> kPunctuation{{
    // The comma and the full stops go to the top-right corner by our own offset: the vertical
    // forms of the installed faces centre them, as Traditional Chinese typesetting does.
    {u'\uFF0C', 0, Fallback::TopRight},            // ，
    {u'\u3001', 0, Fallback::TopRight},            // 、
    {u'\u3002', 0, Fallback::TopRight},            // 。
    {u'\uFF0E', 0, Fallback::TopRight},            // ．
    {u'\uFF1A', u'\uFE13', Fallback::Turned},      // ：
    {u'\uFF1B', u'\uFE14', Fallback::Turned},      // ；
    {u'\uFF01', u'\uFE15', Fallback::Turned},      // ！
    {u'\uFF1F', u'\uFE16', Fallback::Turned},      // ？
    {u'\u3016', u'\uFE17', Fallback::WithColumn},  // 〖
    {u'\u3017', u'\uFE18', Fallback::WithColumn},  // 〗
    {u'\u2026', u'\uFE19', Fallback::WithColumn},  // …
    {u'\u2025', u'\uFE30', Fallback::WithColumn},  // ‥
    {u'\u2014', u'\uFE31', Fallback::WithColumn},  // —
    {u'\u2015', u'\uFE31', Fallback::WithColumn},  // ―
    {u'\u2013', u'\uFE32', Fallback::WithColumn},  // –
    {u'\uFF3F', u'\uFE33', Fallback::WithColumn},  // ＿
    {u'\uFF08', u'\uFE35', Fallback::WithColumn},  // （
    {u'\uFF09', u'\uFE36', Fallback::WithColumn},  // ）
    {u'\uFF5B', u'\uFE37', Fallback::WithColumn},  // ｛
    {u'\uFF5D', u'\uFE38', Fallback::WithColumn},  // ｝
    {u'\u3014', u'\uFE39', Fallback::WithColumn},  // 〔
    {u'\u3015', u'\uFE3A', Fallback::WithColumn},  // 〕
    {u'\u3010', u'\uFE3B', Fallback::WithColumn},  // 【
    {u'\u3011', u'\uFE3C', Fallback::WithColumn},  // 】
    {u'\u300A', u'\uFE3D', Fallback::WithColumn},  // 《
    {u'\u300B', u'\uFE3E', Fallback::WithColumn},  // 》
    {u'\u3008', u'\uFE3F', Fallback::WithColumn},  // 〈
    {u'\u3009', u'\uFE40', Fallback::WithColumn},  // 〉
    {u'\u300C', u'\uFE41', Fallback::WithColumn},  // 「
    {u'\u300D', u'\uFE42', Fallback::WithColumn},  // 」
    {u'\u300E', u'\uFE43', Fallback::WithColumn},  // 『
    {u'\u300F', u'\uFE44', Fallback::WithColumn},  // 』
    {u'\uFF3B', u'\uFE47', Fallback::WithColumn},  // ［
    {u'\uFF3D', u'\uFE48', Fallback::WithColumn},  // ］
    {u'\uFF5E', 0, Fallback::WithColumn},          // ～
    {u'\u301C', 0, Fallback::WithColumn},          // 〜
    {u'\uFF5C', 0, Fallback::WithColumn},          // ｜
    {u'\u2016', 0, Fallback::WithColumn},          // ‖
    {u'\uFF0D', 0, Fallback::WithColumn},          // －
    {u'\u2500', 0, Fallback::WithColumn},          // ─
    {u'\u2502', 0, Fallback::WithColumn},          // │
}};
static_assert(kPunctuation.size() <= 64, "the forms present are kept in one 64-bit mask");

// By the character's length in the code page: the euro sign (byte 0x80) is a single byte too.
bool IsSingleByte(QChar c) { return gbk::ByteLength(c.unicode()) == 1; }

}  // namespace

// plainQFont_ and metrics_ are built from qfont_, so the class must declare qfont_ before them:
// members initialise in declaration order, not in the order of this list.
TextLayout::TextLayout(const TFont& font)
    : font_(font), qfont_(font.ToQFont()), plainQFont_(qfont_), metrics_(qfont_) {
  // DrawVertical rules its own underline and strike-out across the whole line; left in this font,
  // they would be drawn with the single pieces as well.
  plainQFont_.setUnderline(false);
  plainQFont_.setStrikeOut(false);
  ascent_ = metrics_.ascent();
  descent_ = metrics_.descent();
  if (font_.IsVertical()) {
    // The face that draws Han characters decides which vertical forms are at hand.
    const QRawFont raw = QRawFont::fromFont(plainQFont_, QFontDatabase::SimplifiedChinese);
    for (size_t i = 0; i < kPunctuation.size(); ++i) {
      if (kPunctuation[i].form != 0 && raw.isValid() && raw.supportsCharacter(QChar(kPunctuation[i].form))) {
        formsPresent_ |= uint64_t{1} << i;
      }
    }
  }
}

// The loop goes one step past the end to flush the last single-byte run. For "AB，C" it adds the
// run "AB" and the comma's advance at i = 2, then the run "C" at i = 4.
int TextLayout::Width(const QString& text) const {
  if (!font_.IsVertical()) return metrics_.horizontalAdvance(text);
  int width = 0;
  qsizetype runStart = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && IsSingleByte(text[i])) continue;
    // A run is measured whole, as DrawVertical draws it, because kerning can make it differ from
    // the sum of its characters.
    if (i > runStart) width += metrics_.horizontalAdvance(text.mid(runStart, i - runStart));
    if (i < text.size()) width += Advance(text[i]);
    runStart = i + 1;
  }
  return width;
}

int TextLayout::Advance(QChar ch) const {
  // The flag, not the value, tells whether the character was measured, so an advance of 0 is
  // cached like any other.
  auto [it, added] = advances_.try_emplace(ch.unicode(), 0);
  if (added) it->second = metrics_.horizontalAdvance(ch);
  return it->second;
}

const QList<QGlyphRun>& TextLayout::Glyphs(char16_t ch) const {
  auto [it, added] = glyphs_.try_emplace(ch);
  if (added) {
    QTextLayout layout(QString(QChar(ch)), plainQFont_);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const qreal baseline = line.isValid() ? line.ascent() : 0;
    for (QGlyphRun run : layout.glyphRuns()) {
      QList<QPointF> positions = run.positions();
      // Layout positions count from the top of the line; taking off the ascent puts the baseline
      // at y = 0, so callers can place a run by its baseline.
      for (QPointF& q : positions) q.ry() -= baseline;
      run.setPositions(positions);
      it->second.push_back(run);
    }
  }
  return it->second;
}

TextLayout::Cell TextLayout::CellOf(char16_t ch) const {
  for (size_t i = 0; i < kPunctuation.size(); ++i) {
    const VerticalPunctuation& entry = kPunctuation[i];
    if (entry.ch != ch) continue;
    // The constructor sets a bit only for an entry whose form is not 0, so the glyph returned here
    // is a real character.
    if (formsPresent_ & (uint64_t{1} << i)) return {Placement::TurnedForm, entry.form};
    switch (entry.fallback) {
      case Fallback::Turned: return {Placement::Turned, ch};
      case Fallback::TopRight: return {Placement::TopRight, ch};
      case Fallback::WithColumn: return {Placement::WithColumn, ch};
    }
  }
  // Whatever the table does not list, Han characters included, is turned as it is.
  return {Placement::Turned, ch};
}

void TextLayout::Draw(QPainter& p, int x, int y, const QString& text) const {
  if (text.isEmpty()) return;
  p.setPen(ToQColor(font_.Color()));
  if (!font_.IsVertical()) {
    p.setFont(qfont_);
    // The caller gives the top of the line, while drawText wants the baseline.
    p.drawText(QPoint(x, y + ascent_), text);
    return;
  }
  DrawVertical(p, x, y, text);
}

void TextLayout::DrawVertical(QPainter& p, int x, int y, const QString& text) const {
  p.setFont(plainQFont_);
  const QColor color = ToQColor(font_.Color());
  const int lineHeight = Height();
  int pen = x;
  qsizetype runStart = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && IsSingleByte(text[i])) continue;
    if (i > runStart) {
      const QString run = text.mid(runStart, i - runStart);
      p.drawText(QPoint(pen, y + ascent_), run);
      pen += metrics_.horizontalAdvance(run);
    }
    runStart = i + 1;
    // The last run has been flushed by now; going on would read text[i] past the end.
    if (i == text.size()) break;

    const int advance = Advance(text[i]);
    const Cell cell = CellOf(text[i].unicode());
    const QString glyph(QChar(cell.glyph));
    if (cell.placement == Placement::WithColumn) {
      p.drawText(QPoint(pen, y + ascent_), glyph);
    } else {
      // Turn a quarter counter-clockwise about the cell's centre. In the turned frame the cell is
      // lineHeight wide and advance high, centred on the origin; whole-pixel offsets keep the
      // turned glyph on the pixel grid.
      p.save();
      p.translate(pen + advance / 2, y + lineHeight / 2);
      // From here local x points up the target and local y to the right, so the top-right corner
      // of the character's square lands at the top left of the cell.
      p.rotate(-90.0);
      if (cell.placement == Placement::TopRight) {
        // Ink box to the top-right corner of the character's square, an eighth of it inside.
        const QRect ink = metrics_.boundingRect(text[i]);
        const int margin = advance / 8;
        // With advance 16, margin 2 and ink at x 1, y -3, width 4, this gives ox = 1 and oy = -3:
        // the ink's right edge falls on 6 and its top on -6, each 2 inside the square's edges at 8
        // and -8.
        const int ox = advance / 2 - margin - (ink.x() + ink.width());
        const int oy = -advance / 2 + margin - ink.y();
        for (const QGlyphRun& run : Glyphs(cell.glyph)) p.drawGlyphRun(QPointF(ox, oy), run);
      } else {
        // A vertical form may be wider or narrower than the character it replaces, so it is
        // centred by its own advance while the pen moves by the original's.
        const int glyphAdvance = Advance(QChar(cell.glyph));
        for (const QGlyphRun& run : Glyphs(cell.glyph)) p.drawGlyphRun(QPointF(-glyphAdvance / 2, -lineHeight / 2 + ascent_), run);
      }
      p.restore();
    }
    pen += advance;
  }

  const TFontStyles style = font_.Style();
  // A font may report a thickness of 0, which would make the rectangles empty.
  const int lineWidth = std::max(1, metrics_.lineWidth());
  const int width = pen - x;
  if (style.Underline) p.fillRect(QRect(x, y + ascent_ + metrics_.underlinePos(), width, lineWidth), color);
  // Both positions are distances from the baseline, the underline's downwards and this one
  // upwards, hence the minus: ascent 15 and position 5 put the bar 10 below y.
  if (style.StrikeOut) p.fillRect(QRect(x, y + ascent_ - metrics_.strikeOutPos(), width, lineWidth), color);
}
