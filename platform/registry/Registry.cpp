/*
 * Keeps registry keys as sections of an INI file and their values as entries in it. OpenKey must
 * succeed before WriteString or ReadString can work, since both take the section from the path it
 * leaves in currentPath_. No contents are held between calls: the file is opened afresh by path,
 * so a key removed from it meanwhile simply reads as missing.
 */
#include "platform/registry/Registry.h"

#include <filesystem>
#include <limits>

#include "platform/profile/IniFile.h"
#include "platform/profile/ProfileText.h"
#include "platform/profile/WholeFile.h"
#include "platform/system/Exceptions.h"
#include "platform/system/XdgDirs.h"

namespace {

constexpr const char* kDesktopKey = "Control Panel\\Desktop";
constexpr size_t kMaxStoreBytes = std::numeric_limits<size_t>::max();

// Separators inside the path stay: "\Control Panel\Desktop\" becomes "Control Panel\Desktop", and
// a path of separators alone becomes empty.
std::string WithoutOuterSeparators(std::string path) {
  while (!path.empty() && path.front() == '\\') path.erase(path.begin());
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

}  // namespace

std::string RegistryStorePath() {
  return (std::filesystem::path(XdgConfigHome()) / "pelorin" / "registry.ini").string();
}

TRegistry::TRegistry() : TRegistry(RegistryStorePath()) {}

TRegistry::TRegistry(std::string storePath) : storePath_(std::move(storePath)) {}

void TRegistry::MakeStore() const {
  std::error_code ec;
  // An error while looking also returns, so a store whose state is unknown is left alone.
  if (std::filesystem::exists(storePath_, ec) || ec) return;
  std::filesystem::create_directories(std::filesystem::path(storePath_).parent_path(), ec);
  try {
    TIniFile(storePath_).AddSection(kDesktopKey);
  } catch (const EIniFileException&) {
    // No store can be made here: every key stays missing and every write fails.
  }
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  std::string path = WithoutOuterSeparators(key);
  // With "Control Panel" open, "Desktop" gives "Control Panel\Desktop", while "\Software" gives
  // "Software".
  if (!key.empty() && key.front() != '\\' && !currentPath_.empty()) {
    path = path.empty() ? currentPath_ : currentPath_ + "\\" + path;
  }
  if (path.empty()) return false;
  MakeStore();
  TIniFile store(storePath_);
  if (!store.SectionExists(path)) {
    if (!canCreate) return false;
    try {
      store.AddSection(path);
    } catch (const EIniFileException&) {
      return false;
    }
  }
  // Assigned last, so a failed open leaves the key opened before it current.
  currentPath_ = path;
  return true;
}

void TRegistry::WriteString(const AnsiString& name, const AnsiString& value) {
  auto fail = [&] { return ERegistryException(Format(u"Failed to set data for '%s'", {gbk::ToUtf16(name)})); };
  if (currentPath_.empty() || name.empty()) throw fail();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(storePath_).parent_path(), ec);
  try {
    // Values are zero-terminated strings: nothing after a zero byte is kept.
    TIniFile(storePath_).WriteString(currentPath_, name, value.substr(0, value.find('\0')));
  } catch (const EIniFileException&) {
    throw fail();
  }
}

std::optional<AnsiString> TRegistry::ReadString(const AnsiString& name) const {
  if (currentPath_.empty()) return std::nullopt;
  // Read without the settings file's length limit: a stored path comes back whole.
  WholeFileRead file = ReadWholeFile(storePath_, kMaxStoreBytes);
  // An absent or unreadable store looks the same to the caller as a missing value.
  if (file.status != WholeFileRead::Status::Read) return std::nullopt;
  return ProfileText(file.bytes).Value(currentPath_, name);
}

void TRegistry::CloseKey() { currentPath_.clear(); }
