/*
 * Tests setting the wallpaper from end to end. A test stores a bitmap and the registry values that
 * name it, calls SystemParametersInfoSetWallpaper, and looks at the result where it ends up: the
 * GSettings key file, the xfce4-desktop channel on a private session bus, or the root window of a
 * private X server. Environment variables choose which of these is used, so they have to be set
 * before the call. The remaining tests expect an EWallpaperError and compare its text.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/shell/ProgramRun.h"
#include "platform/shell/Wallpaper.h"
#include "platform/shell/WindowsDirectory.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/shell/ChildProcess.h"
#include "tests/platform/shell/ScopedEnvironment.h"
#include "tests/platform/shell/SessionBus.h"
#include "tests/platform/shell/XRootWindow.h"

namespace {

// A file that cannot be opened gives an empty string, so a missing key file shows up as a failed
// comparison.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A picture whose every pixel differs from its neighbours.
QImage Pattern(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    // One step to the right changes red by 7 and one step down changes green by 5, both modulo
    // 256, so a picture shifted by a pixel is noticed. The 0x40 keeps blue at 64 or more: pixel
    // (1, 0) is red 7, green 0, blue 65. No pixel is black, so the picture stands out from the
    // black around it.
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) & 0xFF) | 0x40));
  }
  return image;
}

// A session with nothing of the user's real desktop in it: its own home, config and data
// folders, no display, no desktop, no session bus.
class WallpaperTest : public ::testing::Test {
 protected:
  // Runs before the test's body, so programs and services started there inherit these folders.
  void SetUp() override {
    env_.Set("HOME", Temp("home"));
    env_.Set("XDG_CONFIG_HOME", Temp("config"));
    env_.Set("XDG_DATA_HOME", Temp("data"));
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                             "GSETTINGS_BACKEND", "DBUS_SESSION_BUS_ADDRESS", "SWAYSOCK"}) {
      env_.Unset(name);
    }
  }
  // Only builds the path; nothing is created there.
  std::string Temp(const std::string& rel) const { return dir_.filePath(QString::fromStdString(rel)).toStdString(); }

  // What the program does before it asks the system: the bitmap in its place and the two
  // desktop values naming it.
  std::string InstallBitmap(const QImage& picture) {
    const std::string path = GetWindowsDirectory() + "/KivoWallPaper.BMP";
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(picture.save(QString::fromStdString(path), "BMP"));
    TRegistry reg;
    EXPECT_TRUE(reg.OpenKey("Control Panel\\Desktop", false));
    // With this style the tests expect the picture centred and unscaled.
    reg.WriteString("WallPaperStyle", "0");
    reg.WriteString("WallPaper", path);
    reg.CloseKey();
    return path;
  }

  // The failure's text, or "" when the wallpaper was set.
  static std::string FailureOf(void (*call)()) {
    // Only EWallpaperError is turned into text; another exception passes through and fails the
    // test.
    try {
      call();
    } catch (const EWallpaperError& e) {
      return e.what();
    }
    return "";
  }

  QTemporaryDir dir_;
  // Declared after dir_ and so destroyed first: the variables have their old values again before
  // the folder they named is removed.
  ScopedEnvironment env_;
};

// The lines of one group of a GLib key file, without the group's header.
std::vector<std::string> KeyfileGroup(const std::string& text, const std::string& group) {
  // Stays empty when the text has no such group.
  std::vector<std::string> lines;
  std::istringstream in(text);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.front() == '[') {
      // Each header decides anew, and the whole line must match, so a group whose path merely
      // begins the same is left out.
      inside = line == "[" + group + "]";
    } else if (inside && !line.empty()) {
      lines.push_back(line);
    }
  }
  return lines;
}

// A desktop whose wallpaper lives in GSettings: the names that choose it, the settings path of
// its schema and the lines its group holds afterwards (%u the bitmap's URI, %p its path).
struct GSettingsDesktop {
  const char* name;
  // Empty in this field or the next leaves the variable unset, as SetUp made it.
  const char* currentDesktop;
  const char* session;
  const char* group;
  // Their order does not matter, as both sides are sorted before they are compared.
  std::vector<std::string> lines;
};

// GoogleTest finds this by its name and argument type and uses it to show the parameter in
// messages.
void PrintTo(const GSettingsDesktop& desktop, std::ostream* os) { *os << desktop.name; }

// WallpaperTest is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class GSettingsWallpaperTest : public WallpaperTest, public ::testing::WithParamInterface<GSettingsDesktop> {};

TEST_P(GSettingsWallpaperTest, TakesTheBitmapCentredThroughGSettings) {
  const GSettingsDesktop& desktop = GetParam();
  // This backend keeps the settings in a plain file under XDG_CONFIG_HOME, which lies in the
  // test's folder and is read below.
  env_.Set("GSETTINGS_BACKEND", "keyfile");
  if (desktop.currentDesktop[0] != '\0') env_.Set("XDG_CURRENT_DESKTOP", desktop.currentDesktop);
  if (desktop.session[0] != '\0') env_.Set("DESKTOP_SESSION", desktop.session);
  const std::string bitmap = InstallBitmap(Pattern(32, 16));
  ASSERT_EQ(FailureOf(SystemParametersInfoSetWallpaper), "");
  const std::string keyfile = ReadBytes(Temp("config") + "/glib-2.0/settings/keyfile");
  std::vector<std::string> want;
  for (std::string line : desktop.lines) {
    if (size_t at = line.find("%u"); at != std::string::npos) line.replace(at, 2, "file://" + bitmap);
    if (size_t at = line.find("%p"); at != std::string::npos) line.replace(at, 2, bitmap);
    want.push_back(line);
  }
  std::vector<std::string> group = KeyfileGroup(keyfile, desktop.group);
  std::sort(group.begin(), group.end());
  std::sort(want.begin(), want.end());
  // The whole group is compared, so an additional key fails the test just as a missing one does.
  EXPECT_EQ(group, want) << keyfile;
}

// The last case leaves XDG_CURRENT_DESKTOP unset, so Cinnamon must be recognised from the session
// path alone. The names become part of the test names: they have to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Desktops, GSettingsWallpaperTest,
    ::testing::Values(
        GSettingsDesktop{"Gnome", "ubuntu:GNOME", "", "org/gnome/desktop/background",
                         {"picture-uri='%u'", "picture-uri-dark='%u'", "picture-options='centered'"}},
        GSettingsDesktop{"Mate", "MATE", "", "org/mate/desktop/background",
                         {"picture-filename='%p'", "picture-options='centered'"}},
        GSettingsDesktop{"Cinnamon", "X-Cinnamon", "", "org/cinnamon/desktop/background",
                         {"picture-uri='%u'", "picture-options='centered'"}},
        GSettingsDesktop{"CinnamonSession", "", "/usr/share/xsessions/cinnamon", "org/cinnamon/desktop/background",
                         {"picture-uri='%u'", "picture-options='centered'"}}),
    [](const ::testing::TestParamInfo<GSettingsDesktop>& info) { return std::string(info.param.name); });

// One property of the xfce4-desktop channel: its path, the type xfconf-query gives it and the
// value.
struct XfconfProperty {
  std::string path;
  std::string type;
  std::string value;
};

// An XFCE desktop's channel as the desktop leaves it (the properties the test creates) and
// which properties setting the wallpaper adds; the pictures and styles of the backdrops must
// name the bitmap, centred, and every other property must keep its type and value.
struct XfceDesktop {
  const char* name;
  // Created one by one before the wallpaper is set.
  std::vector<XfconfProperty> channel;
  // Paths only; they must not occur in the channel above, or the expected list would hold them
  // twice.
  std::vector<std::string> added;
  // The whole error text, or "" when setting must succeed. It also decides whether the test
  // expects changed pictures and styles or an untouched channel.
  const char* failure;
};

void PrintTo(const XfceDesktop& desktop, std::ostream* os) { *os << desktop.name; }

// How dbus-send prints a property's variant: "int32 1", "string \"/x.bmp\"".
std::string Printed(const XfconfProperty& p) {
  if (p.type == "int") return "int32 " + p.value;
  if (p.type == "bool") return "boolean " + p.value;
  if (p.type == "double") return "double " + p.value;
  // Types not handled above keep their name and get quotes, which suits "string". An empty type
  // and value give a space and two quotes, which Stored never returns because it strips leading
  // spaces.
  return p.type + " \"" + p.value + "\"";
}

class XfceWallpaperTest : public WallpaperTest, public ::testing::WithParamInterface<XfceDesktop> {
 protected:
  // The property as xfconfd holds it, read through the bus; "" when it has none.
  std::string Stored(const SessionBus& bus, const std::string& path) const {
    // Asks the daemon directly, so the check does not depend on xfconf-query, which wrote the
    // starting values. A failed call returns "", which then counts as no property.
    std::string reply = bus.Call({"--dest=org.xfce.Xfconf", "/org/xfce/Xfconf", "org.xfce.Xfconf.GetProperty",
                                  "string:xfce4-desktop", "string:" + path});
    size_t at = reply.find("variant");
    if (at == std::string::npos) return "";
    // Skips the 7 letters of "variant" and the spaces after them: "variant       int32 1" becomes
    // "int32 1".
    std::string text = reply.substr(reply.find_first_not_of(' ', at + 7));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
  }
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    // Finds the bus through DBUS_SESSION_BUS_ADDRESS, unlike Stored, which names the address
    // itself; the variable has to be set first.
    std::istringstream in(RunProgram("xfconf-query", {"-c", "xfce4-desktop", "-l"}).output);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) names.push_back(line);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_P(XfceWallpaperTest, EveryBackdropTakesTheBitmapCentred) {
  const XfceDesktop& desktop = GetParam();
  const QString dbusDaemon = QStandardPaths::findExecutable("dbus-daemon");
  ASSERT_FALSE(dbusDaemon.isEmpty()) << "dbus-daemon is not installed";
  ASSERT_TRUE(ProgramAvailable("xfconf-query")) << "xfconf-query is not installed";
  ASSERT_TRUE(ProgramAvailable("dbus-send")) << "dbus-send is not installed";
  // Starts after SetUp, so xfconfd, launched on demand by this bus, keeps its files in the test's
  // folders. As a local object the bus goes before the fixture does, while those folders still
  // exist.
  SessionBus bus(dbusDaemon.toStdString(), Temp("bus"));
  ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
  env_.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
  env_.Set("XDG_CURRENT_DESKTOP", "XFCE");

  for (const auto& p : desktop.channel) {
    // The option -n creates a property that does not exist yet, which is why the type has to be
    // given too.
    ProgramResult r = RunProgram("xfconf-query", {"-c", "xfce4-desktop", "-p", p.path, "-n", "-t", p.type, "-s", p.value});
    ASSERT_TRUE(r.Succeeded()) << r.Describe("xfconf-query") << " " << p.path;
    // Proves the starting value before anything is set, so a later mismatch comes from setting the
    // wallpaper.
    ASSERT_EQ(Stored(bus, p.path), Printed(p));
  }
  const std::string bitmap = InstallBitmap(Pattern(16, 16));
  EXPECT_EQ(FailureOf(SystemParametersInfoSetWallpaper), desktop.failure);

  std::vector<std::string> want(desktop.added);
  for (const auto& p : desktop.channel) want.push_back(p.path);
  std::sort(want.begin(), want.end());
  // Equal lists mean that no property was lost and none appeared beyond those in `added`.
  EXPECT_EQ(Listed(), want);
  for (const auto& path : want) {
    // A path from `added` has no earlier value and keeps these empty fields until a rule below
    // fills them. For monitorHDMI-1/workspace1/image-style that is the style rule, so the stored
    // text must be "int32 1".
    XfconfProperty now{path, "", ""};
    for (const auto& p : desktop.channel) {
      if (p.path == path) now = p;
    }
    const std::string leaf = path.substr(path.rfind('/') + 1);
    // Both layouts are covered: last-image for a workspace, image-path for a whole monitor. Other
    // leaves, such as color-style or image-show, must keep what they had.
    if (desktop.failure[0] == '\0' && (leaf == "last-image" || leaf == "image-path")) now = {path, "string", bitmap};
    if (desktop.failure[0] == '\0' && leaf == "image-style") now = {path, "int", "1"};
    EXPECT_EQ(Stored(bus, path), Printed(now)) << path;
  }
}

// Image styles: 1 is centred, 5 zoomed.
INSTANTIATE_TEST_SUITE_P(
    Desktops, XfceWallpaperTest,
    ::testing::Values(
        // A backdrop for every monitor and workspace; one workspace has no style yet.
        XfceDesktop{"MonitorsAndWorkspaces",
                    {{"/backdrop/screen0/monitorVirtual-1/workspace0/color-style", "int", "0"},
                     {"/backdrop/screen0/monitorVirtual-1/workspace0/image-style", "int", "5"},
                     {"/backdrop/screen0/monitorVirtual-1/workspace0/last-image", "string",
                      "/usr/share/backgrounds/xfce/xfce-shapes.svg"},
                     {"/backdrop/screen0/monitorVirtual-1/workspace1/image-style", "int", "5"},
                     {"/backdrop/screen0/monitorVirtual-1/workspace1/last-image", "string",
                      "/usr/share/backgrounds/xfce/xfce-shapes.svg"},
                     {"/backdrop/screen0/monitorHDMI-1/workspace0/image-style", "int", "3"},
                     {"/backdrop/screen0/monitorHDMI-1/workspace0/last-image", "string", "/home/user/Pictures/a b.png"},
                     {"/backdrop/screen0/monitorHDMI-1/workspace1/last-image", "string", "/home/user/Pictures/c.png"},
                     {"/backdrop/single-workspace-mode", "bool", "true"},
                     {"/desktop-icons/style", "int", "2"}},
                    {"/backdrop/screen0/monitorHDMI-1/workspace1/image-style"},
                    ""},
        // The layout of older desktops: one backdrop per monitor.
        XfceDesktop{"OneBackdropPerMonitor",
                    {{"/backdrop/screen0/monitor0/image-path", "string", "/usr/share/xfce4/backdrops/xfce-blue.jpg"},
                     {"/backdrop/screen0/monitor0/image-show", "bool", "true"},
                     {"/backdrop/screen0/monitor0/image-style", "int", "5"},
                     {"/backdrop/screen0/monitor1/image-path", "string", "/usr/share/xfce4/backdrops/xfce-blue.jpg"}},
                    {"/backdrop/screen0/monitor1/image-style"},
                    ""},
        XfceDesktop{"NoBackdrop",
                    {{"/desktop-icons/style", "int", "2"}},
                    {},
                    "Unable to set the desktop wallpaper: xfconf-query: the desktop has no backdrop to set"}),
    [](const ::testing::TestParamInfo<XfceDesktop>& info) { return std::string(info.param.name); });

// Success therefore needs more than tools that ran without an error: the value has to be there
// when it is read back.
TEST_F(WallpaperTest, SettingsThatAreNotKeptAreAFailureNotASuccess) {
  // The memory backend accepts every value and forgets it when gsettings ends.
  env_.Set("GSETTINGS_BACKEND", "memory");
  env_.Set("XDG_CURRENT_DESKTOP", "GNOME");
  InstallBitmap(Pattern(8, 8));
  std::string failure = FailureOf(SystemParametersInfoSetWallpaper);
  EXPECT_NE(failure.find("Unable to set the desktop wallpaper"), std::string::npos) << failure;
  EXPECT_NE(failure.find("did not keep the new value"), std::string::npos) << failure;
}

TEST_F(WallpaperTest, NothingToSetTheWallpaperOnIsReported) {
  std::filesystem::create_directories(Temp("empty-bin"));
  // With only an empty folder to search, no desktop tool can be found, whatever the machine has
  // installed.
  env_.Set("PATH", Temp("empty-bin"));
  InstallBitmap(Pattern(8, 8));
  EXPECT_EQ(FailureOf(SystemParametersInfoSetWallpaper),
            "Unable to set the desktop wallpaper: no desktop and no X display were found");
  env_.Set("XDG_CURRENT_DESKTOP", "XFCE");
  EXPECT_EQ(FailureOf(SystemParametersInfoSetWallpaper), "Unable to set the desktop wallpaper: xfconf-query: not installed");
  env_.Set("XDG_CURRENT_DESKTOP", "LXQt");
  // Two desktops are named now. Both are tried, XDG_CURRENT_DESKTOP's first, and the message joins
  // their failures with a semicolon.
  env_.Set("DESKTOP_SESSION", "lxde");
  EXPECT_EQ(FailureOf(SystemParametersInfoSetWallpaper),
            "Unable to set the desktop wallpaper: pcmanfm-qt: not installed; pcmanfm: not installed");
}

TEST_F(WallpaperTest, AnUnknownWaylandDesktopIsReported) {
  env_.Set("WAYLAND_DISPLAY", "wayland-9");
  // An X display is named as well, yet the error must be the Wayland one: the X root window is no
  // fallback in such a session.
  env_.Set("DISPLAY", ":9");
  InstallBitmap(Pattern(8, 8));
  EXPECT_EQ(FailureOf(SystemParametersInfoSetWallpaper),
            "Unable to set the desktop wallpaper: this Wayland desktop is not supported");
}

TEST_F(WallpaperTest, TheDesktopSettingsMustNameAnExistingBitmap) {
  env_.Set("GSETTINGS_BACKEND", "keyfile");
  env_.Set("XDG_CURRENT_DESKTOP", "GNOME");
  // InstallBitmap has not run, so there is no wallpaper value to read.
  EXPECT_EQ(FailureOf(SystemParametersInfoSetWallpaper),
            "Unable to set the desktop wallpaper: the desktop settings name no wallpaper");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Control Panel\\Desktop", false));
  reg.WriteString("WallPaper", Temp("gone.bmp"));
  // The key is still open here; the value just written has to be visible all the same.
  EXPECT_EQ(FailureOf(SystemParametersInfoSetWallpaper),
            "Unable to set the desktop wallpaper: the bitmap " + Temp("gone.bmp") + " cannot be found");
  // Neither failure may leave a trace: the bitmap is checked before any setting is written.
  EXPECT_FALSE(std::filesystem::exists(Temp("config") + "/glib-2.0/settings/keyfile"));
}

// Expects the picture centred on black, cut where it is larger than the screen.
void ExpectCentred(const RootView& view, const QImage& picture) {
  // RootView::At does not check its range, so the loops below need a complete set of pixels. The
  // check also catches a view that has a size but no image.
  ASSERT_EQ(view.pixels.size(), static_cast<size_t>(view.width) * static_cast<size_t>(view.height));
  // On 640x480 a 64x48 picture starts at (288, 216). A 701x500 one starts at (-30, -10), since -61
  // / 2 rounds toward zero, so the screen's first column shows the picture's column 30.
  const int ox = (view.width - picture.width()) / 2, oy = (view.height - picture.height()) / 2;
  int wrong = 0;
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      const int px = x - ox, py = y - oy;
      const bool inside = px >= 0 && py >= 0 && px < picture.width() && py < picture.height();
      // The root view's pixels are opaque, so the picture's alpha is forced to 0xFF for the
      // comparison.
      const QRgb want = inside ? (picture.pixel(px, py) | 0xFF000000u) : qRgb(0, 0, 0);
      // Every wrong pixel is counted but only the first five are reported, to keep a shifted
      // picture from flooding the output.
      if (view.At(x, y) != want && ++wrong <= 5) {
        ADD_FAILURE() << "at " << x << "," << y << std::hex << " root " << view.At(x, y) << " want " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(WallpaperTest, ABareXServerShowsTheBitmapCentredOnItsRootWindow) {
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  // A local object, so the server is stopped when the test ends, before the fixture restores
  // DISPLAY.
  XvfbServer server(xvfb.toStdString(), "640x480x24");
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  env_.Set("DISPLAY", server.Display());

  // Sets the picture as the wallpaper and looks at what the server shows.
  auto setAndRead = [&](const QImage& picture) {
    InstallBitmap(picture);
    EXPECT_EQ(FailureOf(SystemParametersInfoSetWallpaper), "");
    RootView view = ReadRoot(server.Display());
    EXPECT_TRUE(view.rootPixmap.has_value());
    // Programs may look at either property, so both must name the same pixmap.
    EXPECT_EQ(view.esetrootPixmap, view.rootPixmap);
    ExpectCentred(view, picture);
    return view;
  };
  RootView first = setAndRead(Pattern(64, 48));
  // Guards the dereference further down; the EXPECT in the lambda would let the test go on.
  ASSERT_TRUE(first.rootPixmap.has_value());

  // A window manager that is no desktop of its own changes nothing; a larger picture is cut.
  env_.Set("XDG_CURRENT_DESKTOP", "i3");
  // Larger than the screen both ways, and odd in width, so cutting and rounding are checked
  // together.
  RootView second = setAndRead(Pattern(701, 500));
  ASSERT_TRUE(second.rootPixmap.has_value());
  EXPECT_NE(second.rootPixmap, first.rootPixmap);
  // The pixmap it replaced went with the client that kept it.
  EXPECT_FALSE(PixmapAlive(server.Display(), *first.rootPixmap));
  EXPECT_TRUE(PixmapAlive(server.Display(), *second.rootPixmap));
}

}  // namespace
