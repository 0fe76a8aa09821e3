// The foreground picture with its zoom, and the full-size composition and its saving.
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>

#include <fstream>
#include <set>

#include "platform/graphics/Bitmap.h"
#include "platform/system/ScaledMath.h"
#include "text/CanvasOut.h"
#include "tests/app/MainwinFixture.h"

namespace {

// A plain picture file of one colour, written with Qt's own writer.
void WritePicture(const std::filesystem::path& path, int w, int h, QColor colour, const char* format) {
  // A format without alpha, so the pixels read back later are fully opaque.
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  // The format is passed explicitly instead of following the file name, which lets a test write
  // JPEG data under a .bmp name. A failed ASSERT leaves only this helper; the calling test goes
  // on.
  ASSERT_TRUE(image.save(QString::fromStdString(path.string()), format));
}

// Binary mode keeps the bytes unchanged on every platform. A file that cannot be opened gives an
// empty string, so callers check the length or the markers they look for.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Adds a known preview scale to the window fixture, so that the tests can state exact pixel
// positions.
class PictureTest : public MainwinTest {
 protected:
  // A 1024 x 768 wallpaper previewed in a surround of the size given.
  void StartFitted(int showWidth, int showHeight) {
    // The order matters: the wallpaper size and the panel size are set first, then ShowPanelResize
    // works out the scale from both.
    Start();
    win->Show();
    win->FWallpaperWidth = 1024;
    win->FWallpaperHeight = 768;
    SetShowPanelSize(showWidth, showHeight);
    win->ShowPanelResize();
  }
  // Previewed at 512 x 384: scale 0.5.
  void StartAtHalfScale() {
    // The height decides: 394 less a margin of 10 is 384, and 384 / 768 is 0.5. The width of 600
    // leaves room for the resulting 512.
    StartFitted(600, 394);
    ASSERT_EQ(win->FScale, 0.5);
  }
};

// Shown size is file size x scale x zoom: 800 x 600 at 0.5 and 100% gives 400 x 300.
TEST_F(PictureTest, ChosenPictureIsSizedByScaleAndZoomAndPlacedAtFive) {
  StartAtHalfScale();
  WritePicture(dir / "p.bmp", 800, 600, Qt::red, "BMP");
  // A place and size unlike the expected ones, so that the check cannot pass on values left from
  // start-up.
  win->FrontImage->SetBounds(40, 40, 1, 1);
  TestUi().fileAnswers.push_back((dir / "p.bmp").string());
  win->OpenImageExecute();
  EXPECT_EQ((std::vector<int>{win->FrontImage->Left(), win->FrontImage->Top(), win->FrontImage->Width(),
                              win->FrontImage->Height()}),
            (std::vector<int>{5, 5, 400, 300}));
  EXPECT_TRUE(win->FrontImage->Enabled());
  win->N302Click();  // 30%
  // On paper 800 x 0.5 x 0.3 is 120, yet 119 is expected, and 89 instead of 90: the product falls
  // just short of the whole number and is cut, not rounded.
  EXPECT_EQ(win->FrontImage->Width(), 119);
  EXPECT_EQ(win->FrontImage->Height(), 89);
  // A dragged picture keeps its place when the dialog is cancelled.
  win->FrontImage->SetLeft(77);
  TestUi().fileAnswers.push_back(std::nullopt);
  win->OpenImageExecute();
  EXPECT_EQ(win->FrontImage->Left(), 77);
}

// A 1 x 1 wallpaper previewed in a 600 x 394 surround scales by hundreds: the picture control is
// far larger than the preview, yet the part of it that shows is drawn, without a message.
TEST_F(PictureTest, ATinyWallpaperShowsThePictureItsPreviewHolds) {
  Start();
  win->Show();
  win->FWallpaperWidth = 1;
  win->FWallpaperHeight = 1;
  SetShowPanelSize(600, 394);
  win->ShowPanelResize();
  WritePicture(dir / "p.bmp", 800, 600, Qt::red, "BMP");
  TestUi().fileAnswers.push_back((dir / "p.bmp").string());
  win->OpenImageExecute();
  // Makes sure the case is really extreme. With a preview 384 pixels high for one wallpaper pixel,
  // the 800-pixel picture becomes about 307200 wide.
  ASSERT_GT(win->FrontImage->Width(), 100000);
  TestUi().messages.clear();
  // Grabbing paints the panel at once; the event loop then runs so that a message raised late is
  // seen as well.
  const QImage shot = win->PreViewPanel->Widget()->grab().toImage();
  QCoreApplication::processEvents();
  EXPECT_TRUE(TestUi().messages.empty());
  // The centre lies well inside the picture, which starts at (5, 5), so it must be red.
  EXPECT_EQ(shot.pixel(shot.width() / 2, shot.height() / 2), qRgb(255, 0, 0));
}

TEST_F(PictureTest, FailedLoadsKeepThePictureAndReport) {
  StartAtHalfScale();
  WritePicture(dir / "p.bmp", 800, 600, Qt::red, "BMP");
  WritePicture(dir / "jpeg-named.bmp", 10, 10, Qt::blue, "JPEG");
  TestUi().fileAnswers.push_back((dir / "p.bmp").string());
  win->OpenImageExecute();
  // Three ways to fail: an unsupported extension, content that does not match the name, and a
  // missing file. x.GIF is never written, yet the message is about its extension, which is
  // therefore judged before the file is opened.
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
    // Run through Application->Dispatch, where a failure ends as a recorded message instead of an
    // exception that would stop the test.
    Application->Dispatch([this] { win->OpenImageExecute(); });
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    // The earlier picture and its shown size survive each failure.
    EXPECT_EQ(win->FrontImage->Picture().Width(), 800) << c.name;
    EXPECT_EQ(win->FrontImage->Width(), 400) << c.name;
  }
  // The failed name is read again at every zoom; the preview size follows the new zoom all the same.
  TestUi().messages.clear();
  Application->Dispatch([this] { win->N501Click(); });
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(win->FZoom, 0.5);
  // The old picture at the new zoom: 800 x 0.5 x 0.5.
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
  // Removal empties the picture but leaves the control at 80 x 0.5 = 40. The size is worked out
  // again only at the next resize, where an empty picture gives 0.
  EXPECT_EQ(win->FrontImage->Width(), 40);
  win->PreViewPanelResize();
  EXPECT_EQ(win->FrontImage->Width(), 0);
  EXPECT_EQ(win->FrontImage->Height(), 0);
  EXPECT_EQ(win->FZoom, 1.0);
}

