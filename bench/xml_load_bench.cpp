// Loads and indexes a large poem collection and prints wall time and peak resident memory of
// the load, of the index build and in total; with --compare it then measures libxml2's own
// tree-building reader on the same file the same way, i.e. the equivalent of
//   /usr/bin/time -v xmllint --noout --noblanks FILE
//
// Usage: xml_load_bench [FILE | --synthetic] [--compare]
// FILE is a collection made by tools/make_poem_xml.mjs (see bench/README.md). With --synthetic,
// or without FILE, a synthetic collection of the same shape and size (344,000 poems, about
// 130 MB) is written once to /tmp/pelorin-bench/poems-synthetic.xml and used instead.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/PoemIndex.h"
#include "platform/system/Exceptions.h"
#include "platform/xml/XmlDocument.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double CpuSeconds(const rusage& usage) {
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return s(usage.ru_utime) + s(usage.ru_stime);
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return CpuSeconds(usage);
}

// Realistic lengths: a title of 2 to 9 characters, authors of 2 or 3, a poem of 4 to 7 lines of
// 5 or 7 characters per half line with Chinese punctuation.
void WriteSyntheticCollection(const std::string& path, int poems) {
  const std::u8string pool8 =
      u8"春江花月夜山水风云雨雪日天人心长不见归来去何处白青明月光思故乡愁秋声落叶"
      u8"孤城万里黄河远上白云间一片寒烟柳色新客舍西出阳关无故人独在异为客每逢佳节倍"
      u8"亲红豆生南国枝相思君多采撷此物最千山鸟飞绝径踪灭舟蓑笠翁钓寒江雪床前疑是地"
      u8"霜举头望低空闻语但影入深林复照苔上海潮平共夜时草木深感溅泪恨别惊";
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < pool8.size(); i += 3) chars.emplace_back(reinterpret_cast<const char*>(pool8.data()) + i, 3);
  const char* eras[] = {"唐", "宋", "元", "明", "清", "先秦", "汉", "魏晋", "南北", "当代"};
  const char* styles[] = {"五言绝句", "七言绝句", "五言律诗", "七言律诗", "词", "古体诗", "乐府"};
  std::mt19937 random(20240601);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  auto text = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += chars[static_cast<std::size_t>(pick(0, static_cast<int>(chars.size()) - 1))];
    return s;
  };
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path + ".part", std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<allpoem>\n";
  for (int p = 0; p < poems; ++p) {
    const int half = pick(0, 1) ? 5 : 7;
    std::string context;
    for (int line = 0, lines = pick(4, 7); line < lines; ++line) {
      if (line) context += "\n";
      context += text(half) + "，" + text(half) + "。";
    }
    out << "  <poem><ID>" << p + 1 << "</ID><title>" << text(pick(2, 9)) << "</title><arthur>" << text(pick(2, 3))
        << "</arthur><era>" << eras[pick(0, 9)] << "</era><style>" << styles[pick(0, 6)] << "</style><context>"
        << context << "</context></poem>\n";
  }
  out << "</allpoem>\n";
  out.close();
  std::filesystem::rename(path + ".part", path);
}

// Runs a program to its end and reports its wall time and peak resident memory.
bool MeasureChild(const std::vector<std::string>& argv, double& seconds, double& cpu, double& peakMiB) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  seconds = Seconds(start);
  cpu = CpuSeconds(usage);
  peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  bool compare = false;
  bool given = false, synthetic = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--compare") compare = true;
    else if (arg == "--synthetic") synthetic = true;
    else path = arg, given = true;
  }
  if (synthetic || !given) {
    path = "/tmp/pelorin-bench/poems-synthetic.xml";
    if (!std::filesystem::exists(path)) {
      std::printf("writing synthetic collection %s ...\n", path.c_str());
      WriteSyntheticCollection(path, 344'000);
    }
  }
  std::printf("file: %s (%.1f MB)\n", path.c_str(), static_cast<double>(std::filesystem::file_size(path)) / 1e6);

  try {
    const double cpu0 = CpuSeconds();
    const auto start = Clock::now();
    TXMLDocument doc = TXMLDocument::LoadFromFile(path);
    const double loadSeconds = Seconds(start), loadCpu = CpuSeconds() - cpu0;
    const double loadPeak = PeakMiB();
    const auto indexStart = Clock::now();
    const PoemIndex index = BuildPoemIndex(doc);
    const double indexSeconds = Seconds(indexStart), indexCpu = CpuSeconds() - cpu0 - loadCpu;
    const double totalPeak = PeakMiB();
    std::printf("load:  %7.3f s wall %7.3f s cpu   peak RSS %8.1f MiB\n", loadSeconds, loadCpu, loadPeak);
    std::printf("index: %7.3f s wall %7.3f s cpu   peak RSS %8.1f MiB   (%zu entries)\n", indexSeconds, indexCpu,
                totalPeak, index.size());
    std::printf("total: %7.3f s wall %7.3f s cpu   peak RSS %8.1f MiB\n", loadSeconds + indexSeconds,
                loadCpu + indexCpu, totalPeak);
  } catch (const Exception& e) {
    std::printf("failed: %s\n", e.what());
    return 1;
  }

  if (compare) {
    double seconds = 0, cpu = 0, peak = 0;
    if (MeasureChild({"/usr/bin/xmllint", "--noout", "--noblanks", path}, seconds, cpu, peak))
      std::printf("xmllint --noout --noblanks: %7.3f s wall %7.3f s cpu   peak RSS %8.1f MiB\n", seconds, cpu, peak);
    else
      std::printf("xmllint --noout --noblanks failed on this file\n");
  }
  return 0;
}
