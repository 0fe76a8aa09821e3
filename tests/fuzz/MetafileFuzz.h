#pragma once
// Metafiles of one format: read, then played into a rectangle larger than the target.
#include "platform/picture/EmfReader.h"
#include "platform/picture/Metafile.h"
#include "platform/system/Exceptions.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

inline void PlayMetafile(const uint8_t* data, size_t size, bool enhanced) {
  const std::span<const uint8_t> file(data, size);
  if (picture::meta::LooksLikeEmf(file) != enhanced) return;  // the other target's format
  try {
    TMetafile metafile(file);
    QImage target = Target();
    metafile.Draw(target, QRect(-10, -4, 120, 80));
  } catch (const Exception&) {
  }
}

}  // namespace fuzz
