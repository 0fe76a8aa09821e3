/*
 * Reads back over Xlib what an X server shows on its root window, so that a test can compare it
 * with the picture it set. Each public function opens a connection of its own to the named display
 * and closes it on return. ReadRoot turns the server's pixels into 0xFFRRGGBB and collects the two
 * wallpaper properties; PixmapAlive asks the server about a pixmap id such a property gave.
 */
#include "tests/platform/shell/XRootWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <memory>

namespace {

using DisplayPtr = std::unique_ptr<Display, int (*)(Display*)>;

// Empty when the property is absent, has another type or holds no item.
std::optional<unsigned long> PixmapProperty(Display* d, Window root, const char* name) {
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  std::optional<unsigned long> value;
  // Xlib hands back 32-bit items as an array of longs, hence the read through unsigned long below.
  if (XGetWindowProperty(d, root, XInternAtom(d, name, False), 0, 1, False, XA_PIXMAP, &type, &format, &items, &after,
                         &data) == Success &&
      type == XA_PIXMAP && items == 1) {
    value = *reinterpret_cast<unsigned long*>(data);
  }
  if (data) XFree(data);
  return value;
}

struct ImageDestroyer {
  void operator()(XImage* i) const { XDestroyImage(i); }
};

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Scales a channel to 8 bits: with mask 0xF800 the value 31 is shifted down by 11 and up by 3,
// giving 248. The mask must have one to eight bits, all adjacent.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
  return static_cast<uint32_t>(((pixel & mask) >> std::countr_zero(mask)) << (8 - std::popcount(mask)));
}

}  // namespace

RootView ReadRoot(const std::string& name) {
  RootView view;
  DisplayPtr d(XOpenDisplay(name.c_str()), XCloseDisplay);
  if (!d) return view;
  const int screen = DefaultScreen(d.get());
  const Window root = RootWindow(d.get(), screen);
  view.width = DisplayWidth(d.get(), screen);
  view.height = DisplayHeight(d.get(), screen);
  std::unique_ptr<XImage, ImageDestroyer> image(XGetImage(
      d.get(), root, 0, 0, static_cast<unsigned>(view.width), static_cast<unsigned>(view.height), AllPlanes, ZPixmap));
  if (!image) return view;
  const Visual* v = DefaultVisual(d.get(), screen);
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      unsigned long p = XGetPixel(image.get(), x, y);
      view.pixels.push_back(0xFF000000u | Channel(p, v->red_mask) << 16 | Channel(p, v->green_mask) << 8 |
                            Channel(p, v->blue_mask));
    }
  }
  view.rootPixmap = PixmapProperty(d.get(), root, "_XROOTPMAP_ID");
  view.esetrootPixmap = PixmapProperty(d.get(), root, "ESETROOT_PMAP_ID");
  return view;
}

bool PixmapAlive(const std::string& name, unsigned long pixmap) {
  DisplayPtr d(XOpenDisplay(name.c_str()), XCloseDisplay);
  if (!d) return false;
  // Xlib's default handler ends the process on an error, and asking for a pixmap that is gone
  // raises one.
  XErrorHandler previous = XSetErrorHandler(IgnoreXError);
  Window root;
  int x, y;
  unsigned w, h, border, depth;
  bool alive = XGetGeometry(d.get(), pixmap, &root, &x, &y, &w, &h, &border, &depth) != 0;
  XSync(d.get(), False);
  XSetErrorHandler(previous);
  return alive;
}
