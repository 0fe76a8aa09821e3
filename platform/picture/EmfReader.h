#pragma once
// Enhanced metafiles: a header record (type 1, signature " EMF") and records of 4-byte
// multiples up to the end-of-file record.
#include <cstdint>
#include <span>

#include "platform/picture/MetafileScript.h"

namespace picture::meta {

bool LooksLikeEmf(std::span<const uint8_t> file);

// Reads the records into a script; the size is the frame (0.01 mm) at `pixelsPerInch`.
// Throws BadData for a malformed file.
Script ReadEmf(std::span<const uint8_t> file, int pixelsPerInch);

}  // namespace picture::meta
