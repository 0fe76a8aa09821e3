#pragma once
// Gives a control a font of its own, as the window and dialog layouts set them.
#include "platform/controls/FontControl.h"

inline void SetOwnFont(TFontControl& control, const AnsiString& name, int pixelHeight) {
  TFont font = control.Font();
  if (!name.empty()) font.SetName(name);
  font.SetHeight(pixelHeight);
  control.SetFont(font);
}
