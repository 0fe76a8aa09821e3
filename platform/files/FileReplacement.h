#pragma once
// A new version of a file, written under a hidden temporary name beside it and renamed over it
// when complete, so that a failed or interrupted write leaves the previous file as it was. Every
// file the program writes (settings, registry store, pictures) goes through here, by one policy:
// - a symbolic link is followed: its target is replaced and the link stays;
// - an existing target that is no regular file or is write-protected (no write permission, or
//   no write bit at all) is not replaced;
// - the replacement keeps the target's permissions;
// - the data is on the disk before the rename (its write-back starts while it is written).
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// The file that writing to `path` changes: the end of a chain of symbolic links, else `path`.
std::string ReplacementTarget(const std::string& path);

class FileReplacement {
 public:
  // Creates the temporary file; Ok() tells whether that worked.
  explicit FileReplacement(const std::string& path, size_t bufferBytes = 1 << 16);
  // Removes the temporary file unless it was committed.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  bool Ok() const { return stream_ != nullptr; }
  // The temporary file's stream (null unless Ok()).
  std::FILE* Stream() { return stream_; }
  bool Write(const void* data, size_t size);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // Flushes the data to the disk and renames the file into the target's place.
  bool Commit();

 private:
  struct Sink;

  std::string target_;
  std::string temp_;
  std::unique_ptr<Sink> sink_;
  std::FILE* stream_ = nullptr;  // over sink_
  bool committed_ = false;
};
