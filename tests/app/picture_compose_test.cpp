// The foreground picture with its zoom, and the full-size composition and its saving.
#include <QImage>

#include <fstream>

#include "tests/app/MainwinFixture.h"

namespace {

// A plain picture file of one colour, written with Qt's own writer.
void WritePicture(const std::filesystem::path& path, int w, int h, QColor colour, const char* format) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(QString::fromStdString(path.string()), format));
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

class PictureTest : public MainwinTest {
 protected:
  // A 1024 x 768 wallpaper previewed at 512 x 384: scale 0.5.
  void StartAtHalfScale() {
    Start();
    win->Show();
    win->FWallpaperWidth = 1024;
    win->FWallpaperHeight = 768;
    SetShowPanelSize(600, 394);
    win->ShowPanelResize();
    ASSERT_EQ(win->FScale, 0.5);
  }
};

TEST_F(PictureTest, ChosenPictureIsSizedByScaleAndZoomAndPlacedAtFive) {
  StartAtHalfScale();
  WritePicture(dir / "p.bmp", 800, 600, Qt::red, "BMP");
  win->FrontImage->SetBounds(40, 40, 1, 1);
  TestUi().fileAnswers.push_back((dir / "p.bmp").string());
  win->OpenImageExecute();
  EXPECT_EQ((std::vector<int>{win->FrontImage->Left(), win->FrontImage->Top(), win->FrontImage->Width(),
                              win->FrontImage->Height()}),
            (std::vector<int>{5, 5, 400, 300}));
  EXPECT_TRUE(win->FrontImage->Enabled());
  win->N302Click();  // 30%
  EXPECT_EQ(win->FrontImage->Width(), 119);
  EXPECT_EQ(win->FrontImage->Height(), 89);
  // A dragged picture keeps its place when the dialog is cancelled.
  win->FrontImage->SetLeft(77);
  TestUi().fileAnswers.push_back(std::nullopt);
  win->OpenImageExecute();
  EXPECT_EQ(win->FrontImage->Left(), 77);
}

TEST_F(PictureTest, FailedLoadsKeepThePictureAndReport) {
  StartAtHalfScale();
  WritePicture(dir / "p.bmp", 800, 600, Qt::red, "BMP");
  WritePicture(dir / "jpeg-named.bmp", 10, 10, Qt::blue, "JPEG");
  TestUi().fileAnswers.push_back((dir / "p.bmp").string());
  win->OpenImageExecute();
  struct Case {
    std::string name;
    std::string message;
  } cases[] = {
      {"x.GIF", "Unknown picture file extension (.gif)"},
      {"jpeg-named.bmp", "Bitmap image is not valid."},
      {"missing.jpg", "Cannot open file " + (dir / "missing.jpg").string() + "."},
  };
  for (const auto& c : cases) {
    TestUi().messages.clear();
    TestUi().fileAnswers.push_back((dir / c.name).string());
    Application->Dispatch([this] { win->OpenImageExecute(); });
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(win->FrontImage->Picture().Width(), 800) << c.name;
    EXPECT_EQ(win->FrontImage->Width(), 400) << c.name;
  }
  // The failed name is read again at every zoom; the preview size follows the new zoom all the same.
  TestUi().messages.clear();
  Application->Dispatch([this] { win->N501Click(); });
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(win->FZoom, 0.5);
  EXPECT_EQ(win->FrontImage->Width(), 200);
}

TEST_F(PictureTest, RemovalDisablesAndTheNextResizeMakesItEmpty) {
  StartAtHalfScale();
  WritePicture(dir / "p.bmp", 80, 60, Qt::red, "BMP");
  TestUi().fileAnswers.push_back((dir / "p.bmp").string());
  win->OpenImageExecute();
  win->mnuNopictureClick();
  EXPECT_FALSE(win->FrontImage->Enabled());
  EXPECT_TRUE(win->FrontImage->Picture().Empty());
  EXPECT_EQ(win->FrontImage->Width(), 40);
  win->PreViewPanelResize();
  EXPECT_EQ(win->FrontImage->Width(), 0);
  EXPECT_EQ(win->FrontImage->Height(), 0);
  EXPECT_EQ(win->FZoom, 1.0);
}

