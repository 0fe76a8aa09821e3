#pragma once
// Opening a document or a link with the desktop's default handler.
#include <string>
#include <vector>

// Starts a program detached from ours. Replaceable so that callers can record or redirect.
class IShellLauncher {
 public:
  virtual ~IShellLauncher() = default;
  virtual void Launch(const std::string& program, const std::vector<std::string>& args) = 0;
};

// Starts the program with an argument vector (never through a shell); a failure to start is
// ignored.
class TProcessLauncher : public IShellLauncher {
 public:
  void Launch(const std::string& program, const std::vector<std::string>& args) override;
};

// "open": a URL ("https://...", "mailto:...") is handed to xdg-open as it is; anything else is
// a file name, taken from the current working directory when relative, and opened only when
// that file exists. The outcome is ignored: nothing is thrown and nothing is shown.
void ShellExecuteOpen(const std::string& target, IShellLauncher& launcher) noexcept;
// The same with a TProcessLauncher.
void ShellExecuteOpen(const std::string& target) noexcept;