// Preview positions are divided by the scale: the picture at (25, 13) lands at (50, 26). At 80% it
// measures 640 x 480, so its last pixel is (689, 505).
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
  // Gives red in the high byte, so red is 0xFF0000 here. TColor values, as used by FromQColor in
  // later tests, have red in the low byte.
  auto rgb = [&](int x, int y) { return out.pixelColor(x, y).rgb() & 0xFFFFFF; };
  // Two opposite corners inside the picture, then the pixels just outside them on each side, so a
  // shift or a size error of one pixel fails.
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
      // Both channels must be dark, which leaves out the green background and the red picture and
      // keeps the black text. The scan starts left of and above the text corner to catch stray
      // ink.
      const bool ink = c.red() < 100 && c.green() < 100;
      if (!ink) continue;
      (x >= 202 && y >= 74 ? inkInside : inkOutside) = true;
    }
  }
  EXPECT_TRUE(inkInside);
  EXPECT_FALSE(inkOutside);
  EXPECT_EQ(win->FLineBlank, 5);
}

// Names ending in .jpg or .jpeg, in either case, give a JPEG; the other names tried, .png and no
// extension among them, give a bitmap.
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
    // Guards the marker checks against a missing or empty file, which ReadBytes returns as an
    // empty string.
    ASSERT_GE(bytes.size(), 4u) << c.name;
    if (c.jpeg) {
      // A JPEG stream opens with FF D8, a bitmap file with the letters BM.
      EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8") << c.name;
    } else {
      EXPECT_EQ(bytes.substr(0, 2), "BM") << c.name;
    }
  }
  // A cancelled dialog composes and writes nothing.
  TestUi().fileAnswers.push_back(std::nullopt);
  win->SaveImageExecute();
}

// With no entry selected the size text is empty and its conversion fails. That has to happen
// before the file is created, so no half-finished wallpaper is left behind.
TEST_F(PictureTest, NoSizeSelectedWritesNoFile) {
  StartAtHalfScale();
  win->FontSizeBox->SetItemIndex(-1);
  TestUi().messages.clear();
  TestUi().fileAnswers.push_back((dir / "out.bmp").string());
  Application->Dispatch([this] { win->SaveImageExecute(); });
  EXPECT_EQ(Messages(), std::vector<std::string>{"'' is not a valid integer value."});
  EXPECT_FALSE(std::filesystem::exists(dir / "out.bmp"));
}

