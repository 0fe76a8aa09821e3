#pragma once
// Reading and replacing small files as a whole. A replacement is written to a temporary file
// beside the target and renamed over it, so a failed write leaves the previous file as it was.
#include <cstddef>
#include <string>
#include <string_view>

struct WholeFileRead {
  enum class Status { Read, Missing, Unreadable };
  Status status = Status::Missing;
  std::string bytes;
};

// Reads a regular file of at most `limit` bytes. Anything else (a directory, a device, a larger
// file, a read error) is Unreadable; a path that does not exist is Missing.
WholeFileRead ReadWholeFile(const std::string& path, size_t limit);

// Replaces the file's contents, following a symbolic link to its target and keeping the old
// file's permissions. Fails (false) without touching the file when it is write-protected (no
// write permission, or no write bit at all), when the folder takes no new file, or on any
// write error. The data is flushed to the disk before the rename.
bool ReplaceWholeFile(const std::string& path, std::string_view bytes);
