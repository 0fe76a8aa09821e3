#pragma once
// A multi-line text box without word wrap or scroll bars. Its text is GBK with CR LF line
// breaks; a character GBK lacks that the user types or pastes reads back, and shows in the box,
// as "?".
//
// SetText with a text other than the present one replaces it and runs OnChange before it
// returns; with the same text it does nothing. Every edit by the user runs OnChange once.
#include <functional>
#include <vector>

#include "platform/controls/FontControl.h"

class TMemo : public TFontControl {
 public:
  explicit TMemo(TWinControl* parent);
  ~TMemo() override;

  static constexpr size_t MaxLineBytes = 4096;

  const AnsiString& Text() const { return text_; }
  void SetText(const AnsiString& text);
  // The text split at its line breaks (CR LF, or a lone LF or CR), each line cut to its first
  // MaxLineBytes bytes; an empty text has no lines and a break at the very end adds no line.
  std::vector<AnsiString> Lines() const;
  static std::vector<AnsiString> SplitLines(const AnsiString& text);

  std::function<void()> OnChange;
  // The keyboard focus went to another control of the window.
  std::function<void()> OnExit;

 private:
  friend class MemoWidget;
  void UserEdited();
  void FocusLeft();

  AnsiString text_;
  bool settingText_ = false;
};
