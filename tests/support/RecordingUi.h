#pragma once
// A user interface for tests: records every message box and answers dialogs from queues that
// the test fills beforehand. An unexpected dialog fails the test instead of blocking.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/UserInterface.h"

class RecordingUi : public IUserInterface {
 public:
  struct Message {
    WideString text;
    TMessageKind kind;
  };
  std::vector<Message> messages;
  std::vector<TFileDialogRequest> fileRequests;
  std::deque<std::optional<std::string>> fileAnswers;
  std::vector<uint32_t> colorRequests;
  std::deque<std::optional<uint32_t>> colorAnswers;
  std::vector<TForm*> modalForms;
  // Runs while a form is "shown modally"; returns the modal result.
  std::function<int(TForm&)> onModal;

  void MessageBox(const WideString& text, TMessageKind kind) override;
  std::optional<std::string> FileDialog(const TFileDialogRequest& request) override;
  std::optional<uint32_t> ColorDialog(uint32_t initialRgb) override;
  int ShowModal(TForm& form) override;

  // The texts of the messages shown so far, in UTF-8, for readable assertions.
  std::vector<std::string> Texts() const;
  void Clear();
};
