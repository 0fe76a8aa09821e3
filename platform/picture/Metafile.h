#pragma once
// A metafile picture: an enhanced metafile or a Windows metafile, told apart by its content.
// Its size is its frame in screen pixels; it is played stretched into the rectangle it is
// drawn into, leaving unpainted pixels as they were.
#include <cstdint>
#include <span>

#include "platform/graphics/Graphic.h"
#include "platform/picture/MetafileScript.h"

class TMetafile : public TGraphic {
 public:
  // Reads the file's bytes; the size is converted at the screen's pixels per inch.
  // Throws EInvalidGraphic "Metafile is not valid".
  explicit TMetafile(std::span<const uint8_t> file);

  int Width() const override { return script_.width; }
  int Height() const override { return script_.height; }
  bool Enhanced() const { return script_.enhanced; }
  void Draw(QImage& target, const QRect& dest) const override;

 private:
  picture::meta::Script script_;
};
