#include "platform/graphics/Picture.h"

void TPicture::LoadFromFile(const std::string& path) {
  // The old picture stays until the new one has loaded.
  SetGraphic(LoadGraphicFromFile(path));
}
