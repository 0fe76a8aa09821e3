#pragma once
// A push button. A click first hands the button's modal result (when not 0) to its window, then
// runs OnClick. The default button is pressed by Enter anywhere in its window, the cancel button
// by Esc.
#include <functional>

#include "platform/controls/FontControl.h"

class TForm;

class TButton : public TFontControl {
 public:
  explicit TButton(TWinControl* parent);
  ~TButton() override;

  const WideString& Caption() const { return caption_; }
  void SetCaption(const WideString& caption);

  bool Default() const { return default_; }
  void SetDefault(bool v);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool v) { cancel_ = v; }
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int v) { modalResult_ = v; }

  std::function<void()> OnClick;

  // Does what a user's click does.
  void Click();

 private:
  TForm* ParentForm() const;

  WideString caption_;
  bool default_ = false;
  bool cancel_ = false;
  int modalResult_ = 0;
};
