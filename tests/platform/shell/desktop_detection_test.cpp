/*
 * Checks how the running desktop is recognised: from the session's variables, from a shell process
 * on the same display, and as a Wayland session. The fixture first clears the variables involved,
 * so each of its tests sets just what it needs and the machine's real session has no say. The last
 * test covers the quoting of GVariant strings in both directions.
 */
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/shell/DesktopDetection.h"
#include "platform/shell/DesktopWallpaper.h"
#include "tests/platform/shell/ChildProcess.h"
#include "tests/platform/shell/ScopedEnvironment.h"

namespace {

// The kernel keeps at most 15 characters of a process name; "plasmashell" has 11 and so compares
// whole. The result is empty when the process is gone.
std::string ReadComm(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

class DesktopDetectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"}) {
      env_.Unset(name);
    }
  }
  // Gives the cleared variables their earlier values back when the fixture is destroyed.
  ScopedEnvironment env_;
};

TEST_F(DesktopDetectionTest, DesktopsAreKnownByTheirSessionNames) {
  struct Case {
    const char* name;
    std::optional<Desktop> desktop;
  } cases[] = {
      {"GNOME", Desktop::Gnome},      {"ubuntu", Desktop::Gnome},  {"Unity", Desktop::Gnome},
      {"Budgie", Desktop::Gnome},     {"Pantheon", Desktop::Gnome}, {"X-Cinnamon", Desktop::Cinnamon},
      {"MATE", Desktop::Mate},        {"XFCE", Desktop::Xfce},     {"KDE", Desktop::Kde},
      {"plasma", Desktop::Kde},       {"LXDE", Desktop::Lxde},     {"LXQt", Desktop::Lxqt},
      {"sway", Desktop::Sway},        {"i3", std::nullopt},        {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DesktopNamed(c.name), c.desktop) << c.name;
}

TEST_F(DesktopDetectionTest, TheSessionVariablesNameTheDesktopsInOrder) {
  EXPECT_TRUE(DetectDesktops().empty());
  // Both names mean the same desktop, which must be listed once.
  env_.Set("XDG_CURRENT_DESKTOP", "Budgie:GNOME");
  EXPECT_EQ(DetectDesktops(), std::vector<Desktop>{Desktop::Gnome});
  env_.Set("XDG_CURRENT_DESKTOP", "XFCE");
  // XDG_CURRENT_DESKTOP is expected ahead of DESKTOP_SESSION.
  env_.Set("DESKTOP_SESSION", "mate");
  EXPECT_EQ(DetectDesktops(), (std::vector<Desktop>{Desktop::Xfce, Desktop::Mate}));
  env_.Unset("XDG_CURRENT_DESKTOP");
  // A session may be given as a path; its last part, "plasma", is the name that counts.
  env_.Set("DESKTOP_SESSION", "/usr/share/xsessions/plasma");
  EXPECT_EQ(DetectDesktops(), std::vector<Desktop>{Desktop::Kde});
}

TEST_F(DesktopDetectionTest, ADesktopShellRunningOnOurDisplayIsFound) {
  // A stand-in process named like a desktop's shell, running on a display of its own.
  const QString sleepPath = QStandardPaths::findExecutable("sleep");
  ASSERT_FALSE(sleepPath.isEmpty());
  QTemporaryDir dir;
  const std::string shell = dir.filePath("plasmashell").toStdString();
  std::filesystem::copy_file(sleepPath.toStdString(), shell);
  // Declared after the folder, so the process is stopped before its program file is removed. Its
  // DISPLAY is what ties it to one display: a search from :4712 must miss it, one from :4711 must
  // find it.
  ChildProcess process({shell, "30"}, {"DISPLAY=:4711", "PATH=/usr/bin:/bin"});
  ASSERT_TRUE(process.Started());
  // Its name shows once the new program has replaced the starting one.
  for (int i = 0; i < 200 && ReadComm(process.Pid()) != "plasmashell"; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));

  EXPECT_TRUE(DetectDesktops().empty());  // no display of ours: nothing is looked for
  env_.Set("DISPLAY", ":4712");
  EXPECT_TRUE(DetectDesktops().empty());
  env_.Set("DISPLAY", ":4711");
  EXPECT_EQ(DetectDesktops(), std::vector<Desktop>{Desktop::Kde});
  env_.Set("XDG_CURRENT_DESKTOP", "GNOME");  // the session's own word comes first
  EXPECT_EQ(DetectDesktops(), std::vector<Desktop>{Desktop::Gnome});
}

TEST_F(DesktopDetectionTest, WaylandSessionsAreRecognised) {
  EXPECT_FALSE(WaylandSession());
  // The capital letter checks that case does not matter.
  env_.Set("XDG_SESSION_TYPE", "Wayland");
  EXPECT_TRUE(WaylandSession());
  env_.Set("XDG_SESSION_TYPE", "x11");
  EXPECT_FALSE(WaylandSession());
  // The session type still says x11 here; a Wayland display alone is enough.
  env_.Set("WAYLAND_DISPLAY", "wayland-0");
  EXPECT_TRUE(WaylandSession());
}

TEST(GVariantStringTest, StringsGoThereAndBack) {
  const std::string values[] = {"file:///tmp/a%20b.bmp", "it's", "back\\slash", "", "centered"};
  for (const auto& v : values) {
    std::string back;
    // The added newline imitates the output of a command-line tool, which the parser has to
    // accept.
    ASSERT_TRUE(ParseGVariantString(GVariantString(v) + "\n", back)) << v;
    EXPECT_EQ(back, v);
  }
  EXPECT_EQ(GVariantString("it's"), "'it\\'s'");
  std::string back;
  // GVariant text uses double quotes when the string holds a single quote, so both forms must
  // parse.
  EXPECT_TRUE(ParseGVariantString("\"it's\"\n", back));
  EXPECT_EQ(back, "it's");
  EXPECT_FALSE(ParseGVariantString("uint32 5\n", back));
  EXPECT_FALSE(ParseGVariantString("'open", back));
}

}  // namespace
