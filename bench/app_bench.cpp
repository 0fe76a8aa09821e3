// Program-level measures on the real main window (offscreen): opening the full collection at
// start-up and through "open another collection", searching one character and switching the
// grouping over it, re-rendering the text layer on a keystroke, and composing and saving a
// 3840 x 2160 wallpaper as JPEG and BMP. Each measure runs in a process of its own so that its
// peak memory is its own; the driver ("all") runs every measure a few times in fresh processes,
// runs xmllint and cjpeg on the same input the same way, and prints min / median of each figure.
//
// Usage:
//   app_bench all [--runs N] [--corpus FILE]       every measure N times (default 5), with the
//                                                  xmllint and cjpeg comparisons
//   app_bench compare open|save-jpeg|save-bmp [--pairs N] [--corpus FILE] [--lint FILE] [--program P]
//                                                  paired runs, alternating which side goes first:
//                                                  the open against xmllint (on --lint FILE, by
//                                                  default the corpus), the JPEG save against cjpeg
//                                                  on the same pixels, the BMP save against cp of a
//                                                  file of the same size (each tool also followed by
//                                                  a flush of its output, as a save is durable);
//                                                  min / median of each side
//                                                  and of the ratio of every pair
//   app_bench compare MEASURE --other P [--pairs N] [--corpus FILE]
//                                                  the same measure by another build's app_bench P
//                                                  (A) and by this one or --program (B), paired
//   app_bench MEASURE [--runs N] [--corpus FILE] [--ppm FILE] [--face NAME]
//     MEASURE: open | open-phases | choose | search | group | render-h | render-v | save-jpeg | save-bmp
//     (one process; the repeatable measures repeat N times inside it; save-jpeg with --ppm also
//     writes the composed pixels as a binary PPM for cjpeg; render-* with --face first chooses
//     that text face in the settings file, as a user who picked one has it)
// Each measured figure is printed as a line "key value" (seconds, or MiB for *.maxrss).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/Mainwin.h"
#include "platform/picture/BmpWriter.h"
#include "platform/picture/JpegWriter.h"
#include "platform/system/Application.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kNamedFace = "WenQuanYi Zen Hei";
constexpr int kWallpaperWidth = 3840;
constexpr int kWallpaperHeight = 2160;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double PeakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// User + system time of this process so far: less disturbed by other load than the wall clock.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

void Report(const std::string& key, double value) {
  std::printf("%s %.6f\n", key.c_str(), value);
  std::fflush(stdout);
}

// Answers file dialogs from a queue; message boxes go to the console (none is expected).
class BenchUi : public IUserInterface {
 public:
  std::deque<std::optional<std::string>> fileAnswers;
  void MessageBox(const WideString& text, TMessageKind) override {
    std::fprintf(stderr, "message: %s\n", gbk::Utf16ToUtf8(text).c_str());
  }
  std::optional<std::string> FileDialog(const TFileDialogRequest&) override {
    if (fileAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }
  std::optional<uint32_t> ColorDialog(uint32_t) override { return std::nullopt; }
  int ShowModal(TForm&) override { return 0; }
};

// A program folder of its own, removed again at the end.
class ProgramFolder {
 public:
  ProgramFolder() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("pelorin-appbench-" + std::to_string(rd()));
    fs::create_directories(path_);
    Application->SetExeDir(path_.string());
  }
  ~ProgramFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;
  const fs::path& Path() const { return path_; }
  // The collection the window finds at start-up: a link to `file`.
  void LinkCollection(const fs::path& file) const { fs::create_symlink(fs::absolute(file), path_ / "poem.xml"); }
  void CopyCollection(const fs::path& file) const { fs::copy_file(file, path_ / "poem.xml"); }

 private:
  fs::path path_;
};

struct Options {
  std::string measure;
  std::string compared;  // compare: what is compared
  int runs = 5;
  int pairs = 9;
  fs::path corpus;
  fs::path lint;         // compare open: the file xmllint reads (default: the corpus)
  std::string program;   // the app_bench that runs the measures (default: this one)
  std::string other;     // compare MEASURE: the other build's app_bench
  std::string ppm;
  std::string face;  // the text face chosen in the settings file; empty: the program's default
};

