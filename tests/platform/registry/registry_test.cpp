/*
 * Exercises TRegistry together with the INI file behind it, checking both the values returned and
 * the bytes stored. The fixture points XDG_CONFIG_HOME into a temporary folder, so a test starts
 * without a store unless it makes one. OpenKey selects a key, and its second argument allows
 * creating it; WriteString and ReadString then work on that key until CloseKey. A key becomes a
 * section and a value becomes a line in it.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/registry/Registry.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/shell/ScopedEnvironment.h"

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is only named here, not created, so the store has to make the whole path itself.
    config_ = dir_.filePath("config").toStdString();
    env_.Set("XDG_CONFIG_HOME", config_);
  }
  std::string StoreFile() const { return config_ + "/pelorin/registry.ini"; }

  QTemporaryDir dir_;
  ScopedEnvironment env_;
  std::string config_;
};

// Takes the registry in its current state, so the caller decides whether a key is open. The
// message must name the value, converted from GBK to UTF-16.
void ExpectWriteFails(TRegistry& reg, const AnsiString& name) {
  try {
    reg.WriteString(name, "0");
    FAIL() << "the write succeeded";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), u"Failed to set data for '" + gbk::ToUtf16(name) + u"'");
  }
}

TEST_F(RegistryTest, TheStoreLivesInTheUsersConfigFolder) {
  EXPECT_EQ(RegistryStorePath(), StoreFile());
  // The path follows the environment at each call, so these changes take effect without a new
  // object.
  env_.Unset("XDG_CONFIG_HOME");
  env_.Set("HOME", dir_.filePath("home").toStdString());
  EXPECT_EQ(RegistryStorePath(), dir_.filePath("home").toStdString() + "/.config/pelorin/registry.ini");
  env_.Set("XDG_CONFIG_HOME", "relative/is/ignored");
  EXPECT_EQ(RegistryStorePath(), dir_.filePath("home").toStdString() + "/.config/pelorin/registry.ini");
}

TEST_F(RegistryTest, TheDesktopKeyExistsFromTheStart) {
  TRegistry reg;
  EXPECT_EQ(reg.RootKey, HKEY_CURRENT_USER);
  // False forbids creating the key, so this succeeds on a new store only because the key is put
  // there beforehand.
  ASSERT_TRUE(reg.OpenKey("Control Panel\\Desktop", false));
  reg.WriteString("WallPaperStyle", "0");
  reg.WriteString("WallPaper", "/home/user/.local/share/pelorin/KivoWallPaper.BMP");
  reg.CloseKey();
  EXPECT_EQ(ReadBytes(StoreFile()),
            "[Control Panel\\Desktop]\r\nWallPaperStyle=0\r\n"
            "WallPaper=/home/user/.local/share/pelorin/KivoWallPaper.BMP\r\n");

  // A second object has to find the values in the file, which shows that they do not live only in
  // the first one.
  TRegistry again;
  ASSERT_TRUE(again.OpenKey("control panel\\desktop", false));
  EXPECT_EQ(again.ReadString("WallPaper"), "/home/user/.local/share/pelorin/KivoWallPaper.BMP");
  EXPECT_EQ(again.ReadString("wallpaperstyle"), "0");
  EXPECT_EQ(again.ReadString("TileWallpaper"), std::nullopt);
}

TEST_F(RegistryTest, WritingAgainOverwritesTheValues) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Control Panel\\Desktop", false));
  reg.WriteString("WallPaper", "/a.bmp");
  reg.WriteString("WallPaper", "/b.bmp");
  EXPECT_EQ(reg.ReadString("WallPaper"), "/b.bmp");
  EXPECT_EQ(ReadBytes(StoreFile()), "[Control Panel\\Desktop]\r\nWallPaper=/b.bmp\r\n");
}

TEST_F(RegistryTest, AMissingKeyIsNotCreatedWithoutAsking) {
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey("Control Panel\\Colors", false));
  // The failed open leaves no key selected, so there is nowhere to write.
  ExpectWriteFails(reg, "WallPaperStyle");
  EXPECT_EQ(reg.ReadString("WallPaperStyle"), std::nullopt);
  EXPECT_EQ(ReadBytes(StoreFile()), "[Control Panel\\Desktop]\r\n");
}

TEST_F(RegistryTest, AKeyRemovedFromTheStoreCannotBeOpened) {
  std::filesystem::create_directories(config_ + "/pelorin");
  // The store exists before the registry is used, so the desktop key is not added again. That
  // happens only when the store is missing.
  std::ofstream(StoreFile(), std::ios::binary) << "[Software]\r\n";
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey("Control Panel\\Desktop", false));
  ExpectWriteFails(reg, "WallPaperStyle");
  EXPECT_EQ(ReadBytes(StoreFile()), "[Software]\r\n");
}

TEST_F(RegistryTest, AKeyIsCreatedWhenAsked) {
  TRegistry reg;
  // The backslashes at both ends are dropped from the path.
  ASSERT_TRUE(reg.OpenKey("\\Software\\Pelorin\\", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Pelorin");
  reg.WriteString("Version", "1.0");
  ASSERT_TRUE(reg.OpenKey("Recent", true));  // relative to the open key
  EXPECT_EQ(reg.CurrentPath(), "Software\\Pelorin\\Recent");
  reg.CloseKey();
  // Sections are flat: each opened key has its full path as header, and the parent "Software" gets
  // no section of its own.
  EXPECT_EQ(ReadBytes(StoreFile()), "[Control Panel\\Desktop]\r\n[Software\\Pelorin]\r\nVersion=1.0\r\n[Software\\Pelorin\\Recent]\r\n");
}

TEST_F(RegistryTest, NothingIsWrittenWhileNoKeyIsOpen) {
  TRegistry reg;
  ExpectWriteFails(reg, "WallPaper");
  ASSERT_TRUE(reg.OpenKey("Control Panel\\Desktop", false));
  reg.CloseKey();
  ExpectWriteFails(reg, "WallPaper");
  // Reading without an open key gives no value, whereas writing throws.
  EXPECT_EQ(reg.ReadString("WallPaper"), std::nullopt);
}

TEST_F(RegistryTest, AStoreThatCannotBeMadeHasNoKeys) {
  // A regular file in this place keeps the folder for the store from being created.
  std::ofstream(dir_.filePath("config").toStdString()) << "a file where the folder should be";
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey("Control Panel\\Desktop", false));
  EXPECT_FALSE(reg.OpenKey("Software\\Pelorin", true));
  ExpectWriteFails(reg, "WallPaperStyle");
}

TEST_F(RegistryTest, AStoreThatCannotBeWrittenFailsTheWrite) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Control Panel\\Desktop", false));
  reg.WriteString("WallPaper", "/old.bmp");
  // The store's place is taken by a folder: no file can replace it.
  std::filesystem::remove(StoreFile());
  std::filesystem::create_directory(StoreFile());
  // The key is still open, so this failure comes from the store itself.
  ExpectWriteFails(reg, "WallPaperStyle");
}

TEST_F(RegistryTest, ValuesComeBackWholeAndEndAtAZeroByte) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Control Panel\\Desktop", false));
  // The path is 1 + 4000 + 18 = 4019 bytes long, more than the 2047 that TIniFile::ReadString
  // returns, so that limit must not apply here.
  const std::string longPath = "/" + std::string(4000, 'p') + "/KivoWallPaper.BMP";
  reg.WriteString("WallPaper", longPath);
  EXPECT_EQ(reg.ReadString("WallPaper"), longPath);
  // The explicit length of 6 carries the zero byte and the text after it into the string; a plain
  // literal would already end at the zero.
  reg.WriteString("WallPaperStyle", std::string("0\0junk", 6));
  EXPECT_EQ(reg.ReadString("WallPaperStyle"), "0");
}

}  // namespace
