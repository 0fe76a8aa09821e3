#pragma once
// An advisory lock (flock) on a file held for one read-edit-replace of it, so that programs
// editing the same file at once take turns instead of losing each other's changes. The lock is
// on the file itself; a waiter that wakes after the holder has replaced the file locks the new
// one. A missing file is created empty to be locked; a file that cannot be opened is not
// locked (the write that follows fails on its own).
#include <string>

class FileLock {
 public:
  explicit FileLock(const std::string& path);  // waits for the lock
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};