fs::path BundledCollection() { return fs::path(PELORIN_SOURCE_DIR) / "resources" / "poem.xml"; }
fs::path SamplePicture() { return fs::path(PELORIN_SOURCE_DIR) / "resources" / "samplepicture" / "misty-mountains.jpg"; }

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Shows the window and fits the preview to the wallpaper size, as the first resize does.
void ShowFitted(TPreWin& win) {
  win.Show();
  Settle();
  UpdatePreview();
  Settle();
}

template <typename F>
void Repeat(const Options& o, const std::string& key, F&& step) {
  for (int i = 0; i < o.runs; ++i) {
    const auto start = Clock::now();
    step();
    Report(key, Since(start));
  }
}

// ---- The measures

void MeasureOpen(const Options& o) {
  ProgramFolder folder;
  folder.LinkCollection(o.corpus);
  Report("open.baseline.maxrss", PeakRssMiB());
  const auto start = Clock::now();
  const double cpu = CpuSeconds();
  TPreWin win;
  Report("open.construct", Since(start));
  Report("open.construct.cpu", CpuSeconds() - cpu);
  const auto shown = Clock::now();
  win.Show();
  Settle();
  Report("open.show", Since(shown));
  Report("open.ready", Since(start));
  Report("open.maxrss", PeakRssMiB());
  std::fprintf(stderr, "poems %zu, tree nodes %d, text box %zu bytes\n", PoemData.size(), win.PoemTree->Count(),
               win.Memo1->Text().size());
}

// The same work step by step, to tell where the time goes: the window without a collection, then
// the load, the index, the tree and the selection and display of the first poem, each through
// the window's own members.
void MeasureOpenPhases(const Options& o) {
  ProgramFolder folder;
  TPreWin win;
  auto start = Clock::now();
  TXMLDocument document = TXMLDocument::LoadFromFile(fs::absolute(o.corpus).string());
  Report("phase.load", Since(start));
  Report("phase.load.maxrss", PeakRssMiB());
  start = Clock::now();
  PoemIndex index = BuildPoemIndex(document);
  Report("phase.index", Since(start));
  Report("phase.index.maxrss", PeakRssMiB());
  PoemData = std::move(index);
  win.PoemXml = std::move(document);
  win.Memo1->SetText(" ");  // a text shown: the rebuild selects nothing
  start = Clock::now();
  win.LoadPoemExecute();
  Report("phase.tree", Since(start));
  Report("phase.tree.maxrss", PeakRssMiB());
  win.Memo1->SetText("");
  start = Clock::now();
  win.SelectFirstPoem();
  Report("phase.first-poem", Since(start));
}

void MeasureChoose(const Options& o) {
  ProgramFolder folder;
  folder.CopyCollection(BundledCollection());
  TPreWin win;
  win.Show();
  Settle();
  static_cast<BenchUi&>(Application->UI()).fileAnswers.push_back(fs::absolute(o.corpus).string());
  Report("choose.baseline.maxrss", PeakRssMiB());
  const auto start = Clock::now();
  Application->Dispatch([&] { win.ChooseXmlExecute(); });
  Settle();
  Report("choose.execute", Since(start));
  Report("choose.maxrss", PeakRssMiB());
  std::fprintf(stderr, "poems %zu, tree nodes %d\n", PoemData.size(), win.PoemTree->Count());
}

void MeasureSearchOrGroup(const Options& o, bool search) {
  ProgramFolder folder;
  folder.LinkCollection(o.corpus);
  TPreWin win;
  win.Show();
  Settle();
  if (search) {
    win.FSearchWord = u"花";
    Repeat(o, "search.flower", [&] { win.SearchPoemExecute(); });
    std::fprintf(stderr, "search tree nodes %d\n", win.PoemTree->Count());
  } else {
    for (int i = 0; i < o.runs; ++i) {
      auto start = Clock::now();
      win.ToolButton4Click();
      Report("group.style", Since(start));
      start = Clock::now();
      win.ToolButton3Click();
      Report("group.era", Since(start));
    }
  }
}

