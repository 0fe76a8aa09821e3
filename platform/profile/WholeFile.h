#pragma once
// Reading and replacing files as a whole. A replacement follows the policy of FileReplacement:
// a failed write leaves the previous file as it was.
#include <cstddef>
#include <string>
#include <string_view>

struct WholeFileRead {
  enum class Status { Read, Missing, Unreadable };
  Status status = Status::Missing;
  std::string bytes;
};

// Reads a regular file of at most `limit` bytes. Anything else (a directory, a device, a larger
// file, one too large to hold, a read error) is Unreadable; a path that does not exist is Missing.
WholeFileRead ReadWholeFile(const std::string& path, size_t limit);

// Replaces the file's contents (a symbolic link's target, keeping its permissions). Fails
// (false) without touching the file when it is write-protected, when the folder takes no new
// file, or on any write error.
bool ReplaceWholeFile(const std::string& path, std::string_view bytes);
