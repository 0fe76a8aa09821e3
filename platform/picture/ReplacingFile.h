#pragma once
// A file written beside its target under a temporary name and renamed over the target when
// complete, so that a failed write leaves the previous file as it was.
#include <cstdint>
#include <cstdio>
#include <string>

namespace picture {

class ReplacingFile {
 public:
  // Creates the temporary file (UTF-8 path). Throws EFCreateError "Cannot create file %s".
  explicit ReplacingFile(std::string path);
  // Removes the temporary file unless it was committed.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  std::FILE* Stream() { return stream_; }
  void Write(const void* data, size_t size);  // throws as the constructor
  // Completes the file and puts it in the target's place; throws as the constructor.
  void Commit();
  [[noreturn]] void Fail() const;

 private:
  std::string path_;
  std::string temp_;
  std::FILE* stream_ = nullptr;
  bool committed_ = false;
};

}  // namespace picture