// 30 lines of 12 characters, punctuation included; the character at `variant`'s place differs.
AnsiString ThirtyLinePoem(int variant) {
  static const char16_t* const verses[] = {u"春江潮水连海平，海上明月", u"共潮生。滟滟随波千万里，",
                                           u"何处春江无月明！江流宛转", u"绕芳甸，月照花林皆似霰。",
                                           u"空里流霜不觉飞，汀上白沙", u"看不见。江天一色无纤尘，"};
  static const char16_t changing[] = u"花月春江水";
  WideString text;
  for (int line = 0; line < 30; ++line) {
    WideString verse = verses[line % 6];
    if (line == variant % 30) verse[0] = changing[variant % 5];
    text += verse;
    if (line < 29) text += u"\r\n";
  }
  return gbk::FromUtf16(text);
}

void MeasureRender(const Options& o, bool vertical) {
  ProgramFolder folder;
  if (!o.face.empty()) {
    std::ofstream ini(folder.Path() / "Pelorin.ini", std::ios::binary);
    ini << "[Font]\r\nName=" << gbk::FromUtf8(o.face) << "\r\n";
  }
  TPreWin win;
  ShowFitted(win);
  win.HTextBtn->SetDown(vertical);
  win.Memo1->SetText(ThirtyLinePoem(0));
  Settle();
  const std::string key = std::string(vertical ? "render.vertical" : "render.horizontal") + (o.face.empty() ? "" : ".named-face");
  // A keystroke: the text box changes, its change handler renders the layer; then the paint.
  const int steps = std::max(o.runs, 1) * 20;
  std::vector<double> handler, painted;
  for (int i = 1; i <= steps; ++i) {
    const auto start = Clock::now();
    win.Memo1->SetText(ThirtyLinePoem(i));
    handler.push_back(Since(start));
    QApplication::processEvents();
    painted.push_back(Since(start));
  }
  for (double t : handler) Report(key, t);
  for (double t : painted) Report(key + ".painted", t);
  std::fprintf(stderr, "scale %.6f, preview %dx%d, layer %dx%d, font %s %d\n", win.FScale, win.PreViewPanel->Width(),
               win.PreViewPanel->Height(), win.TextImage->Width(), win.TextImage->Height(),
               win.TextImage->Canvas().Font().Name().c_str(), win.TextImage->Canvas().Font().Size());
}

void WritePpm(const QImage& image, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << image.width() << " " << image.height() << "\n255\n";
  std::vector<char> row(static_cast<size_t>(image.width()) * 3);
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  for (int y = 0; y < rgb.height(); ++y) {
    out.write(reinterpret_cast<const char*>(rgb.constScanLine(y)), static_cast<std::streamsize>(row.size()));
  }
  if (!out) throw std::runtime_error("cannot write " + path);
}

void MeasureSave(const Options& o, bool jpeg) {
  ProgramFolder folder;
  folder.CopyCollection(BundledCollection());
  TPreWin win;
  win.FWallpaperWidth = kWallpaperWidth;
  win.FWallpaperHeight = kWallpaperHeight;
  ShowFitted(win);
  auto& ui = static_cast<BenchUi&>(Application->UI());
  ui.fileAnswers.push_back(SamplePicture().string());
  win.OpenImageExecute();
  const std::string out = (folder.Path() / (jpeg ? "wallpaper.jpg" : "wallpaper.bmp")).string();
  const std::string key = jpeg ? "save.jpeg" : "save.bmp";
  Repeat(o, key, [&] {
    ui.fileAnswers.push_back(out);
    win.SaveImageExecute();
  });
  if (jpeg) Repeat(o, "save.compose", [&] { win.DrawSaveBmpExecute(); });
  const QImage& composed = *win.TempImage->Canvas().Target();
  if (jpeg) Repeat(o, "save.jpeg.encode", [&] { SaveJpegToFile(composed, out); });
  // The writer alone, to a new file each time (as cp writes one).
  const fs::path fresh = folder.Path() / "fresh.bmp";
  if (!jpeg) Repeat(o, "save.bmp.write", [&] {
    fs::remove(fresh);
    SaveBitmapToFile(composed, fresh.string(), 32);
  });
  std::fprintf(stderr, "composed %dx%d, text box %zu bytes, file %ju bytes\n", composed.width(), composed.height(),
               win.Memo1->Text().size(), static_cast<uintmax_t>(fs::file_size(out)));
  if (!o.ppm.empty()) WritePpm(composed, o.ppm);
}

