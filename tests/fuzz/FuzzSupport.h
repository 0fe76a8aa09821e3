#pragma once
// What every picture fuzz target needs: an offscreen Qt application (fonts for metafile text),
// the program's application object (screen metrics), and a small target to draw into.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>

#include "platform/system/Application.h"

namespace fuzz {

inline void Start() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication qapp(argc, argv);
  static TApplication app;
  // The font machinery sets up its caches on the first text drawn; do it before any input.
  QImage warm(64, 32, QImage::Format_RGB32);
  QPainter painter(&warm);
  painter.drawText(QPointF(2, 20), QString::fromUtf8("W\xe6\xb1\x89"));
}

inline QImage Target() {
  QImage target(96, 64, QImage::Format_RGB32);
  target.fill(0xFF808080u);
  return target;
}

// Pictures beyond this many pixels are read but not decoded: a valid header with little data
// may ask for a picture of 2^28 pixels, which decodes correctly but slowly.
constexpr int64_t kMaxDecodedPixels = int64_t{1} << 18;

}  // namespace fuzz
