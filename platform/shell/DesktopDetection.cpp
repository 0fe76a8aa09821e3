/*
 * Works out the running desktops from the session's environment variables, and from the user's
 * processes only when those variables name none that is known. Both routes append through AddOnce,
 * which keeps the order of discovery and drops repeats. Session names are looked up in kNames by
 * DesktopNamed, process names in kProcesses by AddRunning, which then checks through the process's
 * environment that it belongs to our display.
 */
#include "platform/shell/DesktopDetection.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/profile/WholeFile.h"

namespace {

// A row of either table. Rows of kNames must be lower case, because DesktopNamed lowers just the
// name it is given; rows of kProcesses are compared exactly as written.
struct Named {
  const char* name;
  Desktop desktop;
};

// Session and desktop names (lower case).
constexpr Named kNames[] = {
    {"gnome", Desktop::Gnome},         {"gnome-classic", Desktop::Gnome},   {"gnome-flashback", Desktop::Gnome},
    {"gnome-xorg", Desktop::Gnome},    {"ubuntu", Desktop::Gnome},          {"ubuntu-xorg", Desktop::Gnome},
    {"unity", Desktop::Gnome},         {"budgie", Desktop::Gnome},          {"budgie-desktop", Desktop::Gnome},
    {"pantheon", Desktop::Gnome},      {"x-cinnamon", Desktop::Cinnamon},   {"cinnamon", Desktop::Cinnamon},
    {"cinnamon2d", Desktop::Cinnamon}, {"mate", Desktop::Mate},             {"xfce", Desktop::Xfce},
    {"xfce4", Desktop::Xfce},          {"xubuntu", Desktop::Xfce},          {"kde", Desktop::Kde},
    {"plasma", Desktop::Kde},          {"plasmawayland", Desktop::Kde},     {"plasmax11", Desktop::Kde},
    {"kde-plasma", Desktop::Kde},      {"lxde", Desktop::Lxde},             {"lxde-pi", Desktop::Lxde},
    {"lxqt", Desktop::Lxqt},           {"sway", Desktop::Sway},
};

// Process names (as /proc/<pid>/comm shows them) of the desktops' shells.
constexpr Named kProcesses[] = {
    {"gnome-shell", Desktop::Gnome},  {"budgie-panel", Desktop::Gnome}, {"gala", Desktop::Gnome},
    {"cinnamon", Desktop::Cinnamon},  {"mate-session", Desktop::Mate},  {"xfce4-session", Desktop::Xfce},
    {"xfdesktop", Desktop::Xfce},     {"plasmashell", Desktop::Kde},    {"lxsession", Desktop::Lxde},
    {"lxqt-session", Desktop::Lxqt},  {"sway", Desktop::Sway},
};

// An unset variable and an empty one both come back as "", so callers need a single empty() test.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

void AddOnce(std::vector<Desktop>& list, Desktop d) {
  if (std::find(list.begin(), list.end(), d) == list.end()) list.push_back(d);
}

void AddNamed(std::vector<Desktop>& list, std::string_view name) {
  if (auto d = DesktopNamed(name)) AddOnce(list, *d);
}

// The value of one variable in a NUL-separated environment block.
std::string EnvironValue(const std::string& block, const std::string& name) {
  // The "=" keeps a longer variable name with the same beginning from matching. Comparing at the
  // start of an entry keeps "DISPLAY=" from matching inside "WAYLAND_DISPLAY=".
  std::string prefix = name + "=";
  size_t pos = 0;
  while (pos < block.size()) {
    size_t end = block.find('\0', pos);
    if (end == std::string::npos) end = block.size();
    // The prefix holds no NUL, so a match lies wholly inside the entry and the length cannot go
    // below zero: "DISPLAY=:0" has 10 characters, less 8 for the prefix, which leaves ":0".
    if (block.compare(pos, prefix.size(), prefix) == 0) return block.substr(pos + prefix.size(), end - pos - prefix.size());
    pos = end + 1;
  }
  return {};
}

// Shells of this user's desktop running on the display we talk to.
void AddRunning(std::vector<Desktop>& list) {
  const std::string display = Env("DISPLAY");
  const std::string wayland = Env("WAYLAND_DISPLAY");
  if (display.empty() && wayland.empty()) return;
  std::error_code ec;
  // Processes come and go while we look: every step reports through `ec`, never throws.
  for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const auto& entry = *it;
    const std::string pid = entry.path().filename().string();
    // Process directories in /proc are named by number; the other entries are skipped.
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    struct stat st {};
    // A process that ended since the listing fails here and is passed over, like one of another
    // user.
    if (::stat(entry.path().c_str(), &st) != 0 || st.st_uid != ::getuid()) continue;
    // Files in /proc report size 0, so the limit takes effect while reading. The kernel cuts these
    // names to 15 characters, which means a longer row in kProcesses would not match.
    WholeFileRead comm = ReadWholeFile(entry.path() / "comm", 256);
    if (comm.status != WholeFileRead::Status::Read) continue;
    std::string name = comm.bytes.substr(0, comm.bytes.find('\n'));
    auto known = std::find_if(std::begin(kProcesses), std::end(kProcesses), [&](const Named& n) { return name == n.name; });
    if (known == std::end(kProcesses)) continue;
    WholeFileRead environ = ReadWholeFile(entry.path() / "environ", 1u << 20);
    if (environ.status != WholeFileRead::Status::Read) continue;
    // A variable that is empty on our side is left out; otherwise a process lacking it too would
    // count as being on the same display.
    bool sameDisplay = (!display.empty() && EnvironValue(environ.bytes, "DISPLAY") == display) ||
                       (!wayland.empty() && EnvironValue(environ.bytes, "WAYLAND_DISPLAY") == wayland);
    if (sameDisplay) AddOnce(list, known->desktop);
  }
}

}  // namespace

std::optional<Desktop> DesktopNamed(std::string_view name) {
  std::string lower = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toLower().toStdString();
  for (const auto& n : kNames) {
    if (lower == n.name) return n.desktop;
  }
  return std::nullopt;
}

std::vector<Desktop> DetectDesktops() {
  std::vector<Desktop> list;
  std::string current = Env("XDG_CURRENT_DESKTOP");
  size_t start = 0;
  // With "ubuntu:GNOME" the rounds take 0 to 6 and 7 to 12, then start is 13 and the loop ends;
  // both names give Gnome, listed once. An empty part is looked up as well and matches no row.
  while (start <= current.size()) {
    size_t end = current.find(':', start);
    if (end == std::string::npos) end = current.size();
    AddNamed(list, std::string_view(current).substr(start, end - start));
    start = end + 1;
  }
  // Some display managers give the session file's path.
  std::string session = Env("DESKTOP_SESSION");
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a plain name is used whole;
  // "/usr/share/xsessions/plasma" gives "plasma".
  AddNamed(list, std::string_view(session).substr(session.rfind('/') + 1));
  if (list.empty()) AddRunning(list);
  return list;
}

bool WaylandSession() {
  return !Env("WAYLAND_DISPLAY").empty() || QString::fromStdString(Env("XDG_SESSION_TYPE")).toLower() == "wayland";
}