TEST_F(PictureTest, CompositionPlacesPictureAndTextAtFullSize) {
  StartAtHalfScale();
  WritePicture(dir / "p.bmp", 800, 600, QColor(255, 0, 0), "BMP");
  TestUi().fileAnswers.push_back((dir / "p.bmp").string());
  win->OpenImageExecute();
  win->N801Click();
  win->FrontImage->SetBounds(25, 13, win->FrontImage->Width(), win->FrontImage->Height());
  win->BgColorPanel->SetColor(0x00FF00);
  win->PreViewPanel->SetColor(0x00FF00);
  win->FontColorPanel->SetColor(0x000000);
  win->Memo1->SetText(gbk::FromUtf16(u"一二三"));
  win->TextImage->SetBounds(101, 37, win->TextImage->Width(), win->TextImage->Height());
  win->DrawSaveBmpExecute();
  const QImage& out = *win->TempImage->Canvas().Target();
  ASSERT_EQ(out.width(), 1024);
  ASSERT_EQ(out.height(), 768);
  auto rgb = [&](int x, int y) { return out.pixelColor(x, y).rgb() & 0xFFFFFF; };
  EXPECT_EQ(rgb(50, 26), 0xFF0000u);
  EXPECT_EQ(rgb(689, 505), 0xFF0000u);
  EXPECT_EQ(rgb(49, 26), 0x00FF00u);
  EXPECT_EQ(rgb(50, 25), 0x00FF00u);
  EXPECT_EQ(rgb(690, 505), 0x00FF00u);
  EXPECT_EQ(rgb(689, 506), 0x00FF00u);
  // The text starts at (202, 74): dark ink only to the right of and below that corner.
  bool inkInside = false, inkOutside = false;
  for (int y = 0; y < 200; ++y) {
    for (int x = 150; x < 400; ++x) {
      const QColor c = out.pixelColor(x, y);
      const bool ink = c.red() < 100 && c.green() < 100;
      if (!ink) continue;
      (x >= 202 && y >= 74 ? inkInside : inkOutside) = true;
    }
  }
  EXPECT_TRUE(inkInside);
  EXPECT_FALSE(inkOutside);
  EXPECT_EQ(win->FLineBlank, 5);
}

TEST_F(PictureTest, SavedFileKindFollowsTheName) {
  StartAtHalfScale();
  struct Case {
    const char* name;
    bool jpeg;
  } cases[] = {{"a.JPG", true}, {"b.Jpeg", true}, {"c.jpeg", true}, {"d.jpe", false}, {"e.png", false}, {"f", false},
               {"g.bmp", false}};
  for (const auto& c : cases) {
    TestUi().fileAnswers.push_back((dir / c.name).string());
    win->SaveImageExecute();
    const std::string bytes = ReadBytes(dir / c.name);
    ASSERT_GE(bytes.size(), 4u) << c.name;
    if (c.jpeg) {
      EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8") << c.name;
    } else {
      EXPECT_EQ(bytes.substr(0, 2), "BM") << c.name;
    }
  }
  // A cancelled dialog composes and writes nothing.
  TestUi().fileAnswers.push_back(std::nullopt);
  win->SaveImageExecute();
}

TEST_F(PictureTest, NoSizeSelectedWritesNoFile) {
  StartAtHalfScale();
  win->FontSizeBox->SetItemIndex(-1);
  TestUi().messages.clear();
  TestUi().fileAnswers.push_back((dir / "out.bmp").string());
  Application->Dispatch([this] { win->SaveImageExecute(); });
  EXPECT_EQ(Messages(), std::vector<std::string>{"'' is not a valid integer value."});
  EXPECT_FALSE(std::filesystem::exists(dir / "out.bmp"));
}
