#pragma once
// A list of small pictures of one size, shown by tool buttons by their position in the list.
#include <QIcon>

#include <string>
#include <vector>

class TImageList {
 public:
  explicit TImageList(int width = 16, int height = 16);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Appends the picture in a file or a Qt resource (":/pelorin/icons/..."), which must be
  // Width x Height; its alpha channel is the transparency mask. Returns its position.
  // Throws EInvalidGraphic when it cannot be read or has another size.
  int Add(const std::string& path);
  int Count() const { return static_cast<int>(icons_.size()); }

  // The picture at a position; an empty icon for a position outside the list.
  QIcon Icon(int index) const;

 private:
  int width_, height_;
  std::vector<QIcon> icons_;
};
