#pragma once
// Windows metafiles: an optional placeable header (key 0x9AC6CDD7, bounding box, units per
// inch), the metafile header and records of 16-bit words up to the end record.
#include <cstdint>
#include <span>

#include "platform/picture/MetafileScript.h"

namespace picture::meta {

// Reads the records into a script. The size is the placeable header's bounding box at
// `pixelsPerInch`; without that header, the window extent the records set, taken as pixels.
// Throws BadData for a malformed file.
Script ReadWmf(std::span<const uint8_t> file, int pixelsPerInch);

}  // namespace picture::meta
