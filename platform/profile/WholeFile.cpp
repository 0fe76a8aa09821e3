#include "platform/profile/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "platform/files/FileReplacement.h"

namespace {

// Closes a descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

WholeFileRead ReadWholeFile(const std::string& path, size_t limit) {
  WholeFileRead result;
  // Non-blocking open so that a FIFO at the path cannot hang us; only regular files are read.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    result.status = (errno == ENOENT) ? WholeFileRead::Status::Missing : WholeFileRead::Status::Unreadable;
    return result;
  }
  result.status = WholeFileRead::Status::Unreadable;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<unsigned long long>(st.st_size) > limit) {
    return result;
  }
  std::string bytes;
  try {
    bytes.reserve(static_cast<size_t>(st.st_size));
  } catch (const std::exception&) {
    return result;  // too large to hold: unreadable
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return result;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<size_t>(n) > limit) return result;  // grew while reading
    try {
      bytes.append(buf, static_cast<size_t>(n));
    } catch (const std::exception&) {
      return result;
    }
  }
  result.status = WholeFileRead::Status::Read;
  result.bytes = std::move(bytes);
  return result;
}

bool ReplaceWholeFile(const std::string& path, std::string_view bytes) {
  FileReplacement file(path);
  return file.Write(bytes) && file.Commit();
}
