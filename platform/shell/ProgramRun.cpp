/*
 * Runs a program and blocks until it ends or its time is up. RunProgram fills the result in stage
 * by stage, so an early return leaves the later fields at their defaults, and Describe names the
 * first stage that was not reached.
 */
#include "platform/shell/ProgramRun.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

QString Decode(const std::string& s) { return QFile::decodeName(QByteArray::fromStdString(s)); }

std::string FirstLine(const std::string& text) {
  size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return {};
  // With no further line break the count is huge, and substr stops at the end of the text.
  return text.substr(start, text.find_first_of("\r\n", start) - start);
}

}  // namespace

std::string ProgramResult::Describe(const std::string& program) const {
  if (!found) return program + ": not installed";
  // Covers a failed start, a timeout and a crash alike.
  if (!finished) return program + ": did not finish";
  std::string text = program + ": exit code " + std::to_string(exitCode);
  if (std::string line = FirstLine(errors); !line.empty()) text += ": " + line;
  return text;
}

bool ProgramAvailable(const std::string& program) {
  return !QStandardPaths::findExecutable(Decode(program)).isEmpty();
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args, int timeoutMs) {
  ProgramResult result;
  QString path = QStandardPaths::findExecutable(Decode(program));
  if (path.isEmpty()) return result;
  result.found = true;
  QStringList list;
  for (const auto& arg : args) list << Decode(arg);
  QProcess process;
  process.setProgram(path);
  process.setArguments(list);
  process.start(QIODevice::ReadWrite);
  if (!process.waitForStarted(timeoutMs)) return result;
  // A program that reads its input now sees the end of it instead of waiting until the timeout.
  process.closeWriteChannel();
  // Starting and finishing are timed separately: with the default 10000 ms a call can block for
  // about 21 seconds, counting the wait after the kill.
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished(1000);
    return result;
  }
  result.finished = process.exitStatus() == QProcess::NormalExit;
  result.exitCode = process.exitCode();
  result.output = process.readAllStandardOutput().toStdString();
  result.errors = process.readAllStandardError().toStdString();
  return result;
}
