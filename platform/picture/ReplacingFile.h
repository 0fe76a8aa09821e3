#pragma once
// A picture file written through FileReplacement (a hidden temporary file renamed over the
// target when complete), failing with the picture writers' error.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/files/FileReplacement.h"

namespace picture {

class ReplacingFile {
 public:
  // Creates the temporary file (UTF-8 path). Throws EFCreateError "Cannot create file %s", also
  // when the target exists and is write-protected.
  explicit ReplacingFile(std::string path);
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  std::FILE* Stream() { return file_.Stream(); }
  void Write(const void* data, size_t size);  // throws as the constructor
  // Completes the file, on the disk, and puts it in the target's place; throws as the constructor.
  void Commit();
  [[noreturn]] void Fail() const;

 private:
  std::string path_;
  FileReplacement file_;
};

}  // namespace picture
