/*
 * Checks the image control in three areas: the surface it creates for drawing, the way it paints
 * that surface or a picture into its parent, and the mouse events it hands to its handlers. Paint
 * tests grab the host widget into a QImage and compare pixels, so positions there are in host
 * coordinates while drawing uses those of the image. Mouse tests send input through a helper that
 * passes it to Qt's window-level entry, and a recorder turns the handlers' calls into lines of
 * text whose order is compared. Errors raised while painting or in a handler are read back from
 * the shared TestUi(), which has to be cleared first.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Image.h"
#include "platform/graphics/Bitmap.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/graphics/PixelTestSupport.h"
#include "tests/support/TestApp.h"

// Qt's own entry for mouse input from the window system (what its test library uses), so that
// the presses, moves and releases below take the road real input takes, mouse grab included.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace {

// QColor built from a pixel value ignores its alpha, so the result compares equal to the opaque
// colours in the tests.
QColor PixelOf(const QImage& img, int x, int y) { return QColor(img.pixel(x, y)); }

// A picture whose every drawing fails.
struct BrokenGraphic : TGraphic {
  int Width() const override { return 10; }
  int Height() const override { return 10; }
  void Draw(QImage&, const QRect&) const override { throw EInvalidGraphic(u"Bitmap image is not valid"); }
};

// What the image's handlers saw, one line per event.
struct Recorder {
  std::vector<std::string> events;
  void Attach(TImage& image, const std::string& name) {
    image.OnMouseDown = [this, name](TMouseButton b, TShiftState, int x, int y) {
      // A line reads "img down 0 10,10": the name, the event, the number of the button, then the
      // point in the image's own coordinates.
      events.push_back(name + " down " + std::to_string(static_cast<int>(b)) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    image.OnMouseMove = [this, name](TShiftState s, int x, int y) {
      // The " L" shows that the handler was told the left button is held, which is how a move
      // during a capture is told from a plain one.
      events.push_back(name + " move " + std::to_string(x) + "," + std::to_string(y) + (s.LeftButton ? " L" : ""));
    };
    image.OnMouseUp = [this, name](TMouseButton b, TShiftState, int x, int y) {
      events.push_back(name + " up " + std::to_string(static_cast<int>(b)) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    image.OnClick = [this, name] { events.push_back(name + " click"); };
    image.OnContextPopup = [this, name](int, int) { events.push_back(name + " popup"); };
  }
};

// Drives the mouse over a shown top-level host through the window system's road.
class Mouse {
 public:
  explicit Mouse(QWidget* top) : top_(top) {
    // The window handle exists only once the native window has been created, which show() does;
    // asked for earlier it could be null.
    top_->show();
    window_ = top_->windowHandle();
  }
  // Each press and release moves to its point first (Qt sends that move itself otherwise).
  void Press(int x, int y, Qt::MouseButton b) {
    // Sent before the button is added, so this move still carries the state from before the press.
    Move(x, y);
    buttons_ |= b;
    Send(x, y, b, QEvent::MouseButtonPress);
  }
  void Move(int x, int y) { Send(x, y, Qt::NoButton, QEvent::MouseMove); }
  void Release(int x, int y, Qt::MouseButton b) {
    Move(x, y);
    // The move above still has the button held, which is why a left release is preceded by a move
    // marked " L". The release itself is sent with the button already taken out, as Qt reports the
    // state after the event.
    buttons_ &= ~Qt::MouseButtons(b);
    Send(x, y, b, QEvent::MouseButtonRelease);
  }

 private:
  void Send(int x, int y, Qt::MouseButton b, QEvent::Type type) {
    const QPointF local(x, y);
    // Points are given relative to the host's window; Qt needs the global point as well and finds
    // the widget below it. The time stamp rises with each event, so they never appear out of
    // order.
    qt_handleMouseEvent(window_, local, window_->mapToGlobal(local), buttons_, b, type, Qt::NoModifier, ++time_);
    // The events are delivered before Send returns, so a test can look at the recorder straight
    // after a call.
    QCoreApplication::processEvents();
  }
  QWidget* top_;
  QWindow* window_ = nullptr;
  Qt::MouseButtons buttons_;
  int time_ = 1000;
};

}  // namespace

TEST(ImageSurface, CreatedOnceAtTheSizeOfFirstUse) {
  testpx::Host host(400, 300);
  TImage& image = host.Add<TImage>();
  image.SetBounds(10, 20, 60, 40);
  EXPECT_FALSE(image.HasSurface());
  // The first call creates the surface, here 60 x 40 from the bounds of that moment.
  TCanvas& canvas = image.Canvas();
  EXPECT_TRUE(image.HasSurface());
  EXPECT_EQ(canvas.ClipRect().Right, 60);
  EXPECT_EQ(canvas.ClipRect().Bottom, 40);
  canvas.Brush().Color = 0x0000FF;
  canvas.FillRect(TRect{0, 0, 5, 5});

  image.SetBounds(10, 20, 200, 7);
  TCanvas& again = image.Canvas();
  // Resizing the control neither replaces nor resizes the surface. A reference to the canvas taken
  // earlier stays good, and its brush keeps its colour.
  EXPECT_EQ(&again, &canvas);
  EXPECT_EQ(again.ClipRect().Right, 60);
  EXPECT_EQ(again.ClipRect().Bottom, 40);
  EXPECT_EQ(again.Brush().Color, 0x0000FFu);

  image.ClearPicture();
  EXPECT_FALSE(image.HasSurface());
  // After ClearPicture the next call to Canvas starts over with the bounds the control has now,
  // 200 x 7.
  EXPECT_EQ(image.Canvas().ClipRect().Right, 200);
  EXPECT_EQ(image.Canvas().ClipRect().Bottom, 7);
}

TEST(ImageSurface, ZeroOrNegativeSizeGivesAnEmptySurfaceThatStillMeasures) {
  testpx::Host host(100, 100);
  // One side at zero or below empties both: -5 x 30 gives a surface of 0 x 0, not one of 0 x 30.
  for (auto [w, h] : {std::pair{0, 0}, std::pair{-5, 30}, std::pair{30, -1}}) {
    TImage& image = host.Add<TImage>();
    image.SetBounds(0, 0, w, h);
    TCanvas& canvas = image.Canvas();
    EXPECT_EQ(canvas.ClipRect().Width(), 0);
    EXPECT_EQ(canvas.ClipRect().Height(), 0);
    // Text is measured by its font, so callers can still lay out lines on a surface without
    // pixels.
    EXPECT_GT(canvas.TextHeight(""), 0);
    EXPECT_NO_THROW(canvas.TextOut(0, 0, "x"));
  }
}

TEST(ImagePaint, TransparentSurfaceShowsWhatLiesBelowOnlyWhereExactlyWhite) {
  testpx::Host host(120, 80);
  QPalette pal = host.Widget()->palette();
  // A blue host makes a see-through pixel easy to tell from a white one.
  pal.setColor(QPalette::Window, QColor(0, 0, 200));
  host.Widget()->setPalette(pal);
  host.Widget()->setAutoFillBackground(true);
  TImage& image = host.Add<TImage>();
  image.SetBounds(10, 10, 60, 50);
  image.Transparent = true;
  TCanvas& canvas = image.Canvas();  // 60 x 50, white
  // The low byte of a colour is red and the third one blue, so this is QColor(255, 255, 254): one
  // step off white in blue alone, and that already makes it cover.
  canvas.Brush().Color = 0xFEFFFF;   // nearly white: covers
  canvas.FillRect(TRect{0, 0, 20, 20});
  canvas.Brush().Color = 0x00FF00;
  canvas.FillRect(TRect{30, 0, 60, 50});
  // The surface stays 60 x 50; what lies beyond 40 x 30 must not be painted over the host.
  image.SetBounds(10, 10, 40, 30);  // the control now shows only part of its surface

  const QImage shot = host.Widget()->grab().toImage();
  // The image starts at (10, 10), so these points are the surface's (2, 2), (25, 25), (35, 5),
  // (45, 5) and (35, 35). The last two were filled green, but lie past the control's width of 40
  // and its height of 30.
  EXPECT_EQ(PixelOf(shot, 12, 12), QColor(255, 255, 254));  // nearly white pixel covers
  EXPECT_EQ(PixelOf(shot, 35, 35), QColor(0, 0, 200));      // white pixel: the panel shows
  EXPECT_EQ(PixelOf(shot, 45, 15), QColor(0, 255, 0));      // inside the control
  EXPECT_EQ(PixelOf(shot, 55, 15), QColor(0, 0, 200));      // surface beyond the control: clipped
  EXPECT_EQ(PixelOf(shot, 45, 45), QColor(0, 0, 200));

  image.Transparent = false;
  image.Repaint();
  const QImage opaque = host.Widget()->grab().toImage();
  // The same white pixel that let the blue through before now covers it.
  EXPECT_EQ(PixelOf(opaque, 35, 35), QColor(255, 255, 255));
}

TEST(ImagePaint, StretchedPictureFillsTheControl) {
  testpx::Host host(100, 100);
  TImage& image = host.Add<TImage>();
  image.SetBounds(5, 5, 40, 30);
  image.Stretch = true;
  auto picture = std::make_unique<TBitmap>();
  // A 4 x 3 picture has the proportions of the 40 x 30 control, and each of its pixels covers 10 x
  // 10.
  picture->SetSize(4, 3);
  picture->Canvas().Brush().Color = 0x0000FF;
  picture->Canvas().FillRect(picture->Canvas().ClipRect());
  // The picture takes over the bitmap; the local pointer is empty afterwards.
  image.Picture().SetGraphic(std::move(picture));
  image.Repaint();
  const QImage shot = host.Widget()->grab().toImage();
  EXPECT_EQ(PixelOf(shot, 5, 5), QColor(255, 0, 0));
  // The control's last pixel: 5 + 40 - 1 and 5 + 30 - 1. The stretch reaches the very edge, and
  // (46, 20) below lies outside.
  EXPECT_EQ(PixelOf(shot, 44, 34), QColor(255, 0, 0));
  EXPECT_NE(PixelOf(shot, 46, 20), QColor(255, 0, 0));
  image.ClearPicture();
  const QImage cleared = host.Widget()->grab().toImage();
  EXPECT_NE(PixelOf(cleared, 20, 20), QColor(255, 0, 0));
}

TEST(ImagePaint, APictureThatCannotBeDrawnIsReportedAfterThePaint) {
  testpx::Host host(100, 100);
  TImage& image = host.Add<TImage>();
  image.SetBounds(0, 0, 50, 50);
  image.Picture().SetGraphic(std::make_unique<BrokenGraphic>());
  TestUi().Clear();
  host.Widget()->grab();
  // Nothing is shown while the paint is running; the report waits in the event queue until
  // processEvents below.
  EXPECT_TRUE(TestUi().messages.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(TestUi().Texts(), std::vector<std::string>{"Bitmap image is not valid."});
  host.Widget()->grab();  // the same picture is not drawn (nor reported) again
  QCoreApplication::processEvents();
  EXPECT_EQ(TestUi().messages.size(), 1u);
}

namespace {

// While it lives, the process may map at most `headroom` bytes more than it has mapped now.
class AddressSpaceHeadroom {
 public:
  explicit AddressSpaceHeadroom(uint64_t headroom) {
    getrlimit(RLIMIT_AS, &saved_);
    // The first number in statm is the size of the process's address space in pages, the same
    // quantity that RLIMIT_AS limits.
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    rlimit limit = saved_;
    // Only the soft limit is lowered. The hard limit stays as saved, so the destructor may raise
    // the soft one again without special rights.
    limit.rlim_cur = pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) + headroom;
    setrlimit(RLIMIT_AS, &limit);
  }
  ~AddressSpaceHeadroom() { setrlimit(RLIMIT_AS, &saved_); }
  // A copy would put the saved limit back at its own end, while the first object is still meant to
  // hold it down.
  AddressSpaceHeadroom(const AddressSpaceHeadroom&) = delete;
  AddressSpaceHeadroom& operator=(const AddressSpaceHeadroom&) = delete;

 private:
  rlimit saved_{};
};

// The pattern gives the pixels differing colours, so a shifted or wrongly scaled part shows up in
// a comparison. The caller owns the bitmap.
std::unique_ptr<TBitmap> PatternBitmap(int w, int h) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(w, h);
  testpx::FillPattern(*bitmap);
  return bitmap;
}

}  // namespace

TEST(ImagePaint, AStretchedPictureBeyondItsParentShowsThePixelsOfTheWholeDrawing) {
  testpx::Host host(120, 90);
  TImage& image = host.Add<TImage>();
  image.Stretch = true;
  image.SetBounds(-37, -23, 1500, 1100);  // only its part at (37, 23) shows
  image.Picture().SetGraphic(PatternBitmap(50, 40));
  // The reference: the picture drawn once at full size. The scale is 30 across but 27.5 down, so a
  // part scaled on its own, from rounded source rows, would not match it.
  QImage whole(1500, 1100, QImage::Format_ARGB32_Premultiplied);
  whole.fill(Qt::transparent);
  image.Picture().Graphic()->Draw(whole, whole.rect());
  const QImage shot = host.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The host's corner (0, 0) is the image's point (37, 23), hence the 120 x 90 cut from there.
  // Both sides are brought to the same format, so alpha plays no part in the comparison.
  EXPECT_EQ(shot, whole.copy(37, 23, 120, 90).convertToFormat(QImage::Format_RGB32));

  // Top and size stay, so only the start of the cut moves, from 37 to 300.
  image.SetLeft(-300);  // dragged further: the part that shows now
  const QImage moved = host.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(moved, whole.copy(300, 23, 120, 90).convertToFormat(QImage::Format_RGB32));
}

TEST(ImagePaint, APictureFarLargerThanThePreviewShowsWithLittleMemory) {
  testpx::Host host(100, 80);
  TImage& image = host.Add<TImage>();
  image.Stretch = true;
  image.SetBounds(5, 5, 20000, 15000);  // drawn whole, 1.2 GB
  image.Picture().SetGraphic(PatternBitmap(4, 3));
  TestUi().Clear();
  QImage shot;
  {
    // 256 MiB on top of what is mapped now, far less than the whole drawing needs. The block ends
    // the limit right after the grab, so the rest of the test runs without it.
    AddressSpaceHeadroom limit(256u << 20);
    shot = host.Widget()->grab().toImage();
  }
  QCoreApplication::processEvents();
  // A paint that ran out of memory would have left a report here.
  EXPECT_TRUE(TestUi().messages.empty());
  // Each source pixel covers 5000 x 5000, so the host's point (50, 40), which is (45, 35) in the
  // image, lies deep in the first one. The pattern colour is taken apart from its low byte up:
  // red, green, blue.
  EXPECT_EQ(shot.pixel(50, 40), qRgb(TColor{testpx::Pattern(0, 0)} & 0xFF, (testpx::Pattern(0, 0) >> 8) & 0xFF,
                                    (testpx::Pattern(0, 0) >> 16) & 0xFF));
}

TEST(ImagePaint, AFailureIsReportedOnceForEachPictureWhateverItsSizes) {
  testpx::Host host(100, 100);
  TImage& image = host.Add<TImage>();
  image.Stretch = true;
  image.SetBounds(0, 0, 50, 50);
  image.Picture().SetGraphic(std::make_unique<BrokenGraphic>());
  TestUi().Clear();
  // Each size causes a new paint, but the failure is remembered for the picture and not for the
  // size it was drawn at.
  for (int size : {50, 60, 70, 40}) {
    image.SetBounds(0, 0, size, size);
    host.Widget()->grab();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(TestUi().Texts(), std::vector<std::string>{"Bitmap image is not valid."});
  // Same type and same error, yet a different object: setting a graphic clears the memory of the
  // failure.
  image.Picture().SetGraphic(std::make_unique<BrokenGraphic>());  // another picture: reported again
  host.Widget()->grab();
  QCoreApplication::processEvents();
  EXPECT_EQ(TestUi().messages.size(), 2u);
}

// An image at (50, 40), 100 x 60, in a shown 300 x 200 host, its events recorded as "img ...".
class ImageMouse : public ::testing::Test {
 protected:
  ImageMouse() {
    image.SetBounds(50, 40, 100, 60);
    rec.Attach(image, "img");
  }
  testpx::Host host{300, 200};
  TImage& image = host.Add<TImage>();
  Recorder rec;
  Mouse mouse{host.Widget()};
};

TEST_F(ImageMouse, LeftPressCapturesUntilTheReleaseWhereverItIs) {
  mouse.Move(60, 50);
  // The move that Press sends first goes to the point the mouse is already at. Qt drops it, so
  // just one "img move 10,10" is recorded.
  mouse.Press(60, 50, Qt::LeftButton);
  mouse.Move(250, 150);
  mouse.Release(260, 190, Qt::LeftButton);
  mouse.Move(255, 150);  // no capture now, not over the image: nothing
  // Image coordinates are the host's less (50, 40): the move to (250, 150) arrives as 200,110,
  // outside the image's 100 x 60 but still delivered because of the capture.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"img move 10,10", "img down 0 10,10", "img move 200,110 L",
                                                  "img move 210,150 L", "img up 0 210,150"}));
}

TEST_F(ImageMouse, OtherButtonsReachTheImageOnlyWhileOverIt) {
  mouse.Press(60, 50, Qt::RightButton);
  // No capture for the right button: once the mouse has left the image, neither this move nor the
  // release is recorded.
  mouse.Move(250, 150);
  mouse.Release(250, 150, Qt::RightButton);  // outside: no release, no pop-up
  mouse.Press(70, 60, Qt::RightButton);
  mouse.Move(71, 61);
  mouse.Release(72, 62, Qt::RightButton);
  mouse.Press(70, 60, Qt::MiddleButton);
  mouse.Release(5, 5, Qt::MiddleButton);
  // A right release over the image gives "up" and then the pop-up. The middle press at the end has
  // no "up", as its release came outside.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"img move 10,10", "img down 1 10,10", "img move 20,20",
                                                  "img down 1 20,20", "img move 21,21", "img move 22,22",
                                                  "img up 1 22,22", "img popup", "img move 20,20", "img down 2 20,20"}));
}

TEST_F(ImageMouse, LeftReleaseOverTheImageClicks) {
  mouse.Press(60, 50, Qt::LeftButton);
  mouse.Release(61, 52, Qt::LeftButton);
  // The click comes before the "up", so a click handler runs while the release is still to be
  // reported.
  EXPECT_EQ(rec.events,
            (std::vector<std::string>{"img move 10,10", "img down 0 10,10", "img move 11,12 L", "img click", "img up 0 11,12"}));
}

TEST_F(ImageMouse, TransparentPartsTakeThePressToo) {
  TImage& above = host.Add<TImage>();
  above.SetBounds(70, 60, 50, 30);
  above.Transparent = true;
  // Creates the surface, which starts out white, so with Transparent set this image paints nothing
  // at all.
  above.Canvas();  // all white
  rec.Attach(above, "above");
  mouse.Press(80, 70, Qt::LeftButton);
  mouse.Release(80, 70, Qt::LeftButton);
  // The press goes by the control's rectangle, not by its visible pixels; the image below, which
  // lies under the same point, records nothing.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"above move 10,10", "above down 0 10,10", "above click",
                                                  "above up 0 10,10"}));
}

TEST_F(ImageMouse, DisabledImageTakesNoPress) {
  image.SetEnabled(false);
  mouse.Press(60, 50, Qt::RightButton);
  mouse.Release(60, 50, Qt::RightButton);
  mouse.Press(60, 50, Qt::LeftButton);
  mouse.Release(60, 50, Qt::LeftButton);
  // Not even the moves that Press and Release send are recorded.
  EXPECT_TRUE(rec.events.empty());
}

TEST_F(ImageMouse, ALostReleaseEndsTheCaptureAtTheNextMove) {
  // Sent straight to the image's widget, past the Mouse helper, because that one always pairs its
  // moves with the buttons it holds. The points are therefore the image's own.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(image.Widget(), &press);
  // The release went elsewhere; the next move comes without the left button.
  QMouseEvent move(QEvent::MouseMove, QPointF(150, 5), QPointF(150, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(image.Widget(), &move);
  // The first move is reported as the missing release, without a click or a move. The second, with
  // no capture left and outside the image, adds nothing.
  QCoreApplication::sendEvent(image.Widget(), &move);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"img down 0 5,5", "img up 0 150,5"}));
}

TEST_F(ImageMouse, AFailingHandlerEndsInTheErrorBox) {
  // Replaces the recorder's handler for the press; the others stay attached.
  image.OnMouseDown = [](TMouseButton, TShiftState, int, int) { throw ERangeError(u"boom"); };
  TestUi().Clear();
  mouse.Press(60, 50, Qt::LeftButton);
  mouse.Release(60, 50, Qt::LeftButton);
  // One message: the exception stops at the control instead of passing through Qt's event
  // delivery, and the release that follows raises no further error.
  EXPECT_EQ(TestUi().Texts(), std::vector<std::string>{"boom."});
}
