#include "platform/profile/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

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
  // Closes now and reports whether the close succeeded (a late write error shows here).
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Removes the temporary file unless it was renamed into place.
class TempFile {
 public:
  explicit TempFile(std::string path) : path_(std::move(path)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }
  void Release() { path_.clear(); }

 private:
  std::string path_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The file a write really goes to: the target of a symbolic link, else the path itself.
std::string WriteTarget(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(path, ec)) return path;
  auto target = std::filesystem::canonical(path, ec);
  return ec ? path : target.string();
}

// Creates a new file beside `target` that no one else uses; the umask applies to its mode.
int CreateTempBeside(const std::string& target, std::string& tempPath) {
  std::filesystem::path p(target);
  std::random_device rd;
  for (int attempt = 0; attempt < 16; ++attempt) {
    tempPath = (p.parent_path() / ("." + p.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                                   std::to_string(rd())))
                   .string();
    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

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
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return result;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<size_t>(n) > limit) return result;  // grew while reading
    bytes.append(buf, static_cast<size_t>(n));
  }
  result.status = WholeFileRead::Status::Read;
  result.bytes = std::move(bytes);
  return result;
}

bool ReplaceWholeFile(const std::string& path, std::string_view bytes) {
  const std::string target = WriteTarget(path);
  struct stat old {};
  bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return false;
  if (exists && (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
    return false;
  }

  std::string tempPath;
  Fd fd(CreateTempBeside(target, tempPath));
  if (fd.get() < 0) return false;
  TempFile temp(tempPath);
  if (exists && ::fchmod(fd.get(), old.st_mode & 07777) != 0) return false;
  if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.Close()) return false;
  if (::rename(temp.path().c_str(), target.c_str()) != 0) return false;
  temp.Release();

  // Make the rename itself durable; the data is already safe, so a failure here is not fatal.
  std::string folder = std::filesystem::path(target).parent_path().string();
  Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return true;
}
