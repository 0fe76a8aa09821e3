#pragma once
// A settings file in the profile format: "[Section]" lines, "Key=Value" lines below them,
// other lines (";" comments, blank lines) kept as they are. Names are found ignoring letter
// case; all text is GBK. Every read looks at the file as it is on disk now, and every write is
// on disk when it returns.
#include <cstdint>
#include <string>

#include "platform/strings/Gbk.h"

class TIniFile {
 public:
  // Opens nothing yet; a file that does not exist is no error. A relative path is taken from
  // the current directory at construction.
  explicit TIniFile(std::string path);

  // The full path of the file.
  const std::string& FileName() const { return path_; }

  // The value converted by the whole-number rule; `def` when the key is missing, empty or no
  // whole number.
  int32_t ReadInteger(const AnsiString& section, const AnsiString& key, int32_t def) const;
  // The value (at most 2047 bytes of it), or `def` when the key is missing. A file that cannot
  // be read gives the defaults.
  AnsiString ReadString(const AnsiString& section, const AnsiString& key, const AnsiString& def) const;
  // ReadInteger with the default 0 or 1, compared with zero.
  bool ReadBool(const AnsiString& section, const AnsiString& key, bool def) const;
  bool SectionExists(const AnsiString& section) const;

  // Writes fail with EIniFileException "Unable to write to %s" (the full path) and leave the
  // previous file intact.
  void WriteInteger(const AnsiString& section, const AnsiString& key, int32_t value);
  void WriteString(const AnsiString& section, const AnsiString& key, const AnsiString& value);
  void WriteBool(const AnsiString& section, const AnsiString& key, bool value);
  // Adds an empty section at the end of the file unless it has one of that name.
  void AddSection(const AnsiString& section);

  // The longest value ReadString returns, in bytes.
  static constexpr size_t kMaxValueBytes = 2047;

 private:
  template <typename Edit>
  void Rewrite(Edit edit);

  std::string path_;
};
