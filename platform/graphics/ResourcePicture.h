#pragma once
// Pictures that ship inside the program (Qt resources), such as the about box's icons.
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Picture.h"

// Loads a resource picture as an opaque bitmap, its transparent parts laid on `background`.
void LoadResourcePicture(TPicture& picture, const std::string& resourcePath, TColor background = clBtnFace);