TEST_F(PictureTest, ZoomOutlivesPicturesAndIsChosenWithoutAFile) {
  StartAtHalfScale();
  // An odd size that no zoom would produce, so an unwanted resize is noticed.
  win->FrontImage->SetBounds(40, 30, 7, 6);
  // No file ever chosen: only the zoom changes.
  win->N501Click();
  EXPECT_EQ(win->FZoom, 0.5);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(win->FFrontFileName.empty());
  EXPECT_TRUE(win->FrontImage->Picture().Empty());
  EXPECT_EQ((std::vector<int>{win->FrontImage->Left(), win->FrontImage->Top(), win->FrontImage->Width(),
                              win->FrontImage->Height()}),
            (std::vector<int>{40, 30, 7, 6}));
  // Each picture chosen afterwards is shown at that zoom, at (5, 5), also one larger than the preview.
  struct Case {
    const char* name;
    int w, h, shownW, shownH;
  } cases[] = {{"first.bmp", 800, 600, 200, 150}, {"second.bmp", 3000, 2000, 750, 500}};
  // The larger picture gives 3000 x 0.5 x 0.5 = 750, more than the 512 of the preview: pictures
  // are not shrunk to fit.
  for (const auto& c : cases) {
    WritePicture(dir / c.name, c.w, c.h, Qt::red, "BMP");
    // Moved away first, to show that opening a file places the picture at (5, 5) again.
    win->FrontImage->SetBounds(60, 70, win->FrontImage->Width(), win->FrontImage->Height());
    TestUi().fileAnswers.push_back((dir / c.name).string());
    win->OpenImageExecute();
    EXPECT_EQ((std::vector<int>{win->FrontImage->Left(), win->FrontImage->Top(), win->FrontImage->Width(),
                                win->FrontImage->Height()}),
              (std::vector<int>{5, 5, c.shownW, c.shownH}))
        << c.name;
    EXPECT_EQ(win->FZoom, 0.5);
  }
  EXPECT_GT(win->FrontImage->Width(), win->PreViewPanel->Width());
}

TEST_F(PictureTest, ZoomChoiceReadsTheFileAgain) {
  StartAtHalfScale();
  WritePicture(dir / "p.bmp", 800, 600, Qt::red, "BMP");
  TestUi().fileAnswers.push_back((dir / "p.bmp").string());
  win->OpenImageExecute();
  win->FrontImage->SetBounds(30, 40, win->FrontImage->Width(), win->FrontImage->Height());
  // Replaced on disk; "100%" chosen while it carries the mark reads the new content.
  WritePicture(dir / "p.bmp", 400, 200, Qt::blue, "BMP");
  // The point of the case: choosing the zoom already marked must still load the file.
  ASSERT_TRUE(win->N1001->Checked());
  win->N1001Click();
  EXPECT_EQ(win->FrontImage->Picture().Width(), 400);
  // The new file at 0.5 and 100% gives 200 x 100. The dragged place stays, unlike after
  // OpenImageExecute.
  EXPECT_EQ((std::vector<int>{win->FrontImage->Left(), win->FrontImage->Top(), win->FrontImage->Width(),
                              win->FrontImage->Height()}),
            (std::vector<int>{30, 40, 200, 100}));
}

namespace {

// Every distinct colour (0x00BBGGRR) of an image.
std::set<TColor> Colours(const QImage& image) {
  // The values are TColor, so they can be compared directly with ColorToRGB results.
  std::set<TColor> out;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) out.insert(FromQColor(image.pixelColor(x, y)));
  }
  return out;
}

}  // namespace

TEST_F(PictureTest, EmptyTextBoxComposesTheSystemBackgroundAndThePicture) {
  StartAtHalfScale();  // no collection: the text box is empty
  ASSERT_TRUE(win->Memo1->Text().empty());
  const TColor background = win->PreViewPanel->Color();
  // A system colour is an index, not a colour value, and must be resolved by ColorToRGB before it
  // is compared with pixels.
  ASSERT_TRUE(IsSystemColor(background));
  // Were the resolved colour white, an untouched white surface could pass for a painted
  // background.
  ASSERT_NE(ColorToRGB(background), clWhite);
  WritePicture(dir / "p.bmp", 100, 100, QColor(255, 0, 0), "BMP");
  TestUi().fileAnswers.push_back((dir / "p.bmp").string());
  win->OpenImageExecute();
  win->DrawSaveBmpExecute();
  const QImage& out = *win->TempImage->Canvas().Target();
  // Exactly two colours in the whole image: a single pixel of text, or a blended edge, would add a
  // third.
  EXPECT_EQ(Colours(out), (std::set<TColor>{ColorToRGB(background), 0x0000FF}));
  auto at = [&](int x, int y) { return FromQColor(out.pixelColor(x, y)); };
  // Placed at 5 in the preview, the picture starts at 10 and covers 10 to 109 in both directions.
  EXPECT_EQ(at(9, 10), ColorToRGB(background));
  EXPECT_EQ(at(10, 10), 0x0000FFu);
  EXPECT_EQ(at(109, 109), 0x0000FFu);
  EXPECT_EQ(at(110, 109), ColorToRGB(background));
}

