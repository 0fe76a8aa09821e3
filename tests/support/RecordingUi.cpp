/*
 * Each dialog call first records its request and then takes the oldest queued answer, so a test
 * must queue answers in the order the dialogs will open.
 */
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

void RecordingUi::MessageBox(const WideString& text, TMessageKind kind) { messages.push_back({text, kind}); }

std::optional<std::string> RecordingUi::FileDialog(const TFileDialogRequest& request) {
  fileRequests.push_back(request);
  if (fileAnswers.empty()) {
    // This marks the test as failed but does not leave the function, so the return must keep
    // front() from reading an empty queue.
    ADD_FAILURE() << "unexpected file dialog";
    return std::nullopt;
  }
  auto answer = fileAnswers.front();
  fileAnswers.pop_front();
  return answer;
}

std::optional<uint32_t> RecordingUi::ColorDialog(uint32_t initialRgb) {
  colorRequests.push_back(initialRgb);
  if (colorAnswers.empty()) {
    ADD_FAILURE() << "unexpected colour dialog";
    return std::nullopt;
  }
  auto answer = colorAnswers.front();
  colorAnswers.pop_front();
  return answer;
}

int RecordingUi::ShowModal(TForm& form) {
  // Only the address is kept, so it is valid no longer than the form itself.
  modalForms.push_back(&form);
  return onModal ? onModal(form) : 0;
}

std::vector<std::string> RecordingUi::Texts() const {
  std::vector<std::string> out;
  for (const auto& m : messages) out.push_back(gbk::Utf16ToUtf8(m.text));
  return out;
}

// Requests, queued answers and recorded forms stay.
void RecordingUi::Clear() { messages.clear(); }
