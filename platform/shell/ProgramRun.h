#pragma once
// Running a helper program and waiting for it: found on PATH, started with an argument vector
// (never through a shell), stopped when it outlasts its time.
#include <string>
#include <vector>

struct ProgramResult {
  bool found = false;     // the program is on PATH
  bool finished = false;  // started and ended on its own within the time
  int exitCode = -1;
  std::string output;  // standard output
  std::string errors;  // standard error

  bool Succeeded() const { return finished && exitCode == 0; }
  // "gsettings: not installed", "gsettings: exit code 1: <first line of its errors>", ...
  std::string Describe(const std::string& program) const;
};

bool ProgramAvailable(const std::string& program);

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args, int timeoutMs = 10000);
