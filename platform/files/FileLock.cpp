#include "platform/files/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/FileReplacement.h"

namespace {

// Each turn follows one replacement by another program; this many in a row is no longer a turn.
constexpr int kMaxTurns = 1000;

}  // namespace

FileLock::FileLock(const std::string& path) {
  const std::string target = ReplacementTarget(path);
  for (int turn = 0; turn < kMaxTurns; ++turn) {
    // Non-blocking open, so that a FIFO in the file's place cannot hang us.
    int fd = ::open(target.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EACCES) fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    int locked;
    do {
      locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    struct stat held {}, now {};
    if (locked != 0 || ::fstat(fd, &held) != 0) {
      ::close(fd);
      return;
    }
    // Still the file at the path: it is ours until we let go. Else it was replaced meanwhile.
    if (::stat(target.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino) {
      fd_ = fd;
      return;
    }
    ::close(fd);
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
}
