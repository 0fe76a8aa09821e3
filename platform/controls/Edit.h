#pragma once
// A one-line edit. Its text is GBK; a character GBK lacks reads back as "?".
#include "platform/controls/FontControl.h"

class TEdit : public TFontControl {
 public:
  explicit TEdit(TWinControl* parent);

  AnsiString Text() const;
  void SetText(const AnsiString& text);
  // At most this many characters may be typed (0: no limit).
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n);

 private:
  int maxLength_ = 0;
};
