#include "platform/shell/RootWindowWallpaper.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
struct ImageDestroyer {
  void operator()(XImage* i) const { XDestroyImage(i); }
};
struct XFreer {
  void operator()(unsigned char* p) const { XFree(p); }
};

// Xlib reports protocol errors to one process-wide handler. While a wallpaper is set, errors
// are counted here instead of ending the program; the previous handler comes back afterwards.
thread_local int g_xErrors = 0;

int CountError(Display*, XErrorEvent*) {
  ++g_xErrors;
  return 0;
}

class ErrorTrap {
 public:
  ErrorTrap() : previous_(XSetErrorHandler(CountError)) { g_xErrors = 0; }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  ~ErrorTrap() { XSetErrorHandler(previous_); }
  // Errors since the last call, after every request so far has been answered.
  int Take(Display* d) {
    XSync(d, False);
    int n = g_xErrors;
    g_xErrors = 0;
    return n;
  }

 private:
  XErrorHandler previous_;
};

std::optional<Pixmap> PixmapProperty(Display* d, Window root, Atom atom) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* raw = nullptr;
  if (XGetWindowProperty(d, root, atom, 0, 1, False, AnyPropertyType, &type, &format, &items, &after, &raw) != Success) {
    return std::nullopt;
  }
  std::unique_ptr<unsigned char, XFreer> data(raw);
  if (type != XA_PIXMAP || format != 32 || items != 1 || !data) return std::nullopt;
  return static_cast<Pixmap>(*reinterpret_cast<unsigned long*>(data.get()));
}

// One colour channel of a true-colour visual: where its bits are and how many.
struct Channel {
  int shift = 0;
  int bits = 0;
  explicit Channel(unsigned long mask) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    bits = std::popcount(mask);
  }
  unsigned long Place(unsigned v8) const {
    unsigned long v = bits >= 8 ? static_cast<unsigned long>(v8) << (bits - 8) : v8 >> (8 - bits);
    return v << shift;
  }
};

}  // namespace

void SetRootWindowWallpaper(const QImage& picture) {
  if (picture.isNull()) throw std::runtime_error("the picture is empty");
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) throw std::runtime_error("cannot open the X display");
  Display* d = display.get();
  ErrorTrap trap;

  const int screen = DefaultScreen(d);
  const Window root = RootWindow(d, screen);
  const int rootW = DisplayWidth(d, screen);
  const int rootH = DisplayHeight(d, screen);
  const int depth = DefaultDepth(d, screen);
  Visual* visual = DefaultVisual(d, screen);
  if (visual->c_class != TrueColor) throw std::runtime_error("the X screen has no true-colour visual");

  // The part of the picture that falls on the screen when it is centred.
  const int offsetX = (rootW - picture.width()) / 2;
  const int offsetY = (rootH - picture.height()) / 2;
  const int srcX = std::max(0, -offsetX), srcY = std::max(0, -offsetY);
  const int dstX = std::max(0, offsetX), dstY = std::max(0, offsetY);
  const int w = std::min(picture.width() - srcX, rootW - dstX);
  const int h = std::min(picture.height() - srcY, rootH - dstY);

  Pixmap pixmap = XCreatePixmap(d, root, static_cast<unsigned>(rootW), static_cast<unsigned>(rootH), static_cast<unsigned>(depth));
  GC gc = XCreateGC(d, pixmap, 0, nullptr);
  XSetForeground(d, gc, BlackPixel(d, screen));
  XFillRectangle(d, pixmap, gc, 0, 0, static_cast<unsigned>(rootW), static_cast<unsigned>(rootH));
  if (w > 0 && h > 0) {
    std::unique_ptr<XImage, ImageDestroyer> image(
        XCreateImage(d, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr, static_cast<unsigned>(w),
                     static_cast<unsigned>(h), 32, 0));
    if (!image) throw std::runtime_error("cannot make an X image");
    // XDestroyImage frees the pixel memory with free().
    image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(h)));
    if (!image->data) throw std::runtime_error("out of memory for the X image");
    const Channel red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(srcY + y)) + srcX;
      for (int x = 0; x < w; ++x) {
        XPutPixel(image.get(), x, y,
                  red.Place(static_cast<unsigned>(qRed(row[x]))) | green.Place(static_cast<unsigned>(qGreen(row[x]))) |
                      blue.Place(static_cast<unsigned>(qBlue(row[x]))));
      }
    }
    XPutImage(d, pixmap, gc, image.get(), 0, 0, dstX, dstY, static_cast<unsigned>(w), static_cast<unsigned>(h));
  }
  XFreeGC(d, gc);
  if (trap.Take(d) != 0) throw std::runtime_error("the X server refused the picture");

  // The pixmap set before, kept alive by its setter's client, is freed with that client,
  // unless another program has taken the root since.
  const Atom rootAtom = XInternAtom(d, "_XROOTPMAP_ID", False);
  const Atom esetrootAtom = XInternAtom(d, "ESETROOT_PMAP_ID", False);
  auto oldRoot = PixmapProperty(d, root, rootAtom);
  auto oldEsetroot = PixmapProperty(d, root, esetrootAtom);
  if (oldRoot && oldEsetroot && *oldRoot == *oldEsetroot) {
    XKillClient(d, *oldEsetroot);
    trap.Take(d);  // a client that is gone already is no failure
  }

  XChangeProperty(d, root, rootAtom, XA_PIXMAP, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&pixmap), 1);
  XChangeProperty(d, root, esetrootAtom, XA_PIXMAP, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&pixmap), 1);
  XSetWindowBackgroundPixmap(d, root, pixmap);
  XClearWindow(d, root);
  XSetCloseDownMode(d, RetainPermanent);
  if (trap.Take(d) != 0) throw std::runtime_error("the X server refused the root window's background");
}
