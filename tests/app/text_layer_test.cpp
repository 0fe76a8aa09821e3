// The preview text layer: the render at the first showing, its drawing surface, the font
// settings at preview scale, the text colour, lists without a selection and the owner-drawn
// font list.
#include <QImage>

#include <optional>

#include "platform/graphics/Bitmap.h"
#include "platform/system/ScaledMath.h"
#include "tests/app/MainwinFixture.h"

namespace {

void Select(TComboBox& list, const char* text) {
  const int index = list.IndexOfText(text);
  ASSERT_GE(index, 0) << text;
  list.SetItemIndex(index);
}

// What the layer shows: its bounds and the part of its surface inside them.
struct Shown {
  int left, top, width, height;
  QImage pixels;
  bool operator==(const Shown&) const = default;
};

Shown ShownBy(TImage& layer) {
  const QImage& surface = *layer.Canvas().Target();
  return {layer.Left(), layer.Top(), layer.Width(), layer.Height(),
          surface.copy(0, 0, std::min(layer.Width(), surface.width()), std::min(layer.Height(), surface.height()))};
}

// Whether some pixel of the image has exactly the colour (0x00BBGGRR).
bool HasPixel(const QImage& image, TColor colour) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (FromQColor(image.pixelColor(x, y)) == colour) return true;
    }
  }
  return false;
}

bool HasDarkPixel(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() < 96 && c.green() < 96 && c.blue() < 96) return true;
    }
  }
  return false;
}

}  // namespace

class TextLayer : public MainwinTest {
 protected:
  // A collection whose first poem is selected at start (the text box starts empty).
  void StartWithPoems(TScreenMetrics screen = {1024, 768, 96, 32}) {
    WriteFile("poem.xml", Collection({{"静夜思", "李白", "唐", "五绝", "床前明月光\n疑是地上霜"},
                                      {"春晓", "孟浩然", "唐", "五绝", "春眠不觉晓"}}));
    Start(screen);
  }
};

TEST_F(TextLayer, FirstShowingFitsThePreviewAndRendersAtTheFittedScale) {
  StartWithPoems();
  ASSERT_EQ(MemoUtf8(), "床前明月光\r\n疑是地上霜");
  TCanvas& canvas = win->TextImage->Canvas();
  // Rendered inside start-up at scale 0: the font system's default height.
  EXPECT_EQ(win->FScale, 0.0);
  EXPECT_EQ(canvas.Font().Size(), 0);
  EXPECT_EQ(canvas.Font().Height(), 0);

  win->Show();
  ASSERT_GT(win->FScale, 0.0);
  const int size = scaled::Mul(20, win->FScale);
  const int spacing = scaled::Mul(5, win->FScale);
  ASSERT_GT(size, 0);
  EXPECT_EQ(canvas.Font().Size(), size);
  const std::vector<AnsiString> lines = win->Memo1->Lines();
  EXPECT_EQ(win->TextImage->Width(), canvas.TextWidth(lines[0]));
  EXPECT_EQ(win->TextImage->Height(), 2 * canvas.TextHeight(lines[0]) + spacing);
  // No picture at start: the first resize of the preview makes its control 0 x 0, still enabled.
  EXPECT_EQ(win->FrontImage->Width(), 0);
  EXPECT_EQ(win->FrontImage->Height(), 0);
  EXPECT_TRUE(win->FrontImage->Enabled());
  // Nothing is left for another render to change.
  const Shown shown = ShownBy(*win->TextImage);
  win->RefreshTextExecute();
  EXPECT_EQ(ShownBy(*win->TextImage), shown);
}

TEST_F(TextLayer, SurfaceIsMadeOnceAtTheFirstRenderAndNeverResized) {
  struct Case {
    TScreenMetrics screen;
    bool poems;  // with poems the first render runs inside start-up, else at the first showing
    int side;    // the layer's 1000 pixels as scaled with the window
  } cases[] = {{{1024, 768, 96, 32}, true, 1000},
               {{800, 600, 96, 32}, true, 781},
               {{1280, 1024, 96, 32}, false, 1250}};
  for (const auto& c : cases) {
    if (c.poems) {
      StartWithPoems(c.screen);
      EXPECT_TRUE(win->TextImage->HasSurface());
    } else {
      Start(c.screen);
      EXPECT_FALSE(win->TextImage->HasSurface());
    }
    win->Show();
    win->mnuLittleClick();
    win->Memo1->SetText(gbk::FromUtf16(u"一\r\n二\r\n三"));
    const QImage& surface = *win->TextImage->Canvas().Target();
    EXPECT_EQ(surface.width(), c.side) << c.screen.Width;
    EXPECT_EQ(surface.height(), c.side) << c.screen.Width;
    EXPECT_LT(win->TextImage->Width(), c.side);
    TearDown();
    SetUp();
  }
}

