/*
 * Finds the user's home, configuration and data folders, taking the environment first and then a
 * default under the home folder. Results are absolute and carry no trailing "/", except the root
 * itself.
 */
#include "platform/system/XdgDirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string AbsoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  // An unset, empty or relative value counts as absent, so the caller falls back.
  if (value == nullptr || value[0] != '/') return {};
  return WithoutTrailingSeparators(value);
}

std::string FromHome(const char* relative) {
  std::string home = HomeDirectory();
  // A home of "/" is dropped here, giving "/.config" and not "//.config".
  return (home == "/" ? std::string() : home) + "/" + relative;
}

}  // namespace

std::string HomeDirectory() {
  if (std::string home = AbsoluteFromEnv("HOME"); !home.empty()) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf may return -1 for no fixed limit.
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/') {
    return WithoutTrailingSeparators(found->pw_dir);
  }
  return "/";
}

std::string XdgConfigHome() {
  std::string dir = AbsoluteFromEnv("XDG_CONFIG_HOME");
  return dir.empty() ? FromHome(".config") : dir;
}

std::string XdgDataHome() {
  std::string dir = AbsoluteFromEnv("XDG_DATA_HOME");
  return dir.empty() ? FromHome(".local/share") : dir;
}