// ---- The driver: fresh processes, external tools, min / median

struct Child {
  std::map<std::string, std::vector<double>> figures;
  double wall = 0;
  double cpu = 0;  // user + system
  double maxrssMiB = 0;
  bool ok = false;
};

// Runs a program to its end with stdout captured into `figures` when `parse` is set.
Child Run(const std::vector<std::string>& argv, bool parse) {
  Child child;
  const fs::path capture = fs::temp_directory_path() / ("pelorin-appbench-out-" + std::to_string(getpid()));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, parse ? capture.c_str() : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) {
    std::fprintf(stderr, "cannot run %s\n", args[0]);
    return child;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  child.wall = Since(start);
  child.maxrssMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  child.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  child.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!child.ok) std::fprintf(stderr, "%s failed (status %d)\n", args[0], status);
  if (parse) {
    std::ifstream in(capture);
    std::string key;
    double value = 0;
    while (in >> key >> value) child.figures[key].push_back(value);
    std::error_code ec;
    fs::remove(capture, ec);
  }
  return child;
}

class Table {
 public:
  void Add(const std::string& key, double value) {
    if (!figures_.count(key)) order_.push_back(key);
    figures_[key].push_back(value);
  }
  void Add(const Child& child) {
    for (const auto& [key, values] : child.figures)
      for (double v : values) Add(key, v);
  }
  void Print() const {
    std::printf("%-36s %8s %14s %14s\n", "figure", "samples", "min", "median");
    for (const auto& key : order_) {
      std::vector<double> v = figures_.at(key);
      std::sort(v.begin(), v.end());
      const double median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
      const bool mib = key.find("maxrss") != std::string::npos;
      const double scale = mib ? 1.0 : 1000.0;  // seconds shown in ms
      std::printf("%-36s %8zu %10.3f %s %10.3f %s\n", key.c_str(), v.size(), v.front() * scale, mib ? "MiB" : "ms ",
                  median * scale, mib ? "MiB" : "ms ");
    }
  }

 private:
  std::vector<std::string> order_;
  std::map<std::string, std::vector<double>> figures_;
};

int RunAll(const Options& o, const std::string& self) {
  Table table;
  const std::string runs = std::to_string(o.runs);
  const std::string corpus = fs::absolute(o.corpus).string();
  auto measure = [&](const std::string& name, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv{self, name, "--runs", runs, "--corpus", corpus};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return Run(argv, true);
  };
  for (int i = 0; i < o.runs; ++i) {
    Child open = measure("open");
    table.Add(open);
    table.Add("open.process.wall", open.wall);
    table.Add("open.process.cpu", open.cpu);
    table.Add("open.process.maxrss", open.maxrssMiB);
    Child lint = Run({"xmllint", "--noout", "--noblanks", corpus}, false);
    table.Add("xmllint.wall", lint.wall);
    table.Add("xmllint.cpu", lint.cpu);
    table.Add("xmllint.maxrss", lint.maxrssMiB);
  }
  for (int i = 0; i < o.runs; ++i) table.Add(measure("open-phases"));
  for (int i = 0; i < o.runs; ++i) {
    Child choose = measure("choose");
    table.Add(choose);
    table.Add("choose.process.maxrss", choose.maxrssMiB);
  }
  table.Add(measure("search"));
  table.Add(measure("group"));
  table.Add(measure("render-h"));
  table.Add(measure("render-v"));
  table.Add(measure("render-h", {"--face", kNamedFace}));
  table.Add(measure("render-v", {"--face", kNamedFace}));
  const std::string ppm = (fs::temp_directory_path() / "pelorin-appbench-wallpaper.ppm").string();
  const std::string cjpegOut = (fs::temp_directory_path() / "pelorin-appbench-cjpeg.jpg").string();
  table.Add(measure("save-jpeg", {"--ppm", ppm}));
  table.Add(measure("save-bmp"));
  for (int i = 0; i < o.runs; ++i) {
    Child cjpeg = Run({"cjpeg", "-quality", "100", "-dct", "float", "-outfile", cjpegOut, ppm}, false);
    table.Add("cjpeg.wall", cjpeg.wall);
    table.Add("cjpeg.cpu", cjpeg.cpu);
  }
  std::error_code ec;
  fs::remove(ppm, ec);
  fs::remove(cjpegOut, ec);
  table.Print();
  return 0;
}

