#pragma once
// The picture held by an image control: empty, or one graphic of a kind chosen by the file's
// extension when it is loaded.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Graphic.h"

class TPicture {
 public:
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }
  bool Empty() const { return !graphic_; }
  const TGraphic* Graphic() const { return graphic_.get(); }
  TGraphic* Graphic() { return graphic_.get(); }
  // Loads by the extension (case-insensitive); on failure throws and keeps the old picture.
  void LoadFromFile(const std::string& path);
  void SetGraphic(std::unique_ptr<TGraphic> g) {
    graphic_ = std::move(g);
    Changed();
  }
  void Clear() {
    graphic_.reset();
    Changed();
  }
  // Counts the replacements of the graphic (the image control's drawing cache keys on it).
  uint64_t Generation() const { return generation_; }
  // Runs after every replacement of the graphic (the image control repaints through it).
  std::function<void()> OnChange;

 private:
  void Changed() {
    ++generation_;
    if (OnChange) OnChange();
  }

  std::unique_ptr<TGraphic> graphic_;
  uint64_t generation_ = 0;
};

// Reads a picture file by its extension: "bmp", "jpg", "jpeg", "ico", "emf", "wmf".
// Failures: "Unknown picture file extension (.%s)", "Cannot open file %s", "Bitmap image is not
// valid", "Icon image is not valid", "Metafile is not valid", "JPEG error #%d".
std::unique_ptr<TGraphic> LoadGraphicFromFile(const std::string& path);
