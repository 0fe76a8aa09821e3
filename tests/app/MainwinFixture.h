#pragma once
// A main window on the offscreen platform, made like the program makes it: the four forms in
// their order, in a program folder of the test's own (a temporary directory) that may hold a
// poem collection and a settings file. Shell launches are recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Mainwin.h"
#include "dialogs/AboutKivo.h"
#include "dialogs/SearchInput.h"
#include "dialogs/sizewin.h"
#include "tests/support/TestApp.h"

class RecordingLauncher : public IShellLauncher {
 public:
  std::vector<std::string>* launched;
  explicit RecordingLauncher(std::vector<std::string>* sink) : launched(sink) {}
  void Launch(const std::string& program, const std::vector<std::string>& args) override;
};

class MainwinTest : public ::testing::Test {
 public:
  // A collection file made of <poem> elements given as (title, author, era, style, context).
  struct P {
    std::string title, arthur, era, style, context;
  };

 protected:
  std::filesystem::path dir;          // the program's folder for this test
  std::vector<std::string> launched;  // targets handed to the shell
  std::unique_ptr<TPreWin> win;
  std::unique_ptr<TSizeInputForm> sizeForm;
  std::unique_ptr<TSearchForm> searchForm;
  std::unique_ptr<TAboutBox> aboutBox;
  std::unique_ptr<RecordingLauncher> aboutLauncher;

  void SetUp() override;
  void TearDown() override;

  // Writes a file into the program's folder.
  void WriteFile(const std::string& name, const std::string& content);
  static std::string Collection(const std::vector<P>& poems);
  // Creates the four forms (runs FormCreate) with the screen given.
  void Start(TScreenMetrics screen = {1024, 768, 96, 32});
  // Takes ShowPanel out of the window's layout and gives it a size (its resize handling runs).
  void SetShowPanelSize(int width, int height);

  // Labels of the tree in pre-order, decoded, with indentation by level ("  " per level).
  std::vector<std::string> TreeDump() const;
  std::string MemoUtf8() const;
  std::vector<std::string> Messages() const { return TestUi().Texts(); }
};
