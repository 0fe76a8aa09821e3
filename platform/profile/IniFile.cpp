#include "platform/profile/IniFile.h"

#include <filesystem>
#include <limits>

#include "platform/files/FileLock.h"
#include "platform/profile/ProfileText.h"
#include "platform/profile/WholeFile.h"
#include "platform/system/Exceptions.h"
#include "platform/system/WholeNumber.h"

namespace {

// A file of any size is read (and so rewritten) as long as it can be held.
constexpr size_t kMaxFileBytes = std::numeric_limits<size_t>::max();

std::string FullPath(std::string path) {
  std::error_code ec;
  auto full = std::filesystem::absolute(path, ec);
  return ec ? path : full.string();
}

// Cuts a value to the read limit without leaving half of a double-byte character.
AnsiString Truncated(AnsiString value) {
  if (value.size() <= TIniFile::kMaxValueBytes) return value;
  size_t end = 0;
  while (end < TIniFile::kMaxValueBytes) {
    size_t step = (gbk::IsLeadByte(static_cast<unsigned char>(value[end])) && end + 1 < value.size()) ? 2 : 1;
    if (end + step > TIniFile::kMaxValueBytes) break;
    end += step;
  }
  value.resize(end);
  return value;
}

}  // namespace

TIniFile::TIniFile(std::string path) : path_(FullPath(std::move(path))) {}

AnsiString TIniFile::ReadString(const AnsiString& section, const AnsiString& key, const AnsiString& def) const {
  WholeFileRead file = ReadWholeFile(path_, kMaxFileBytes);
  if (file.status != WholeFileRead::Status::Read) return def;
  auto value = ProfileText(file.bytes).Value(section, key);
  return value ? Truncated(std::move(*value)) : def;
}

int32_t TIniFile::ReadInteger(const AnsiString& section, const AnsiString& key, int32_t def) const {
  return TryStrToInt(ReadString(section, key, "")).value_or(def);
}

bool TIniFile::ReadBool(const AnsiString& section, const AnsiString& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const AnsiString& section) const {
  WholeFileRead file = ReadWholeFile(path_, kMaxFileBytes);
  return file.status == WholeFileRead::Status::Read && ProfileText(file.bytes).HasSection(section);
}

template <typename Edit>
void TIniFile::Rewrite(Edit edit) {
  // Another program writing the file meanwhile would have its change overwritten.
  FileLock lock(path_);
  // A file that exists but cannot be read is not replaced: its other lines would be lost.
  WholeFileRead file = ReadWholeFile(path_, kMaxFileBytes);
  bool ok = file.status != WholeFileRead::Status::Unreadable;
  if (ok) {
    ProfileText text(file.bytes);
    edit(text);
    ok = ReplaceWholeFile(path_, text.Bytes());
  }
  if (!ok) throw EIniFileException(Format(u"Unable to write to %s", {gbk::Utf8ToUtf16(path_)}));
}

void TIniFile::WriteString(const AnsiString& section, const AnsiString& key, const AnsiString& value) {
  Rewrite([&](ProfileText& text) { text.SetValue(section, key, value); });
}

void TIniFile::WriteInteger(const AnsiString& section, const AnsiString& key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const AnsiString& section, const AnsiString& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TIniFile::AddSection(const AnsiString& section) {
  Rewrite([&](ProfileText& text) { text.AddSection(section); });
}
