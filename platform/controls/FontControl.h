#pragma once
// A control that can have a font of its own. Until it is given one (ParentFont true) it shows the
// font of its parent, as Qt propagates it; SetFont gives it its own font (ParentFont false).
#include "platform/controls/Control.h"
#include "platform/graphics/Font.h"

#include <optional>

class TFontControl : public TControl {
 public:
  // The font in effect: its own, else the nearest parent's (a default font when none has one).
  const TFont& Font() const;
  void SetFont(const TFont& font);
  bool ParentFont() const { return !ownFont_; }
  // Back to the parent's font.
  void SetParentFont(bool parentFont);

  const TFont* OwnFont() const override { return ownFont_ ? &*ownFont_ : nullptr; }
  void ChangeScale(int m, int d) override;

  // For the platform layer: puts a font (face, size, style, colour) on a widget.
  static void ApplyFontTo(const TFont& font, QWidget* widget);

 protected:
  using TControl::TControl;
  // After the font changed; a subclass that draws with it updates here.
  virtual void FontChanged() {}

 private:
  std::optional<TFont> ownFont_;
};
