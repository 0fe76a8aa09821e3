/*
 * Gives a test its own temporary program folder and builds the forms in it. SetUp creates the
 * folder and empties the recorded UI state, WriteFile fills the folder, and Start makes the forms.
 * Both launchers append to the same `launched` list, so it holds launches from the main window and
 * the about box in order.
 */
#include "tests/app/MainwinFixture.h"

#include <fstream>
#include <random>

void RecordingLauncher::Launch(const std::string& program, const std::vector<std::string>& args) {
  std::string line = program;
  for (const auto& a : args) line += " " + a;
  launched->push_back(line);
}

void MainwinTest::SetUp() {
  std::random_device rd;
  dir = std::filesystem::temp_directory_path() / ("pelorin-app-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  Application->SetExeDir(dir.string());
  TestUi().messages.clear();
  TestUi().fileAnswers.clear();
  TestUi().colorAnswers.clear();
  TestUi().fileRequests.clear();
  TestUi().onModal = nullptr;
}

void MainwinTest::TearDown() {
  // The about box was given a reference to aboutLauncher. Members are destroyed in reverse order
  // of declaration, which would end the launcher first, so the box is released here.
  aboutBox.reset();
  searchForm.reset();
  sizeForm.reset();
  win.reset();
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing.
  std::filesystem::remove_all(dir, ec);
  Application->SetScreen(TScreenMetrics{});
}

void MainwinTest::WriteFile(const std::string& name, const std::string& content) {
  std::ofstream out(dir / name, std::ios::binary);
  out << content;
}

// Values are inserted without escaping, so a "<" or "&" in them must already be written as markup.
std::string MainwinTest::Collection(const std::vector<P>& poems) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<allpoem>\n";
  for (const auto& p : poems) {
    xml += "  <poem><title>" + p.title + "</title><arthur>" + p.arthur + "</arthur><era>" + p.era +
           "</era><style>" + p.style + "</style><context>" + p.context + "</context></poem>\n";
  }
  return xml + "</allpoem>\n";
}

void MainwinTest::Start(TScreenMetrics screen) {
  // Set before any form is made, because the about box takes its scale from the screen at
  // creation.
  Application->SetScreen(screen);
  auto launcher = std::make_unique<RecordingLauncher>(&launched);
  win = std::make_unique<TPreWin>(std::move(launcher));
  sizeForm = std::make_unique<TSizeInputForm>();
  searchForm = std::make_unique<TSearchForm>();
  aboutLauncher = std::make_unique<RecordingLauncher>(&launched);
  aboutBox = std::make_unique<TAboutBox>(*aboutLauncher);
}

void MainwinTest::SetShowPanelSize(int width, int height) {
  win->ShowPanel->SetAlign(TAlign::None);
  win->ShowPanel->SetBounds(win->ShowPanel->Left(), win->ShowPanel->Top(), width, height);
}

std::vector<std::string> MainwinTest::TreeDump() const {
  std::vector<std::string> out;
  for (TTreeNode n = win->PoemTree->GetFirstNode(); !n.IsNull(); n = n.GetNext()) {
    out.push_back(std::string(2 * n.Level(), ' ') + gbk::ToUtf8(n.Text()));
  }
  return out;
}

std::string MainwinTest::MemoUtf8() const { return gbk::ToUtf8(win->Memo1->Text()); }
