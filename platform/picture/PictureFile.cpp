/*
 * Reads a picture file whole under a shared lock and picks the lower-case extension out of a path.
 * The descriptor has an owner whose destructor closes it, so a throw or an early return also gives
 * up the lock. The size from fstat is just a first guess: the read loop follows a file that grows
 * or shrinks, up to the limit.
 */
#include "platform/picture/PictureFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/Exceptions.h"

namespace picture {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void ThrowCannotOpen(const std::string& path) {
  throw EFOpenError(Format(u"Cannot open file %s", {gbk::Utf8ToUtf16(path)}));
}

}  // namespace

std::string PictureExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a directory: "/a.d/pic" gives "", while "/a.d/pic.BMP"
  // gives "bmp".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

std::optional<std::vector<uint8_t>> ReadPictureFile(const std::string& path, uint64_t maxBytes) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  // A directory can be opened read-only too, so the kind of file is tested as well.
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) ThrowCannotOpen(path);
  // Others may read along, but a writer holding a lock keeps us out.
  if (::flock(file.get(), LOCK_SH | LOCK_NB) != 0) ThrowCannotOpen(path);
  if (static_cast<uint64_t>(info.st_size) > maxBytes) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (true) {
    // A full buffer does not prove the end of the file, so it grows by up to 64 KiB and the next
    // read finds either more data or the end.
    if (done == bytes.size()) {
      if (bytes.size() >= maxBytes) break;
      bytes.resize(std::min<uint64_t>(maxBytes, bytes.size() + 65536));  // the file grew while read
    }
    const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowCannotOpen(path);
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  // Exactly maxBytes are held here; one more readable byte means the file is over the limit.
  if (done == bytes.size() && done >= maxBytes) {
    uint8_t extra;
    if (::read(file.get(), &extra, 1) > 0) return std::nullopt;
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace picture
