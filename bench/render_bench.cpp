// Re-rendering the preview text layer: a 30-line poem at a preview size of 13 pixels on the
// 1000 x 1000 surface, horizontally and through the vertical face's quarter turn, as every
// keystroke in the text box does.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <vector>

#include "platform/controls/Control.h"
#include "platform/controls/Image.h"
#include "platform/system/Application.h"
#include "text/CanvasOut.h"

namespace {

constexpr const char* kFace = "WenQuanYi Zen Hei";

// 30 lines of 12 characters each, punctuation included.
std::vector<AnsiString> Poem() {
  const char* const verses[] = {"春江潮水连海平，海上明月", "共潮生。滟滟随波千万里，", "何处春江无月明！江流宛转",
                                "绕芳甸，月照花林皆似霰。", "空里流霜不觉飞，汀上白沙", "看不见。江天一色无纤尘，"};
  std::vector<AnsiString> lines;
  // The six verses repeat five times to make the 30 lines, each converted from UTF-8 to GBK.
  for (int i = 0; i < 30; ++i) lines.push_back(gbk::FromUtf8(verses[i % 6]));
  return lines;
}

class Panel : public TWinControl {
 public:
  // The panel has no parent control and wraps a fresh QWidget; 1200 pixels each way leaves room
  // around the 1000 x 1000 image.
  Panel() : TWinControl(nullptr, new QWidget) { SetBounds(0, 0, 1200, 1200); }
};

struct Layer {
  // Members initialise in declaration order, so the panel must stay ahead of the image reference,
  // which binds to the control panel.Add creates.
  Panel panel;
  TImage& image = panel.Add<TImage>();
  std::vector<AnsiString> lines = Poem();
  Layer() {
    image.SetBounds(0, 0, 1000, 1000);
    image.Transparent = true;
  }
};

void Render(Layer& layer, bool vertical) {
  TCanvas& canvas = layer.image.Canvas();
  canvas.Font().SetName(vertical ? std::string("@") + kFace : std::string(kFace));
  canvas.Font().SetHeight(13);
  canvas.Font().SetColor(0x202020);
  // Iterations share one canvas, so the text of the previous one is wiped before drawing.
  ClearCanvas(canvas);
  if (vertical) {
    SizeImageToTextV(layer.image, layer.lines, 2);
    DrawLinesV(canvas, 0, 0, layer.lines, 2);
  } else {
    SizeImageToTextH(layer.image, layer.lines, 2);
    DrawLinesH(canvas, 0, 0, layer.lines, 2);
  }
}

void BM_RenderHorizontal(benchmark::State& state) {
  // Built before the loop, so widget creation and text conversion stay out of the measured time.
  Layer layer;
  for (auto _ : state) Render(layer, false);
}
BENCHMARK(BM_RenderHorizontal)->Unit(benchmark::kMillisecond);

void BM_RenderVertical(benchmark::State& state) {
  Layer layer;
  for (auto _ : state) Render(layer, true);
}
BENCHMARK(BM_RenderVertical)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt chooses its platform plugin while QApplication is constructed, so the default must be in
  // place before that. A value already set in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  TApplication app;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
