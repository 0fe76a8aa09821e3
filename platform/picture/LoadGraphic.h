#pragma once
// Loading a picture file by its extension.
#include <memory>
#include <string>

#include "platform/graphics/Graphic.h"
#include "platform/graphics/Picture.h"

// Reads a picture file by its extension: "bmp", "jpg", "jpeg", "ico", "emf", "wmf".
// Failures: "Unknown picture file extension (.%s)", "Cannot open file %s", "Bitmap image is not
// valid", "Icon image is not valid", "Metafile is not valid", "JPEG error #%d".
std::unique_ptr<TGraphic> LoadGraphicFromFile(const std::string& path);

// Loads by the extension (case-insensitive); on failure throws and keeps the old picture.
void LoadPictureFromFile(TPicture& picture, const std::string& path);
