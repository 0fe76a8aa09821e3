/*
 * Keeps the one application object reachable through a global pointer and turns failures of event
 * handlers into error boxes. Dispatch catches what a handler throws, ShowException picks the text,
 * and the installed user interface displays it, so SetUI has to come before anything that reports.
 */
#include "platform/system/Application.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <stdexcept>

#include "platform/system/Exceptions.h"

TApplication* Application = nullptr;

int TScreenMetrics::DevicePixels(int logical) const {
  // A ratio that is not a positive number counts as 1.
  if (!(DevicePixelRatio > 0.0)) return logical;
  // Halves round away from zero: 1366 at a ratio of 1.25 is 1707.5 and gives 1708.
  const double pixels = std::round(static_cast<double>(logical) * DevicePixelRatio);
  // Clamped first, because converting a double outside the range of int is undefined.
  return static_cast<int>(std::clamp(pixels, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

TApplication::TApplication() {
  // Throwing here leaves the pointer on the existing object, as no destructor runs for the failed
  // one.
  if (Application) throw std::logic_error("only one application object may exist");
  Application = this;
}

TApplication::~TApplication() { Application = nullptr; }

void TApplication::SetExeDir(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir.push_back('/');
  exeDir_ = std::move(dir);
}

IUserInterface& TApplication::UI() {
  if (!ui_) throw std::logic_error("no user interface installed");
  return *ui_;
}

void TApplication::SetUI(std::unique_ptr<IUserInterface> ui) { ui_ = std::move(ui); }

WideString TApplication::ErrorBoxText(const WideString& message) {
  // "!" (0x21) stays as it is, while "?" (0x3F) still gains a full stop.
  if (message.empty() || message.back() <= u'.') return message;
  return message + u".";
}

void TApplication::ShowException(const std::exception& e) {
  WideString text;
  if (auto* ours = dynamic_cast<const Exception*>(&e)) {
    text = ours->Message();
  } else if (dynamic_cast<const std::bad_alloc*>(&e)) {
    text = u"Out of memory";
  } else {
    text = gbk::Utf8ToUtf16(e.what());
  }
  UI().MessageBox(ErrorBoxText(text), TMessageKind::Error);
}

bool TApplication::Dispatch(const std::function<void()>& handler) noexcept {
  try {
    handler();
    return true;
  } catch (const std::exception& e) {
    // Reporting can itself throw, for instance with no interface installed, and an exception
    // leaving this noexcept function would end the program.
    try {
      ShowException(e);
    } catch (...) {
      // Nothing left to report with; the event still ends here.
    }
  } catch (...) {
    try {
      UI().MessageBox(u"Unknown failure.", TMessageKind::Error);
    } catch (...) {
    }
  }
  return false;
}
