#pragma once
// The picture held by an image control: empty, or one graphic (a file's is read by
// LoadPictureFromFile).
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/graphics/Graphic.h"

class TPicture {
 public:
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }
  bool Empty() const { return !graphic_; }
  const TGraphic* Graphic() const { return graphic_.get(); }
  TGraphic* Graphic() { return graphic_.get(); }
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
