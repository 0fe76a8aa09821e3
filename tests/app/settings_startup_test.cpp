// Start-up state, the settings file, the desktop wallpaper and the help links.
#include <cstdlib>
#include <fstream>

#include <cstring>
#include <functional>

#include <QCoreApplication>

#include "platform/profile/IniFile.h"
#include "platform/registry/Registry.h"
#include "platform/shell/ShellExecute.h"
#include "tests/app/MainwinFixture.h"

namespace {

// Binary mode keeps each CR LF pair as it stands in the file, which the exact comparisons below
// need. A file that cannot be opened gives an empty string, so two reads of an absent file compare
// equal.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

using Startup = MainwinTest;

// The mark follows the width even where the height is unusual: 1024 x 600 still ticks mnuLarge. A
// width that matches none of the three entries, such as 1280, leaves all of them unticked, and
// CustomScreenSizeMnu is not ticked in its place.
TEST_F(Startup, ResolutionMarkFollowsTheScreenWidthAlone) {
  struct Case {
    TScreenMetrics screen;
    bool large, mid, little;
  } cases[] = {{{1024, 600, 96, 32}, true, false, false},
               {{1280, 1024, 96, 32}, false, false, false},
               {{800, 600, 96, 32}, false, true, false}};
  for (const auto& c : cases) {
    Start(c.screen);
    EXPECT_EQ(win->FWallpaperWidth, c.screen.Width);
    EXPECT_EQ(win->FWallpaperHeight, c.screen.Height);
    EXPECT_EQ(win->mnuLarge->Checked(), c.large);
    EXPECT_EQ(win->mnuMid->Checked(), c.mid);
    EXPECT_EQ(win->mnuLittle->Checked(), c.little);
    EXPECT_FALSE(win->CustomScreenSizeMnu->Checked());
    EXPECT_TRUE(win->N1001->Checked());
    // The scale stays 0 because the window is not shown here; the first showing is what fits the
    // preview and sets it.
    EXPECT_EQ(win->FScale, 0.0);
    // Ending and setting up the fixture by hand gives each case a fresh program. The last SetUp is
    // paired with the TearDown that the test framework runs itself.
    TearDown();
    SetUp();
  }
}

// A scaled screen: the wallpaper and the resolution marks take its real pixels, while the controls
// are scaled by the logical width the window system lays them out in.
TEST_F(Startup, AScaledScreenGivesTheWallpaperItsRealPixels) {
  struct Case {
    TScreenMetrics screen;
    int width, height;
    bool large, mid, little;
    // The logical width decides this, not the pixels: 960 gives 185 * 960 / 1024 = 173.4, so 173,
    // although the wallpaper is 960 * 2 = 1920 wide. A width of 512 gives 92.5, which rounds up to
    // 93.
    int textPanel;  // 185 at a logical width of 1024
  } cases[] = {{{960, 540, 96, 32, 2.0}, 1920, 1080, false, false, false, 173},
               {{512, 384, 96, 32, 2.0}, 1024, 768, true, false, false, 93},
               {{640, 480, 96, 32, 1.25}, 800, 600, false, true, false, 116},
               {{1024, 768, 96, 32, 1.0}, 1024, 768, true, false, false, 185}};
  for (const auto& c : cases) {
    Start(c.screen);
    EXPECT_EQ(win->FWallpaperWidth, c.width);
    EXPECT_EQ(win->FWallpaperHeight, c.height);
    EXPECT_EQ(win->mnuLarge->Checked(), c.large);
    EXPECT_EQ(win->mnuMid->Checked(), c.mid);
    EXPECT_EQ(win->mnuLittle->Checked(), c.little);
    EXPECT_EQ(win->TextPanel->Width(), c.textPanel) << c.screen.Width;
    TearDown();
    SetUp();
  }
}

// The factor here is 1280 / 1024 = 1.25. If the window took it too, its width of 800 would become
// 1000.
TEST_F(Startup, ControlsAreScaledByTheScreenWidthButNotTheWindow) {
  Start({1280, 1024, 96, 32});
  // TextPanel is 185 wide at design: 231.25 rounds to 231.
  EXPECT_EQ(win->TextPanel->Width(), 231);
  EXPECT_EQ(win->Width(), 800);   // from the settings defaults, unscaled
  EXPECT_EQ(win->Height(), 600);
}

using Settings = MainwinTest;

TEST_F(Settings, FirstCloseWritesTheDefaults) {
  Start();
  win->WriteIniExecute();
  // The name is written from the selection in the font list, so the expected text depends on the
  // fonts installed: without this face nothing is selected and Name is written empty.
  const bool hasSongTi = win->FontBox->IndexOfText(gbk::FromUtf16(u"宋体")) >= 0;
  const std::string expected = std::string("[Form]\r\nLeft=30\r\nTop=30\r\nWidth=800\r\nHeight=600\r\nWinState=0\r\n") +
                               "[BackGround]\r\nColor=-2147483647\r\n" + "[Font]\r\nColor=-2147483630\r\nName=" +
                               (hasSongTi ? "\xCB\xCE\xCC\xE5" : "") +
                               "\r\nSize=20\r\nLineBlank=5\r\nBold=0\r\nItalic=0\r\nUnderLine=0\r\n";
  std::string written = ReadBytes(dir / "Pelorin.ini");
  // Sections may be separated by blank lines.
  std::string compact;
  for (size_t i = 0; i < written.size(); ++i) {
    if (written.compare(i, 4, "\r\n\r\n") == 0) continue;
    compact.push_back(written[i]);
  }
  EXPECT_EQ(compact, expected);
}

// Section and key names match in any case, and both 0x20 and $20 read as hexadecimal 32. Text that
// is no integer falls back to the default: 40px gives the width 800, and "true" leaves italic off.
// Any other integer than 0 turns a style on, as 2 and -1 do. A size of 13 is not in the list, so
// nothing is selected there.
TEST_F(Settings, ReadsEveryConversionCase) {
  WriteFile("Pelorin.ini",
            "; my settings\r\n[form]\r\nleft=0x20\r\nTop=$20\r\nWidth=40px\r\n[BackGround]\r\nColor=255\r\n"
            "[Font]\r\nName=\r\nSize=13\r\nLineBlank=10\r\nBold=2\r\nItalic=true\r\nUnderLine=-1\r\n");
  Start();
  EXPECT_EQ(win->Left(), 32);
  EXPECT_EQ(win->Top(), 32);
  EXPECT_EQ(win->Width(), 800);
  EXPECT_EQ(win->BgColorPanel->Color(), 255u);
  EXPECT_EQ(win->PreViewPanel->Color(), 255u);
  EXPECT_EQ(win->ShowPanel->Color(), 0u);
  EXPECT_EQ(win->FontBox->ItemIndex(), -1);
  EXPECT_EQ(win->FontSizeBox->ItemIndex(), -1);
  EXPECT_EQ(win->LineBlankBox->Text(), "10");
  EXPECT_TRUE(win->BoldBtn->Down());
  EXPECT_FALSE(win->ItalicBtn->Down());
  EXPECT_TRUE(win->UnderlineBtn->Down());
  // Without a size every render stops with the conversion message.
  TestUi().messages.clear();
  win->Memo1->SetText("abc");
  EXPECT_EQ(Messages(), std::vector<std::string>{"'' is not a valid integer value."});
  win->WriteIniExecute();
  const std::string written = ReadBytes(dir / "Pelorin.ini");
  // Writing updates the existing file instead of replacing it, so the user's comment on the first
  // line survives.
  EXPECT_EQ(written.rfind("; my settings", 0), 0u);
  // A list without a selection is written as an empty value, not as the default, so the rejected
  // 13 is not kept either.
  EXPECT_NE(written.find("Size=\r\n"), std::string::npos);
}

// Points the data and configuration folders into the test's own folder and hides the desktop and
// the display, so that setting the wallpaper writes only there and finds no real desktop to
// change.
class Wallpaper : public MainwinTest {
 protected:
  void SetUp() override {
    // The base goes first because the paths set below are built from its folder.
    MainwinTest::SetUp();
    for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"}) {
      const char* old = std::getenv(v);
      // The value is copied before the variable is removed, since the pointer from getenv need not
      // stay valid after that. An empty optional marks a variable that was not set, as distinct
      // from one set to empty text.
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(v);
    }
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  }
  void TearDown() override {
    // The base ends first, while the redirected folders still apply; only then do the real values
    // come back.
    MainwinTest::TearDown();
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    // Some tests run TearDown and SetUp several times, so the list must start empty or it would
    // grow with each round.
    saved_.clear();
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(Wallpaper, WritesTheBitmapAndTheDesktopValuesAndReportsADesktopThatRefused) {
  // The folder's path is taken whole, also far beyond the customary 500 bytes.
  std::filesystem::path deep = dir / "data";
  // Eleven names of 200 letters with their separators add 2211 characters, while each single name
  // stays below the usual limit of 255 bytes.
  for (int i = 0; i < 11; ++i) deep /= std::string(200, static_cast<char>('a' + i));
  for (const std::filesystem::path& dataHome : {dir / "data", deep}) {
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    Start();
    win->Show();
    win->mnuLittleClick();
    TestUi().messages.clear();
    // Dispatch gives false when the command ended in an error, whose message it has then shown.
    EXPECT_FALSE(Application->Dispatch([this] { win->SetAsWallPaperExecute(); }));
    const std::string path = (dataHome / "pelorin" / "KivoWallPaper.BMP").string();
    const std::string bmp = ReadBytes(path);
    // 26 bytes reach just to the end of the height field, the last part of the header read below.
    ASSERT_GE(bmp.size(), 26u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    int32_t width = 0, height = 0;
    // In a BMP file the width is a 32-bit number at offset 18 and the height one at offset 22.
    // Copying the bytes avoids a misaligned read. The height may be negative, which means rows
    // stored from the top down, so only its size is compared.
    std::memcpy(&width, bmp.data() + 18, 4);
    std::memcpy(&height, bmp.data() + 22, 4);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(std::abs(height), 480);
    TRegistry registry;
    // The values are written before the desktop is told, so they are in place although that last
    // step fails.
    ASSERT_TRUE(registry.OpenKey("Control Panel\\Desktop", false));
    EXPECT_EQ(registry.ReadString("WallPaperStyle"), std::optional<AnsiString>("0"));
    EXPECT_EQ(registry.ReadString("WallPaper"), std::optional<AnsiString>(path));
    // No desktop and no X server here: the failure is shown instead of passing for success.
    ASSERT_EQ(Messages().size(), 1u);
    // The message must come from the desktop step; this text would mean that a registry write had
    // failed.
    EXPECT_EQ(Messages()[0].find("Failed to set data"), std::string::npos);
  }
}

TEST_F(Wallpaper, FailureEndsTheCommandAndLeavesTheLaterStepsAlone) {
  struct Case {
    const char* what;
    // Prepares the failure, given the bitmap's path; gives the message expected.
    std::function<std::string(TPreWin&, const std::filesystem::path&)> arrange;
    // Together the cases fix the order of the steps: the text is rendered, the bitmap is written,
    // then the registry. Only the registry failure comes late enough to leave a bitmap behind.
    bool bitmapWritten;
  } cases[] = {
      {"no desktop key",
       [this](TPreWin&, const std::filesystem::path&) {
         std::filesystem::create_directories(std::filesystem::path(RegistryStorePath()).parent_path());
         // The store has the outer key but no Desktop key below it, so the first value cannot be
         // set. The path lies in the configuration folder that SetUp chose.
         WriteFile("config/pelorin/registry.ini", "[Control Panel]\r\nOther=1\r\n");
         // Its last character is below the full stop, so the box adds none.
         return std::string("Failed to set data for 'WallPaperStyle'");
       },
       true},
      {"no spacing selected",
       [](TPreWin& w, const std::filesystem::path&) {
         w.LineBlankBox->SetItemIndex(-1);
         return std::string("'' is not a valid integer value.");
       },
       false},
      {"bitmap not writable",
       [](TPreWin&, const std::filesystem::path& bitmap) {
         // A folder with something in it stands at the bitmap's path, so the file can be neither
         // created nor put in its place.
         std::filesystem::create_directories(bitmap / "x");
         return "Cannot create file " + bitmap.string() + ".";
       },
       false},
  };
  for (const auto& c : cases) {
    const std::filesystem::path bitmap = dir / "data" / "pelorin" / "KivoWallPaper.BMP";
    Start();
    win->Show();
    const std::string message = c.arrange(*win, bitmap);
    // Read after the failure is arranged, because the first case writes the store itself; a later
    // difference can then only come from the command.
    const std::string registryBefore = ReadBytes(RegistryStorePath());
    TestUi().messages.clear();
    EXPECT_FALSE(Application->Dispatch([this] { win->SetAsWallPaperExecute(); }));
    // The one message is the failure's own: the later steps, the system call included, did not run.
    EXPECT_EQ(Messages(), std::vector<std::string>{message}) << c.what;
    EXPECT_EQ(std::filesystem::is_regular_file(bitmap), c.bitmapWritten) << c.what;
    EXPECT_EQ(ReadBytes(RegistryStorePath()), registryBefore) << c.what;
    TearDown();
    SetUp();
  }
}

using Help = MainwinTest;

TEST_F(Help, LinksGoToTheShell) {
  Start();
  win->N13Click();  // no pelorin.chm in the working directory: nothing opens
  EXPECT_TRUE(launched.empty());
  EXPECT_TRUE(Messages().empty());
  win->N14Click();
  aboutBox->Label1Click();
  aboutBox->ProgramIconClick();
  ASSERT_EQ(launched.size(), 3u);
  EXPECT_NE(launched[0].find(kMakerWebAddress), std::string::npos);
  EXPECT_NE(launched[1].find(std::string("mailto:") + kMakerMailAddress), std::string::npos);
  EXPECT_NE(launched[2].find(kMakerWebAddress), std::string::npos);
}

TEST_F(Help, HelpFileIsLookedForInTheWorkingDirectory) {
  Start();
  WriteFile("pelorin.chm", "help");  // beside the program: not where the bare name is looked for
  const std::filesystem::path before = std::filesystem::current_path();
  const std::filesystem::path work = dir / "work";
  std::filesystem::create_directory(work);
  // The working directory belongs to the whole process, so it is put back before the test ends.
  std::filesystem::current_path(work);
  win->N13Click();
  // The copy beside the program exists by now, so an empty list shows that it was not used. Once a
  // copy lies in the working directory, the same click opens it by its full path.
  EXPECT_TRUE(launched.empty());
  std::filesystem::copy_file(dir / "pelorin.chm", work / "pelorin.chm");
  win->N13Click();
  std::filesystem::current_path(before);
  EXPECT_EQ(launched, std::vector<std::string>{"xdg-open " + (work / "pelorin.chm").string()});
  EXPECT_TRUE(Messages().empty());
}

TEST_F(Settings, FailedWriteKeepsTheWindowOpenAndTheNextCloseWritesAgain) {
  Start();
  win->Show();
  // A folder in the settings file's place: it cannot be written, whoever runs the test.
  std::filesystem::create_directory(dir / "Pelorin.ini");
  TestUi().messages.clear();
  // Closing writes the settings first, and a failed write calls the closing off, so the user can
  // mend the cause and close again.
  win->Close();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Unable to write to " + (dir / "Pelorin.ini").string() + "."});
  EXPECT_TRUE(win->Widget()->isVisible());
  EXPECT_TRUE(win->Visible());

  // This removes only an empty folder, so it also shows that the failed write left nothing inside.
  std::filesystem::remove(dir / "Pelorin.ini");
  TestUi().messages.clear();
  win->N25Click();
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(win->Widget()->isVisible());
  EXPECT_EQ(ReadBytes(dir / "Pelorin.ini").rfind("[Form]\r\nLeft=", 0), 0u);
}

TEST_F(Settings, MaximisedWindowWritesItsStateAndBounds) {
  Start();
  win->SetBounds(40, 50, 500, 400);
  win->Show();
  win->Widget()->setWindowState(Qt::WindowMaximized);
  // The window system reports the new state and size through events; until they are handled the
  // form still holds the old bounds.
  QCoreApplication::processEvents();
  ASSERT_EQ(win->WindowState(), TWindowState::Maximized);
  EXPECT_NE(win->Width(), 500);  // the maximised bounds are the ones written
  win->WriteIniExecute();
  // A new reader takes the values from the disk. The default of -1 would show up for a key that
  // was not written.
  TIniFile ini((dir / "Pelorin.ini").string());
  EXPECT_EQ(ini.ReadInteger("Form", "WinState", -1), 2);
  EXPECT_EQ(ini.ReadInteger("Form", "Left", -1), win->Left());
  EXPECT_EQ(ini.ReadInteger("Form", "Top", -1), win->Top());
  EXPECT_EQ(ini.ReadInteger("Form", "Width", -1), win->Width());
  EXPECT_EQ(ini.ReadInteger("Form", "Height", -1), win->Height());
}

TEST_F(Settings, BoundsAtTheEndsOfTheIntRangeAreKeptAndLaidOutWithoutWrapping) {
  for (const int place : {INT32_MAX, INT32_MIN}) {
    for (const int size : {INT32_MAX, INT32_MIN}) {
      SCOPED_TRACE(std::to_string(place) + " " + std::to_string(size));
      const std::string p = std::to_string(place), s = std::to_string(size);
      WriteFile("Pelorin.ini", "[Form]\r\nLeft=" + p + "\r\nTop=" + p + "\r\nWidth=" + s + "\r\nHeight=" + s + "\r\n");
      Start();
      EXPECT_EQ(win->Left(), place);
      EXPECT_EQ(win->Top(), place);
      EXPECT_EQ(win->Width(), size);
      EXPECT_EQ(win->Height(), size);
      // The subtraction is done in 64 bits because INT32_MIN less the bar's height does not fit an
      // int. With a bar of 20, INT32_MAX gives 2147483627, while INT32_MIN gives a negative number
      // that is raised to 0.
      EXPECT_EQ(win->ClientHeight(), std::max<int64_t>(int64_t{size} - win->MenuBarHeight(), 0));
      EXPECT_GE(win->ShowPanel->Width(), 0);
      EXPECT_GE(win->ShowPanel->Height(), 0);
      win->Show();  // a preview this large may report its font size out of range; nothing more
      QCoreApplication::processEvents();
      TearDown();
      SetUp();
    }
  }
}

// Bounds are left, top, width and height. Each case starts twice: first with bounds that cannot be
// shown, then with those the first run wrote, which must come back unchanged.
TEST_F(Settings, BoundsNoScreenCanShowOpenAVisibleWindowWhoseCloseWritesBoundsThatHold) {
  const std::string cases[][4] = {{"30", "30", "0", "0"},
                                  {"30", "30", "-800", "-600"},
                                  {"-2147483648", "-2147483648", "-2147483648", "-2147483648"},
                                  {"30", "30", "2147483647", "2147483647"},
                                  {"30", "30", "100000", "100000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0] + " " + c[2]);
    WriteFile("Pelorin.ini", "[Form]\r\nLeft=" + c[0] + "\r\nTop=" + c[1] + "\r\nWidth=" + c[2] + "\r\nHeight=" + c[3] + "\r\n");
    Start();
    win->Show();
    QCoreApplication::processEvents();
    // The geometry is asked of the widget itself, so the sizes written are compared with what is
    // really on the screen and not with the numbers read from the file.
    const QRect shown = win->Widget()->geometry();
    EXPECT_GT(shown.width(), win->MenuBarHeight());
    EXPECT_GT(shown.height(), win->MenuBarHeight());
    win->WriteIniExecute();
    TIniFile ini((dir / "Pelorin.ini").string());
    const int l = ini.ReadInteger("Form", "Left", -1), t = ini.ReadInteger("Form", "Top", -1);
    const int w = ini.ReadInteger("Form", "Width", -1), h = ini.ReadInteger("Form", "Height", -1);
    EXPECT_EQ(w, shown.width());
    EXPECT_EQ(h, shown.height());
    // The fixture starts anew here, so the bounds are carried over in the local variables and
    // written to the settings file again.
    TearDown();
    SetUp();
    // The next start opens the window just where and as large as it closed.
    WriteFile("Pelorin.ini", "[Form]\r\nLeft=" + std::to_string(l) + "\r\nTop=" + std::to_string(t) +
                                 "\r\nWidth=" + std::to_string(w) + "\r\nHeight=" + std::to_string(h) + "\r\n");
    Start();
    win->Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(win->Left(), l);
    EXPECT_EQ(win->Top(), t);
    EXPECT_EQ(win->Width(), w);
    EXPECT_EQ(win->Height(), h);
    TearDown();
    SetUp();
  }
}
