#pragma once
// Reading a picture file whole, and the extension that chooses its kind.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace picture {

// The text after the last "." that follows the last "/", lower-cased; "" when there is none.
std::string PictureExtension(const std::string& path);

// The whole file (UTF-8 path). Throws EFOpenError "Cannot open file %s" when it cannot be
// opened for reading (missing, no access, not a plain file, locked by a writer). Returns
// nothing when the file is larger than `maxBytes`.
std::optional<std::vector<uint8_t>> ReadPictureFile(const std::string& path, uint64_t maxBytes);

}  // namespace picture
