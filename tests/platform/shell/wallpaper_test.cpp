#include <gtest/gtest.h>

#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/registry/Registry.h"
#include "platform/shell/Wallpaper.h"
#include "platform/shell/WindowsDirectory.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/shell/ChildProcess.h"
#include "tests/platform/shell/ScopedEnvironment.h"
#include "tests/platform/shell/XRootWindow.h"

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A picture whose every pixel differs from its neighbours.
QImage Pattern(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) & 0xFF) | 0x40));
  }
  return image;
}

// A session with nothing of the user's real desktop in it: its own home, config and data
// folders, no display, no desktop, no session bus.
class WallpaperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Set("HOME", Temp("home"));
    env_.Set("XDG_CONFIG_HOME", Temp("config"));
    env_.Set("XDG_DATA_HOME", Temp("data"));
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                             "GSETTINGS_BACKEND", "DBUS_SESSION_BUS_ADDRESS", "SWAYSOCK"}) {
      env_.Unset(name);
    }
  }
  std::string Temp(const std::string& rel) const { return dir_.filePath(QString::fromStdString(rel)).toStdString(); }

  // What the program does before it asks the system: the bitmap in its place and the two
  // desktop values naming it.
  std::string InstallBitmap(const QImage& picture) {
    const std::string path = GetWindowsDirectory() + "/KivoWallPaper.BMP";
    EXPECT_TRUE(picture.save(QString::fromStdString(path), "BMP"));
    TRegistry reg;
    EXPECT_TRUE(reg.OpenKey("Control Panel\\Desktop", false));
    reg.WriteString("WallPaperStyle", "0");
    reg.WriteString("WallPaper", path);
    reg.CloseKey();
    return path;
  }

  // The failure's text, or "" when the wallpaper was set.
  static std::string FailureOf(void (*call)()) {
    try {
      call();
    } catch (const EWallpaperError& e) {
      return e.what();
    }
    return "";
  }

  QTemporaryDir dir_;
  ScopedEnvironment env_;
};

TEST_F(WallpaperTest, GnomeTakesTheBitmapCentredThroughGSettings) {
  env_.Set("GSETTINGS_BACKEND", "keyfile");
  env_.Set("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
  const std::string bitmap = InstallBitmap(Pattern(32, 16));
  ASSERT_EQ(FailureOf(SystemParametersInfoSetWallpaper), "");
  const std::string keyfile = ReadBytes(Temp("config") + "/glib-2.0/settings/keyfile");
  EXPECT_NE(keyfile.find("[org/gnome/desktop/background]"), std::string::npos) << keyfile;
  EXPECT_NE(keyfile.find("picture-uri='file://" + bitmap + "'"), std::string::npos) << keyfile;
  EXPECT_NE(keyfile.find("picture-uri-dark='file://" + bitmap + "'"), std::string::npos) << keyfile;
  EXPECT_NE(keyfile.find("picture-options='centered'"), std::string::npos) << keyfile;
}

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
  env_.Set("PATH", Temp("empty-bin"));
  InstallBitmap(Pattern(8, 8));
  EXPECT_EQ(FailureOf(SystemParametersInfoSetWallpaper),
            "Unable to set the desktop wallpaper: no desktop and no X display were found");
  env_.Set("XDG_CURRENT_DESKTOP", "XFCE");
  EXPECT_EQ(FailureOf(SystemParametersInfoSetWallpaper), "Unable to set the desktop wallpaper: xfconf-query: not installed");
  env_.Set("XDG_CURRENT_DESKTOP", "LXQt");
  env_.Set("DESKTOP_SESSION", "lxde");
  EXPECT_EQ(FailureOf(SystemParametersInfoSetWallpaper),
            "Unable to set the desktop wallpaper: pcmanfm-qt: not installed; pcmanfm: not installed");
}

TEST_F(WallpaperTest, AnUnknownWaylandDesktopIsReported) {
  env_.Set("WAYLAND_DISPLAY", "wayland-9");
  env_.Set("DISPLAY", ":9");
  InstallBitmap(Pattern(8, 8));
  EXPECT_EQ(FailureOf(SystemParametersInfoSetWallpaper),
            "Unable to set the desktop wallpaper: this Wayland desktop is not supported");
}

TEST_F(WallpaperTest, TheDesktopSettingsMustNameAnExistingBitmap) {
  env_.Set("GSETTINGS_BACKEND", "keyfile");
  env_.Set("XDG_CURRENT_DESKTOP", "GNOME");
  EXPECT_EQ(FailureOf(SystemParametersInfoSetWallpaper),
            "Unable to set the desktop wallpaper: the desktop settings name no wallpaper");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Control Panel\\Desktop", false));
  reg.WriteString("WallPaper", Temp("gone.bmp"));
  EXPECT_EQ(FailureOf(SystemParametersInfoSetWallpaper),
            "Unable to set the desktop wallpaper: the bitmap " + Temp("gone.bmp") + " cannot be found");
  EXPECT_FALSE(std::filesystem::exists(Temp("config") + "/glib-2.0/settings/keyfile"));
}

// Expects the picture centred on black, cut where it is larger than the screen.
void ExpectCentred(const RootView& view, const QImage& picture) {
  ASSERT_EQ(view.pixels.size(), static_cast<size_t>(view.width) * static_cast<size_t>(view.height));
  const int ox = (view.width - picture.width()) / 2, oy = (view.height - picture.height()) / 2;
  int wrong = 0;
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      const int px = x - ox, py = y - oy;
      const bool inside = px >= 0 && py >= 0 && px < picture.width() && py < picture.height();
      const QRgb want = inside ? (picture.pixel(px, py) | 0xFF000000u) : qRgb(0, 0, 0);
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
  XvfbServer server(xvfb.toStdString(), "640x480x24");
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  env_.Set("DISPLAY", server.Display());

  // Sets the picture as the wallpaper and looks at what the server shows.
  auto setAndRead = [&](const QImage& picture) {
    InstallBitmap(picture);
    EXPECT_EQ(FailureOf(SystemParametersInfoSetWallpaper), "");
    RootView view = ReadRoot(server.Display());
    EXPECT_TRUE(view.rootPixmap.has_value());
    EXPECT_EQ(view.esetrootPixmap, view.rootPixmap);
    ExpectCentred(view, picture);
    return view;
  };
  RootView first = setAndRead(Pattern(64, 48));
  ASSERT_TRUE(first.rootPixmap.has_value());

  // A window manager that is no desktop of its own changes nothing; a larger picture is cut.
  env_.Set("XDG_CURRENT_DESKTOP", "i3");
  RootView second = setAndRead(Pattern(701, 500));
  ASSERT_TRUE(second.rootPixmap.has_value());
  EXPECT_NE(second.rootPixmap, first.rootPixmap);
  // The pixmap it replaced went with the client that kept it.
  EXPECT_FALSE(PixmapAlive(server.Display(), *first.rootPixmap));
  EXPECT_TRUE(PixmapAlive(server.Display(), *second.rootPixmap));
}

}  // namespace