TEST_F(TextLayer, TextColourDialog) {
  StartWithPoems();
  win->Show();
  const TColor initial = win->FontColorPanel->Color();
  ASSERT_TRUE(IsSystemColor(initial));
  struct Case {
    std::optional<uint32_t> answer;  // none: cancelled
    TColor panel, drawn;
  } cases[] = {
      {std::nullopt, initial, initial},
      {ColorToRGB(initial), ColorToRGB(initial), ColorToRGB(initial)},  // confirmed unchanged
      {0xFFFFFFu, 0xFFFFFF, 0xFFFFFE},
      {0xFFFFFEu, 0xFFFFFE, 0xFFFFFE},
      {0x0000FFu, 0x0000FF, 0x0000FF},
  };
  for (const auto& c : cases) {
    // A layer dragged out past the right edge: the render after the dialog pulls it back.
    const int pw = win->PreViewPanel->Width();
    win->TextImage->SetLeft(pw - 2);
    const TColor before = win->FontColorPanel->Color();
    TestUi().colorAnswers = {c.answer};
    win->FontColorPanelClick();
    EXPECT_EQ(TestUi().colorRequests.back(), ColorToRGB(before));
    EXPECT_EQ(win->FontColorPanel->Color(), c.panel);
    EXPECT_EQ(win->TextImage->Canvas().Font().Color(), c.drawn);
    EXPECT_EQ(win->TextImage->Left(), pw - win->TextImage->Width() - 6);
    if (!IsSystemColor(c.drawn)) {
      EXPECT_TRUE(HasPixel(ShownBy(*win->TextImage).pixels, c.drawn)) << std::hex << c.drawn;
    }
  }
}

TEST_F(TextLayer, VerticalFormOfAFaceGivesTheSameText) {
  StartWithPoems();
  win->Show();
  AnsiString vertical;
  for (const AnsiString& item : win->FontBox->Items()) {
    if (item.size() > 1 && item[0] == '@' && win->FontBox->IndexOfText(item.substr(1)) >= 0) {
      vertical = item;
      break;
    }
  }
  ASSERT_FALSE(vertical.empty()) << "no vertical face installed";
  auto render = [&](const AnsiString& face, bool down) {
    win->FontBox->SetItemIndex(win->FontBox->IndexOfText(face));
    (down ? win->HTextBtn : win->VTextBtn)->SetDown(true);
    win->TextImage->SetBounds(10, 10, win->TextImage->Width(), win->TextImage->Height());
    win->RefreshTextExecute();
    return ShownBy(*win->TextImage);
  };
  for (bool down : {false, true}) {
    const Shown plain = render(vertical.substr(1), down);
    EXPECT_EQ(render(vertical, down), plain) << "vertical text: " << down;
  }
  // Horizontal text after vertical text is in the plain face again.
  const Shown first = render(vertical.substr(1), false);
  render(vertical.substr(1), true);
  EXPECT_EQ(render(vertical.substr(1), false), first);
}

TEST_F(TextLayer, PreviewSizeAndSpacingAreTruncatedProducts) {
  StartWithPoems();
  struct Case {
    double scale;
    const char *size, *spacing;
    int previewSize, previewSpacing;
  } cases[] = {{0.1, "8", "5", 0, 0}, {0.15, "20", "5", 2, 0}, {0.35, "20", "5", 6, 1}, {0.5, "20", "10", 10, 5}};
  for (const auto& c : cases) {
    win->FScale = c.scale;
    Select(*win->FontSizeBox, c.size);
    Select(*win->LineBlankBox, c.spacing);
    win->RefreshTextExecute();
    TCanvas& canvas = win->TextImage->Canvas();
    EXPECT_EQ(canvas.Font().Size(), c.previewSize) << c.scale;
    const int h = canvas.TextHeight(win->Memo1->Lines()[0]);
    EXPECT_GT(h, 0);  // size 0 is the default height: the text does not vanish
    EXPECT_EQ(win->TextImage->Height(), 2 * h + c.previewSpacing) << c.scale;
    EXPECT_EQ(win->FLineBlank, std::stoi(c.spacing));
  }
}

TEST_F(TextLayer, ListWithoutSelectionStopsTheRenderAndKeepsTheLayer) {
  struct Case {
    TComboBox* TPreWin::*cleared;
    bool sizeSet;  // the failure comes after the font took its new preview size
  } cases[] = {{&TPreWin::FontSizeBox, false}, {&TPreWin::LineBlankBox, true}};
  StartWithPoems();
  win->Show();
  for (const auto& c : cases) {
    Select(*win->FontSizeBox, "20");
    Select(*win->LineBlankBox, "5");
    win->FontColorPanel->SetColor(0x000000);
    win->Memo1->SetText(gbk::FromUtf16(u"床前明月光\r\n疑是地上霜"));
    win->RefreshTextExecute();
    ASSERT_EQ(win->FLineBlank, 5);
    const Shown before = ShownBy(*win->TextImage);

    (win.get()->*c.cleared)->SetItemIndex(-1);
    if (c.sizeSet) Select(*win->FontSizeBox, "36");
    win->FontColorPanel->SetColor(0x0000FF);
    TestUi().messages.clear();
    win->Memo1->SetText(gbk::FromUtf16(u"另一首"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"'' is not a valid integer value."});
    EXPECT_EQ(win->FLineBlank, 5);
    EXPECT_EQ(ShownBy(*win->TextImage), before);
    const TFont& font = win->TextImage->Canvas().Font();
    EXPECT_EQ(font.Color(), 0x0000FFu);
    EXPECT_EQ(font.Size(), scaled::Mul(c.sizeSet ? 36 : 20, win->FScale));
  }
}

