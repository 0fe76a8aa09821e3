/*
 * Checks which program and arguments ShellExecuteOpen hands to a launcher, without starting
 * anything. The fixture makes a fresh temporary folder the working folder, and a recording
 * launcher keeps each call for the test to inspect. Files are expected by full path, links
 * unchanged, and a missing file or an empty name leads to no call.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/shell/ShellExecute.h"

namespace {

class RecordingLauncher : public IShellLauncher {
 public:
  struct Call {
    std::string program;
    std::vector<std::string> args;
  };
  void Launch(const std::string& program, const std::vector<std::string>& args) override { calls.push_back({program, args}); }
  std::vector<Call> calls;
};

class ShellExecuteTest : public ::testing::Test {
 protected:
  // The working folder belongs to the whole process, so the earlier one is kept for TearDown.
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path().toStdString());
  }
  // Runs before dir_ is destroyed, so the process has left the folder by the time it is deleted.
  void TearDown() override { std::filesystem::current_path(previous_); }

  QTemporaryDir dir_;
  std::filesystem::path previous_;
  RecordingLauncher launcher_;
};

TEST_F(ShellExecuteTest, AHelpFileMissingFromTheWorkingFolderOpensNothing) {
  ShellExecuteOpen("pelorin.chm", launcher_);
  EXPECT_TRUE(launcher_.calls.empty());
}

TEST_F(ShellExecuteTest, AHelpFileInTheWorkingFolderIsOpenedByItsFullPath) {
  std::ofstream("pelorin.chm") << "help";
  ShellExecuteOpen("pelorin.chm", launcher_);
  ASSERT_EQ(launcher_.calls.size(), 1u);
  EXPECT_EQ(launcher_.calls[0].program, "xdg-open");
  EXPECT_EQ(launcher_.calls[0].args, std::vector<std::string>{dir_.filePath("pelorin.chm").toStdString()});
}

TEST_F(ShellExecuteTest, LinksArePassedAsTheyAre) {
  // The space in the last link must arrive as it is, neither escaped nor split into two arguments.
  const std::string targets[] = {"mailto:maker@example.com", "https://www.example.com/", "http://example.com/a?b=c d"};
  for (const auto& target : targets) ShellExecuteOpen(target, launcher_);
  ASSERT_EQ(launcher_.calls.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(launcher_.calls[i].program, "xdg-open");
    EXPECT_EQ(launcher_.calls[i].args, std::vector<std::string>{targets[i]});
  }
}

TEST_F(ShellExecuteTest, ANameThatLooksLikeAnOptionIsNeverPassedAsOne) {
  std::ofstream("--help") << "x";
  ShellExecuteOpen("--help", launcher_);
  ASSERT_EQ(launcher_.calls.size(), 1u);
  // The full path begins with a slash, so xdg-open cannot take it for an option.
  EXPECT_EQ(launcher_.calls[0].args, std::vector<std::string>{dir_.filePath("--help").toStdString()});
  ShellExecuteOpen("", launcher_);
  // Still the one call from before: the empty name added none.
  EXPECT_EQ(launcher_.calls.size(), 1u);
}

TEST_F(ShellExecuteTest, AFailingLauncherIsNotTheCallersConcern) {
  class Failing : public IShellLauncher {
    // The exception must end inside ShellExecuteOpen.
    void Launch(const std::string&, const std::vector<std::string>&) override { throw std::runtime_error("no shell"); }
  } failing;
  EXPECT_NO_THROW(ShellExecuteOpen("mailto:maker@example.com", failing));
}

}  // namespace
