#pragma once
// The application object: its title, the program's directory, the screen's metrics, the user
// interface through which it talks to the user, and the dispatcher that runs every event.
#include <functional>
#include <memory>
#include <string>

#include "platform/system/UserInterface.h"

// Width and Height are in the units the window system places and scales controls in; with a
// device pixel ratio above 1 (a scaled screen) the screen has that many times more real pixels.
struct TScreenMetrics {
  int Width = 1024;
  int Height = 768;
  int PixelsPerInch = 96;
  int Depth = 32;  // bits per pixel of the display
  double DevicePixelRatio = 1.0;

  // The screen's size in its real (device) pixels.
  int PixelWidth() const { return DevicePixels(Width); }
  int PixelHeight() const { return DevicePixels(Height); }

 private:
  int DevicePixels(int logical) const;
};

class TApplication {
 public:
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  WideString Title = u"Pelorin";

  // The directory of the executable, with a trailing "/" (UTF-8 path).
  const std::string& ExeDir() const { return exeDir_; }
  void SetExeDir(std::string dir);

  // Screen metrics: read from the primary screen by the Qt front end; test code sets them.
  const TScreenMetrics& Screen() const { return screen_; }
  // Bits per pixel of a bitmap compatible with the display: a display of 24 bits or more keeps
  // its pixels in 32 bits, 16 stays 16, anything less is written as 24.
  int DisplayBitsPerPixel() const { return screen_.Depth >= 24 ? 32 : screen_.Depth == 16 ? 16 : 24; }
  void SetScreen(const TScreenMetrics& metrics) { screen_ = metrics; }

  IUserInterface& UI();
  void SetUI(std::unique_ptr<IUserInterface> ui);

  // The default error box: the title as caption, an error icon and the text, with a full stop
  // added unless the text is empty or its last character's code is at most that of ".".
  void ShowException(const std::exception& e);
  static WideString ErrorBoxText(const WideString& message);

  // Runs one event handler; a failure ends that event in the default error box and the caller
  // goes on. Returns whether the handler completed.
  bool Dispatch(const std::function<void()>& handler) noexcept;

 private:
  std::string exeDir_;
  TScreenMetrics screen_;
  std::unique_ptr<IUserInterface> ui_;
};

// The one application object of the program (created by main or by a test).
extern TApplication* Application;