TEST_F(TextLayer, FontListItemIsBlackOnWhiteWithoutHighlight) {
  Start();
  const int index = win->FontBox->Count() - 1;
  const AnsiString name = win->FontBox->ItemText(index);
  const TRect rect{10, 4, 150, 26};
  auto prepared = [](TBitmap& bitmap) {
    bitmap.SetSize(170, 32);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush().Color = 0xC08040;  // a highlight colour
    canvas.FillRect(TRect{0, 0, 170, 32});
    canvas.Font().SetHeight(14);
    canvas.Font().SetColor(0xFFFFFF);
    return &canvas;
  };
  TBitmap drawn;
  win->FontBoxDrawItem(*win->FontBox, index, rect, TOwnerDrawState{true, true, false}, *prepared(drawn));

  TBitmap expected;
  TCanvas* canvas = prepared(expected);
  canvas->Font().SetName(name);
  canvas->Brush().Color = clWhite;
  canvas->FillRect(rect);
  canvas->Font().SetColor(clBlack);
  canvas->TextOut(rect.Left + 2, rect.Top + 1, name);
  EXPECT_EQ(drawn.Image(), expected.Image());
  EXPECT_EQ(FromQColor(drawn.Image().pixelColor(rect.Left, rect.Top)), clWhite);
  EXPECT_EQ(FromQColor(drawn.Image().pixelColor(rect.Left - 1, rect.Top)), 0xC08040u);
  EXPECT_TRUE(HasDarkPixel(drawn.Image().copy(rect.Left + 2, rect.Top + 1, rect.Width() - 2, rect.Height() - 1)));
}

namespace {

// Within `area`: pixels lighter in a channel than both the text colour and the plain colour
// beneath, and pixels other than both that lie between them (the smoothed edges).
struct Edges {
  int lighter = 0, between = 0;
};

Edges EdgesOf(const QImage& image, const QRect& area, TColor text, TColor beneath) {
  const QColor t = ToQColor(text), b = ToQColor(beneath);
  const int hi[3] = {std::max(t.red(), b.red()), std::max(t.green(), b.green()), std::max(t.blue(), b.blue())};
  const int lo[3] = {std::min(t.red(), b.red()), std::min(t.green(), b.green()), std::min(t.blue(), b.blue())};
  Edges e;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const int v[3] = {c.red(), c.green(), c.blue()};
      if (v[0] > hi[0] || v[1] > hi[1] || v[2] > hi[2]) {
        ++e.lighter;
      } else if (c != t && c != b && v[0] >= lo[0] && v[1] >= lo[1] && v[2] >= lo[2]) {
        ++e.between;
      }
    }
  }
  return e;
}

// The box of the pixels that differ from `plain`.
QRect InkArea(const QImage& image, TColor plain) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (FromQColor(image.pixelColor(x, y)) != plain) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

}  // namespace

TEST_F(TextLayer, TextEdgesBlendWithTheBackgroundInThePreviewAndTheSavedPicture) {
  StartWithPoems();
  win->Show();
  Select(*win->FontSizeBox, "36");
  const TColor background = ColorToRGB(win->PreViewPanel->Color());
  ASSERT_NE(background, clWhite);
  for (TColor text : {TColor{0x000000}, TColor{0x0000FF}}) {
    for (bool vertical : {false, true}) {
      SCOPED_TRACE(testing::Message() << "colour " << text << (vertical ? " vertical" : " horizontal"));
      win->FontColorPanel->SetColor(text);
      (vertical ? win->HTextBtn : win->VTextBtn)->SetDown(true);
      win->RefreshTextExecute();

      // The preview, as the panel shows the layer over its background.
      const QImage shown = win->PreViewPanel->Widget()->grab().toImage();
      const QRect layer = QRect(win->TextImage->Left(), win->TextImage->Top(), win->TextImage->Width(),
                                win->TextImage->Height()).intersected(shown.rect());
      ASSERT_FALSE(layer.isEmpty());
      const Edges preview = EdgesOf(shown, layer, text, background);
      EXPECT_EQ(preview.lighter, 0) << "preview";
      EXPECT_GT(preview.between, 0) << "preview";

      // The saved picture.
      const std::filesystem::path file = dir / "edges.bmp";
      TestUi().fileAnswers.push_back(file.string());
      win->SaveImageExecute();
      const QImage saved(QString::fromStdString(file.string()), "BMP");
      ASSERT_FALSE(saved.isNull());
      const QRect block = InkArea(saved, background);
      ASSERT_FALSE(block.isEmpty());
      EXPECT_EQ(block.height() > block.width(), vertical);
      const Edges full = EdgesOf(saved, block, text, background);
      EXPECT_EQ(full.lighter, 0) << "saved";
      EXPECT_GT(full.between, 0) << "saved";
    }
  }
  EXPECT_TRUE(Messages().empty());
}
