#include "platform/shell/ShellExecute.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <cctype>
#include <filesystem>

namespace {

// "scheme:" of two or more characters: letters first, then letters, digits, "+", "-", ".".
bool IsUrl(const std::string& target) {
  size_t colon = target.find(':');
  if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(target[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(target[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

void TProcessLauncher::Launch(const std::string& program, const std::vector<std::string>& args) {
  QStringList list;
  for (const auto& arg : args) list << QFile::decodeName(QByteArray::fromStdString(arg));
  QProcess::startDetached(QFile::decodeName(QByteArray::fromStdString(program)), list);
}

void ShellExecuteOpen(const std::string& target, IShellLauncher& launcher) noexcept {
  try {
    if (target.empty()) return;
    std::string argument = target;
    if (!IsUrl(target)) {
      std::error_code ec;
      std::filesystem::path file = std::filesystem::absolute(target, ec);
      if (ec || !std::filesystem::exists(file, ec)) return;
      argument = file.string();  // absolute, so it can never be taken for an option
    }
    launcher.Launch("xdg-open", {argument});
  } catch (...) {
    // The shell's outcome is not the program's concern.
  }
}

void ShellExecuteOpen(const std::string& target) noexcept {
  TProcessLauncher launcher;
  ShellExecuteOpen(target, launcher);
}