// ---- Paired comparisons: side A and side B run alternately (A first in even pairs, B first in
// odd ones), so that a change of load hits both; each ratio is taken within its pair.

using Figures = std::map<std::string, double>;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The figures of an app_bench measure run as a process of its own: the median of every key it
// printed, "KEY.first" for the first value of keys printed more than once and "KEY.later" for
// the median of the rest, and the process's wall time and peak memory.
Figures MeasureProcess(const std::vector<std::string>& argv) {
  const Child child = Run(argv, true);
  if (!child.ok) throw std::runtime_error("a measure failed");
  Figures f;
  for (const auto& [key, values] : child.figures) {
    f[key] = Median(values);
    if (values.size() > 1) {
      f[key + ".first"] = values.front();
      f[key + ".later"] = Median(std::vector<double>(values.begin() + 1, values.end()));
    }
  }
  f["process.wall"] = child.wall;
  f["process.maxrss"] = child.maxrssMiB;
  return f;
}

Figures ToolProcess(const std::string& name, const std::vector<std::string>& argv) {
  const Child child = Run(argv, false);
  if (!child.ok) throw std::runtime_error(name + " failed");
  return {{name + ".wall", child.wall}, {name + ".cpu", child.cpu}, {name + ".maxrss", child.maxrssMiB}};
}

struct Ratio {
  std::string label, a, b;  // figure a of side A over figure b of side B
};

void PrintRow(const std::string& key, const std::vector<double>& v, bool ratio) {
  const bool mib = key.find("maxrss") != std::string::npos;
  const bool bytes = key.find("bytes") != std::string::npos, micro = key.find("-us") != std::string::npos;
  const double scale = ratio || mib ? 1.0 : 1000.0;
  const char* unit = ratio ? "x  " : bytes ? "B  " : mib ? "MiB" : micro ? "us " : "ms ";
  std::printf("%-44s %3zu %10.3f %s %10.3f %s\n", key.c_str(), v.size(), *std::min_element(v.begin(), v.end()) * scale,
              unit, Median(v) * scale, unit);
}

void RunPaired(int pairs, const std::function<Figures()>& a, const std::function<Figures()>& b,
               const std::vector<Ratio>& ratios, const std::string& nameA, const std::string& nameB) {
  std::map<std::string, std::vector<double>> sideA, sideB, ratio;
  for (int i = 0; i < pairs; ++i) {
    Figures fa, fb;
    if (i % 2 == 0) {
      fa = a();
      fb = b();
    } else {
      fb = b();
      fa = a();
    }
    for (const auto& [k, v] : fa) sideA[k].push_back(v);
    for (const auto& [k, v] : fb) sideB[k].push_back(v);
    for (const Ratio& r : ratios) {
      if (fa.count(r.a) && fb.count(r.b) && fb[r.b] > 0) ratio[r.label].push_back(fa[r.a] / fb[r.b]);
    }
  }
  std::printf("%-44s %3s %14s %14s\n", "figure", "n", "min", "median");
  for (const auto& [k, v] : sideA) PrintRow(nameA + ": " + k, v, false);
  for (const auto& [k, v] : sideB) PrintRow(nameB + ": " + k, v, false);
  for (const Ratio& r : ratios)
    if (ratio.count(r.label)) PrintRow(r.label, ratio[r.label], true);
}

// Poems in a collection file, for the figures per poem: the elements named poem. Read in
// blocks: a spawned process starts with the peak memory of the one that spawns it.
double PoemCount(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string tag = "<poem>";
  std::string block(std::size_t{1} << 20, '\0'), carry;
  double n = 0;
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const std::string text = carry + block.substr(0, static_cast<std::size_t>(in.gcount()));
    for (size_t p = text.find(tag); p != std::string::npos; p = text.find(tag, p + tag.size())) ++n;
    carry = text.size() >= tag.size() ? text.substr(text.size() - (tag.size() - 1)) : text;
  }
  return n;
}

