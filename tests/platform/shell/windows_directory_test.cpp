/*
 * Points XDG_DATA_HOME and HOME at paths inside a fresh temporary folder, then checks the path
 * GetWindowsDirectory returns and, in most tests, the folder it leaves on disk. The variables have
 * to be set before each call, because the expected path is built from them. HOME counts only when
 * XDG_DATA_HOME is unset or empty.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>

#include "platform/shell/WindowsDirectory.h"
#include "tests/platform/shell/ScopedEnvironment.h"

namespace {

class WindowsDirectoryTest : public ::testing::Test {
 protected:
  std::string Temp(const std::string& rel) const { return dir_.filePath(QString::fromStdString(rel)).toStdString(); }
  QTemporaryDir dir_;
  ScopedEnvironment env_;
};

TEST_F(WindowsDirectoryTest, IsThePelorinFolderOfTheUsersDataFolderAndIsCreated) {
  env_.Set("XDG_DATA_HOME", Temp("data"));
  EXPECT_EQ(GetWindowsDirectory(), Temp("data") + "/pelorin");
  EXPECT_TRUE(std::filesystem::is_directory(Temp("data/pelorin")));
  // Both trailing slashes must go, or the result would have three slashes before pelorin.
  env_.Set("XDG_DATA_HOME", Temp("data2") + "//");
  EXPECT_EQ(GetWindowsDirectory(), Temp("data2") + "/pelorin");
}

TEST_F(WindowsDirectoryTest, DefaultsToTheLocalShareFolderOfHome) {
  env_.Set("HOME", Temp("home"));
  for (bool unset : {true, false}) {
    if (unset) {
      env_.Unset("XDG_DATA_HOME");
    } else {
      env_.Set("XDG_DATA_HOME", "");
    }
    // On the second pass the folder exists already, so the call must also accept one that is
    // there.
    EXPECT_EQ(GetWindowsDirectory(), Temp("home") + "/.local/share/pelorin");
  }
  EXPECT_TRUE(std::filesystem::is_directory(Temp("home/.local/share/pelorin")));
}

TEST_F(WindowsDirectoryTest, ALongPathIsNeverCutShort) {
  // Each step adds 61 characters, so deep ends at 900 to 960 characters while each added name
  // stays at 60.
  std::string deep = Temp("");
  while (deep.size() < 900) deep += "/" + std::string(60, 'd');
  env_.Set("XDG_DATA_HOME", deep);
  EXPECT_EQ(GetWindowsDirectory(), deep + "/pelorin");
  EXPECT_TRUE(std::filesystem::is_directory(deep + "/pelorin"));
}

TEST_F(WindowsDirectoryTest, AFolderThatCannotBeMadeIsStillNamed) {
  std::filesystem::create_directories(Temp(""));
  std::FILE* f = std::fopen(Temp("file").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // A regular file stands where the data folder should be, so nothing can be created below it; the
  // path is still returned, without an exception.
  env_.Set("XDG_DATA_HOME", Temp("file"));
  EXPECT_EQ(GetWindowsDirectory(), Temp("file") + "/pelorin");
}

}  // namespace
