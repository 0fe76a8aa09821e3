#pragma once
// A control that can have a font of its own. While ParentFont is true it shows its parent's font;
// changing the font it hands out (Font().SetHeight(16), SetFont) gives it a font of its own and
// turns ParentFont off. Reading the font changes nothing.
#include <optional>

#include "platform/controls/Control.h"
#include "platform/graphics/Font.h"

class QObject;

class TFontControl : public TControl {
 public:
  ~TFontControl() override;

  // The font in effect (the parent's while ParentFont is true; a default font when no parent has
  // one). Changes made through the reference take effect at once for everything the program
  // reads, and on the screen at the next paint.
  TFont& Font();
  const TFont& Font() const;
  void SetFont(const TFont& font);
  bool ParentFont() const;
  // True: back to the parent's font.
  void SetParentFont(bool parentFont);

  const TFont* OwnFont() const override;
  void ChangeScale(int m, int d) override;

  // For the platform layer: puts a font (face, size, style, colour) on a widget.
  static void ApplyFontTo(const TFont& font, QWidget* widget);
  // Puts the font in effect on the widget (done before every paint).
  void SyncFont();

 protected:
  TFontControl(TWinControl* parent, QWidget* widget);
  void FirstShowing() override;

 private:
  // Turns ParentFont off when the copy handed out while it was on has been changed.
  void NoticeChange() const;
  const TFont& InheritedFont() const;

  mutable TFont font_;       // the own font; while ParentFont, the copy last handed out
  mutable TFont handedOut_;  // font_ as it was handed out
  mutable bool parentFont_ = true;
  std::optional<TFont> applied_;  // the own font as last put on the widget
  QObject* paintWatch_;      // owned by the widget
};