int RunCompare(const Options& o, const std::string& self) {
  const std::string program = o.program.empty() ? self : o.program;
  const std::string corpus = fs::absolute(o.corpus).string();
  const fs::path tmp = fs::temp_directory_path();
  if (!o.other.empty()) {
    const std::vector<std::string> tail{o.compared, "--runs", std::to_string(o.runs), "--corpus", corpus};
    auto side = [&](const std::string& p) {
      std::vector<std::string> argv{p};
      argv.insert(argv.end(), tail.begin(), tail.end());
      return std::function<Figures()>([argv] { return MeasureProcess(argv); });
    };
    // One run first, which also tells the keys: every figure is compared, this build over the other.
    const Figures keys = side(program)();
    std::vector<Ratio> ratios;
    for (const auto& [k, v] : keys) ratios.push_back({"this / other: " + k, k, k});
    RunPaired(o.pairs, side(program), side(o.other), ratios, "this", "other");
    return 0;
  }
  if (o.compared == "open") {
    const std::string lint = o.lint.empty() ? corpus : fs::absolute(o.lint).string();
    const double poems = PoemCount(o.corpus);
    std::printf("corpus %s: %.0f poems; xmllint reads %s\n", corpus.c_str(), poems, lint.c_str());
    auto app = [&] {
      Figures f = MeasureProcess({program, "open", "--corpus", corpus});
      // Per poem: microseconds (printed in the "ms" column, as seconds are) and bytes above the
      // baseline (printed in the "MiB" column).
      f["open.ready.per-poem-us"] = f["open.ready"] / poems * 1e3;
      f["open.per-poem-bytes.maxrss"] = (f["open.maxrss"] - f["open.baseline.maxrss"]) * 1048576.0 / poems;
      return f;
    };
    RunPaired(o.pairs, app, [&] { return ToolProcess("xmllint", {"xmllint", "--noout", "--noblanks", lint}); },
              {{"open.ready / xmllint.wall", "open.ready", "xmllint.wall"},
               {"process.wall / xmllint.wall", "process.wall", "xmllint.wall"},
               {"process.maxrss / xmllint.maxrss", "process.maxrss", "xmllint.maxrss"}},
              "pelorin", "xmllint");
    return 0;
  }
  if (o.compared == "save-jpeg") {
    const std::string ppm = (tmp / "pelorin-compare-wallpaper.ppm").string();
    const std::string out = (tmp / "pelorin-compare-cjpeg.jpg").string();
    MeasureProcess({program, "save-jpeg", "--runs", "1", "--ppm", ppm});  // the pixels for cjpeg
    RunPaired(
        o.pairs, [&] { return MeasureProcess({program, "save-jpeg", "--runs", std::to_string(o.runs)}); },
        [&] {
          Figures f = ToolProcess("cjpeg", {"cjpeg", "-quality", "100", "-dct", "float", "-outfile", out, ppm});
          f.merge(ToolProcess("cjpeg+sync", {"sh", "-c", "cjpeg -quality 100 -dct float -outfile \"$1\" \"$2\" && sync -d \"$1\"",
                                             "sh", out, ppm}));
          return f;
        },
        {{"first save / cjpeg.wall", "save.jpeg.first", "cjpeg.wall"},
         {"later saves / cjpeg.wall", "save.jpeg.later", "cjpeg.wall"},
         {"first save / cjpeg+sync.wall", "save.jpeg.first", "cjpeg+sync.wall"},
         {"later saves / cjpeg+sync.wall", "save.jpeg.later", "cjpeg+sync.wall"}},
        "pelorin", "cjpeg");
    std::error_code ec;
    fs::remove(ppm, ec);
    fs::remove(out, ec);
    return 0;
  }
  if (o.compared == "save-bmp") {
    // A file of the size the save writes (3840 x 2160 at 32 bits, headers included).
    const fs::path source = tmp / "pelorin-compare-source.bmp", copy = tmp / "pelorin-compare-copy.bmp";
    {
      std::ofstream f(source, std::ios::binary);
      std::vector<char> row(static_cast<size_t>(kWallpaperWidth) * 4, '\x5a');
      f.write(row.data(), 54);
      for (int y = 0; y < kWallpaperHeight; ++y) f.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    RunPaired(
        o.pairs, [&] { return MeasureProcess({program, "save-bmp", "--runs", std::to_string(o.runs)}); },
        [&] {
          std::error_code ec;
          fs::remove(copy, ec);
          Figures f = ToolProcess("cp", {"cp", source.string(), copy.string()});
          fs::remove(copy, ec);
          f.merge(ToolProcess("cp+sync", {"sh", "-c", "cp \"$1\" \"$2\" && sync -d \"$2\"", "sh", source.string(),
                                          copy.string()}));
          return f;
        },
        {{"first save / cp.wall", "save.bmp.first", "cp.wall"},
         {"later saves / cp.wall", "save.bmp.later", "cp.wall"},
         {"writer alone / cp.wall", "save.bmp.write", "cp.wall"},
         {"first save / cp+sync.wall", "save.bmp.first", "cp+sync.wall"},
         {"later saves / cp+sync.wall", "save.bmp.later", "cp+sync.wall"},
         {"writer alone / cp+sync.wall", "save.bmp.write", "cp+sync.wall"}},
        "pelorin", "cp");
    std::error_code ec;
    fs::remove(source, ec);
    fs::remove(copy, ec);
    return 0;
  }
  std::fprintf(stderr, "compare: open, save-jpeg, save-bmp, or a measure with --other\n");
  return 2;
}

int RunMeasure(const Options& o) {
  if (o.measure == "open") MeasureOpen(o);
  else if (o.measure == "open-phases") MeasureOpenPhases(o);
  else if (o.measure == "choose") MeasureChoose(o);
  else if (o.measure == "search") MeasureSearchOrGroup(o, true);
  else if (o.measure == "group") MeasureSearchOrGroup(o, false);
  else if (o.measure == "render-h") MeasureRender(o, false);
  else if (o.measure == "render-v") MeasureRender(o, true);
  else if (o.measure == "save-jpeg") MeasureSave(o, true);
  else if (o.measure == "save-bmp") MeasureSave(o, false);
  else {
    std::fprintf(stderr, "unknown measure %s\n", o.measure.c_str());
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--runs" && hasValue) o.runs = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--pairs" && hasValue) o.pairs = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--corpus" && hasValue) o.corpus = argv[++i];
    else if (arg == "--lint" && hasValue) o.lint = argv[++i];
    else if (arg == "--program" && hasValue) o.program = argv[++i];
    else if (arg == "--other" && hasValue) o.other = argv[++i];
    else if (arg == "--ppm" && hasValue) o.ppm = argv[++i];
    else if (arg == "--face" && hasValue) o.face = argv[++i];
    else if (o.measure == "compare" && o.compared.empty()) o.compared = arg;
    else o.measure = arg;
  }
  if (o.measure.empty()) {
    std::fprintf(stderr, "usage: app_bench compare ... (see the header) | all|open|open-phases|choose|search|group|render-h|render-v|save-jpeg|save-bmp "
                         "[--runs N] [--corpus FILE] [--ppm FILE] [--face NAME]\n");
    return 2;
  }
  const std::string& what = o.measure == "compare" ? o.compared : o.measure;
  const bool needsCorpus = what == "all" || what == "open" || what == "open-phases" || what == "choose" ||
                           what == "search" || what == "group";
  if (needsCorpus && (o.corpus.empty() || !fs::is_regular_file(o.corpus))) {
    std::fprintf(stderr, "no collection at \"%s\" (--corpus FILE; see bench/README.md)\n", o.corpus.c_str());
    return 2;
  }
  if (o.corpus.empty()) o.corpus = BundledCollection();
  if (o.measure == "all") return RunAll(o, fs::canonical("/proc/self/exe").string());
  if (o.measure == "compare") return RunCompare(o, fs::canonical("/proc/self/exe").string());

  Q_INIT_RESOURCE(resources);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  TApplication app;
  app.SetUI(std::make_unique<BenchUi>());
  try {
    return RunMeasure(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "failed: %s\n", e.what());
    return 1;
  }
}
