#pragma once
// A text label; a click with the left button runs OnClick.
#include <functional>

#include "platform/controls/FontControl.h"

enum class TCursor { Default, HandPoint };

class TLabel : public TFontControl {
 public:
  explicit TLabel(TWinControl* parent);
  ~TLabel() override;

  const WideString& Caption() const { return caption_; }
  void SetCaption(const WideString& caption);

  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c);

  std::function<void()> OnClick;

 private:
  friend class LabelWidget;
  WideString caption_;
  TCursor cursor_ = TCursor::Default;
};
