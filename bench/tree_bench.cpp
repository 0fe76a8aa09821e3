// Builds a poem tree the size of the full classical corpus (344,000 poems under 11 fixed dynasty
// roots, about 20 further groups and about 15,000 authors) through AddTreePath while the tree's
// repainting is suspended, with the view on screen, and reports the time and the memory per node.
#include <QApplication>
#include <QTreeView>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "library/XmlTreeFunc.h"
#include "platform/system/Application.h"

namespace {

// Message boxes go to the console; nothing here asks the user anything.
class ConsoleUi : public IUserInterface {
 public:
  void MessageBox(const WideString& text, TMessageKind) override {
    std::fprintf(stderr, "message: %s\n", gbk::Utf16ToUtf8(text).c_str());
  }
  std::optional<std::string> FileDialog(const TFileDialogRequest&) override { return std::nullopt; }
  std::optional<uint32_t> ColorDialog(uint32_t) override { return std::nullopt; }
  int ShowModal(TForm&) override { return 0; }
};

constexpr int kPoems = 344000;
constexpr int kAuthors = 15000;
constexpr int kExtraGroups = 20;

// A label of `length` Chinese characters drawn from the common part of the CJK block.
AnsiString ChineseLabel(std::mt19937& random, int length) {
  std::uniform_int_distribution<int> character(0x4E00, 0x4E00 + 3000);
  WideString text;
  for (int i = 0; i < length; ++i) text.push_back(static_cast<char16_t>(character(random)));
  return gbk::FromUtf16(text);
}

// The three-level paths of the poems in document order: authors belong to one group (a few
// to two); poem counts per author fall off steeply, as in the real corpus; authors appear
// interleaved, titles repeat now and then.
std::vector<std::vector<AnsiString>> CorpusPaths() {
  std::mt19937 random(20240601);
  const std::vector<std::u16string_view> dynasties{u"先秦", u"汉", u"魏晋", u"晋", u"南北", u"唐",
                                                   u"宋",   u"元", u"明",   u"清", u"当代"};
  std::vector<AnsiString> groups;
  for (std::u16string_view d : dynasties) groups.push_back(gbk::FromUtf16(d));
  for (int g = 0; g < kExtraGroups; ++g) groups.push_back(ChineseLabel(random, 2));
  groups.push_back(gbk::FromUtf16(u"不详"));

  std::discrete_distribution<int> groupOf(
      {2, 3, 3, 2, 4, 40, 35, 5, 10, 12, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3});
  std::uniform_int_distribution<int> nameLength(2, 3);
  struct Author {
    AnsiString name;
    int group;
  };
  std::vector<Author> authors;
  for (int a = 0; a < kAuthors; ++a) authors.push_back({ChineseLabel(random, nameLength(random)), groupOf(random)});

  // Zipf-like: author a is chosen with weight 1 / (a + 10).
  std::vector<double> weights;
  for (int a = 0; a < kAuthors; ++a) weights.push_back(1.0 / (a + 10));
  std::discrete_distribution<int> authorOf(weights.begin(), weights.end());
  std::uniform_int_distribution<int> titleLength(2, 9);
  std::uniform_int_distribution<int> percent(0, 99);
  const AnsiString untitled = gbk::FromUtf16(u"无题");

  std::vector<std::vector<AnsiString>> paths;
  paths.reserve(kPoems);
  for (int i = 0; i < kPoems; ++i) {
    const Author& author = authors[authorOf(random)];
    const int group = percent(random) < 2 ? (author.group + 1) % static_cast<int>(groups.size()) : author.group;
    paths.push_back(
        {groups[group], author.name, percent(random) < 3 ? untitled : ChineseLabel(random, titleLength(random))});
  }
  return paths;
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    status.ignore(4096, '\n');
  }
  return 0;
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// One rebuild as the main window does it: clear, fixed roots, then every poem while suspended.
double Build(TTreeView& tree, const std::vector<std::vector<AnsiString>>& paths) {
  const auto start = std::chrono::steady_clock::now();
  tree.Clear();
  AddDynastyRoots(tree);
  {
    TTreeUpdateGuard suspended(tree);
    for (size_t i = 0; i < paths.size(); ++i) AddTreePath(tree, paths[i], static_cast<int>(i));
  }
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  TApplication app;
  app.SetUI(std::make_unique<ConsoleUi>());

  TTreeView tree(nullptr);
  tree.SetBounds(0, 0, 260, 700);
  tree.View()->show();
  QApplication::processEvents();

  const std::vector<std::vector<AnsiString>> paths = CorpusPaths();
  const long rssBefore = ResidentKiB();

  const double first = Build(tree, paths);
  auto start = std::chrono::steady_clock::now();
  QApplication::processEvents();  // layout and first paint of the rebuilt view
  const double shown = Seconds(start);
  const long rssAfter = ResidentKiB();

  double best = first;
  for (int run = 0; run < 4; ++run) best = std::min(best, Build(tree, paths));
  QApplication::processEvents();

  // The automatic selection of the first poem, and a selection deep in the tree.
  start = std::chrono::steady_clock::now();
  tree.Select(tree.GetFirstNode());
  while (!tree.Selected().IsNull() && tree.Selected().Level() < 2) tree.Select(tree.Selected().GetNext());
  TTreeNode last;
  for (TTreeNode n = tree.GetFirstNode(); !n.IsNull(); n = n.GetNextSibling()) last = n;
  for (TTreeNode child = last; !child.IsNull(); child = child.GetFirstChild()) last = child;
  tree.Select(last);
  QApplication::processEvents();
  const double select = Seconds(start);

  const double nodes = tree.Count();
  std::printf("nodes: %d (%d poems)\n", tree.Count(), kPoems);
  std::printf("build (clear, roots, %d AddTreePath, suspended): first %.3f s, best of 5 %.3f s\n", kPoems, first, best);
  std::printf("first layout and paint after the build: %.3f s\n", shown);
  std::printf("selection walk to the first poem and to a last node: %.4f s\n", select);
  std::printf("store arrays: %.1f bytes per node (%.1f MB)\n", tree.MemoryBytes() / nodes, tree.MemoryBytes() / 1e6);
  std::printf("resident memory growth over the first build: %.1f bytes per node (%.1f MB)\n",
              (rssAfter - rssBefore) * 1024.0 / nodes, (rssAfter - rssBefore) / 1024.0);
  return 0;
}