TEST_F(PictureTest, NegativePlacesTruncateTowardZero) {
  StartFitted(583, 407);
  ASSERT_EQ(win->FScale, scaled::Quotient(397, 768));  // -1 / scale = -1.93..., -10 / scale = -19.3...
  win->PreViewPanel->SetColor(0x00FF00);
  win->FontColorPanel->SetColor(0x000000);
  WritePicture(dir / "p.bmp", 40, 40, QColor(255, 0, 0), "BMP");
  TestUi().fileAnswers.push_back((dir / "p.bmp").string());
  win->OpenImageExecute();
  // Partly outside the preview at the left and top, so the division gives negative fractions.
  // Truncation gives -1 and -19, rounding down would give -2 and -20.
  win->FrontImage->SetBounds(-1, -10, win->FrontImage->Width(), win->FrontImage->Height());
  win->Memo1->SetText(gbk::FromUtf16(u"一二"));
  win->TextImage->SetBounds(-1, -10, win->TextImage->Width(), win->TextImage->Height());
  win->DrawSaveBmpExecute();
  const QImage& out = *win->TempImage->Canvas().Target();
  // The picture spans -1 .. 38 and -19 .. 20.
  auto at = [&](int x, int y) { return FromQColor(out.pixelColor(x, y)); };
  // The last picture pixel is (38, 20), and its neighbours to the right and below are background.
  EXPECT_EQ(at(38, 20), 0x0000FFu);
  EXPECT_EQ(at(39, 20), 0x00FF00u);
  EXPECT_EQ(at(38, 21), 0x00FF00u);

  // The text as drawn at (-1, -19) over the same background and picture, and not at (-2, -20).
  auto drawnAt = [&](int x, int y) {
    TBitmap expected;
    expected.SetSize(1024, 768);
    TCanvas& canvas = expected.Canvas();
    canvas.Brush().Color = 0x00FF00;
    canvas.FillRect(TRect{0, 0, 1024, 768});
    canvas.Brush().Color = 0x0000FF;
    canvas.FillRect(TRect{0, 0, 39, 21});
    ApplyTextFont(canvas.Font());
    // A clear brush keeps the text from filling its own background over the picture.
    canvas.Brush().Style = TBrushStyle::Clear;
    DrawLinesH(canvas, x, y, win->Memo1->Lines(), 5);
    // Both sides are brought to one pixel format, because QImage equality also depends on the
    // format.
    return expected.Image().copy(0, 0, 200, 100).convertToFormat(QImage::Format_RGB32);
  };
  const QImage corner = out.copy(0, 0, 200, 100).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(corner, drawnAt(-1, -19));
  // Proves that the comparison can tell the two positions apart; without it a corner free of text
  // would match both.
  EXPECT_NE(corner, drawnAt(-2, -20));
}

namespace {

// A progressive JPEG whose header reads but whose pixels cannot be decoded: a second frame
// header stands before its second scan.
void WriteUndecodableJpeg(const std::filesystem::path& path) {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::green);
  const QString tmp = QString::fromStdString(path.string() + ".tmp");
  QImageWriter writer(tmp, "JPEG");
  // A progressive file holds several scans, and the second is needed as the place for the
  // insertion.
  writer.setProgressiveScanWrite(true);
  ASSERT_TRUE(writer.write(image));
  std::string bytes = ReadBytes(path.string() + ".tmp");
  // FF C2 opens the progressive frame header, FF DA a scan. The second search starts behind the
  // first marker, or it would find that one again.
  const size_t frame = bytes.find("\xFF\xC2");
  const size_t firstScan = bytes.find("\xFF\xDA"), secondScan = bytes.find("\xFF\xDA", firstScan + 2);
  ASSERT_NE(secondScan, std::string::npos);
  // The length field is big-endian and counts itself but not the marker, hence the 2 added. With
  // three colour components it reads 17, so 19 bytes are copied.
  const size_t length = (static_cast<uint8_t>(bytes[frame + 2]) << 8 | static_cast<uint8_t>(bytes[frame + 3])) + 2;
  // The first header stays intact, so the size can still be read; the fault is met only while
  // decoding the pixels.
  bytes.insert(secondScan, bytes.substr(frame, length));
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST_F(PictureTest, UndecodablePixelsAreReportedOnceWhateverTheResizes) {
  StartAtHalfScale();
  WriteUndecodableJpeg(dir / "broken.jpg");
  TestUi().fileAnswers.push_back((dir / "broken.jpg").string());
  win->OpenImageExecute();
  // Messages from opening the file are dropped, so the count below covers painting and resizing
  // alone.
  TestUi().messages.clear();
  for (int height : {394, 420, 450, 360}) {  // each a new scale, so a new preview size
    SetShowPanelSize(800, height);
    UpdatePreview();
    // Forces a paint at this size, which asks for the pixels again.
    win->PreViewPanel->Widget()->grab();
    QCoreApplication::processEvents();
  }
  ASSERT_EQ(Messages().size(), 1u);
  // Position 0 means the message starts with this text; the error number after it is left open.
  EXPECT_EQ(Messages()[0].rfind("JPEG error #", 0), 0u) << Messages()[0];
}
