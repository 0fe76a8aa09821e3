#include "platform/files/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

namespace {

// Links nested deeper than this are taken as a loop; the kernel gives up at 40 as well.
constexpr int kMaxLinkDepth = 40;

std::string RandomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::string s;
  for (int i = 0; i < 8; ++i) s.push_back(kLetters[device() % 36]);
  return s;
}

// Hidden (a dot name) so that a write cut short by a crash leaves nothing in the user's view.
int CreateTempBeside(const std::string& target, std::string& tempPath) {
  const std::filesystem::path p(target);
  for (int attempt = 0; attempt < 16; ++attempt) {
    tempPath = (p.parent_path() / ("." + p.filename().string() + "." + RandomSuffix() + ".tmp")).string();
    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void SyncFolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

// Write-back of what has been written is started every this many bytes, so that the disk works
// while the rest is still being written and the final flush has little left to wait for.
constexpr off_t kWriteBackBytes = off_t{1} << 20;

// Writes from this size on bypass the stream's buffer (no copy through it).
constexpr size_t kDirectWriteBytes = size_t{64} << 10;

}  // namespace

// The temporary file's descriptor under the stream.
struct FileReplacement::Sink {
  int fd = -1;
  off_t written = 0;    // bytes handed to the system
  off_t writeBack = 0;  // bytes whose write-back has been started

  bool Put(const char* data, size_t size) {
    while (size > 0) {
      const ssize_t n = ::write(fd, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      data += n;
      size -= static_cast<size_t>(n);
      written += n;
    }
    if (written - writeBack >= kWriteBackBytes) {
      // Only a start: a failure shows in the flush at the end, which waits for all of it.
      (void)::sync_file_range(fd, writeBack, written - writeBack, SYNC_FILE_RANGE_WRITE);
      writeBack = written;
    }
    return true;
  }

  static ssize_t StreamWrite(void* cookie, const char* data, size_t size) {
    return static_cast<Sink*>(cookie)->Put(data, size) ? static_cast<ssize_t>(size) : 0;
  }
  static int StreamClose(void* cookie) {
    Sink* sink = static_cast<Sink*>(cookie);
    const int result = ::close(sink->fd);
    sink->fd = -1;
    return result;
  }
};

std::string ReplacementTarget(const std::string& path) {
  std::filesystem::path p(path);
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(p, ec)) break;
    std::filesystem::path link = std::filesystem::read_symlink(p, ec);
    if (ec) break;
    p = link.is_absolute() ? link : p.parent_path() / link;
  }
  return p.string();
}

FileReplacement::FileReplacement(const std::string& path, size_t bufferBytes) : target_(ReplacementTarget(path)) {
  struct stat old {};
  const bool exists = ::stat(target_.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return;
  if (exists && (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0)) {
    return;
  }
  int fd = CreateTempBeside(target_, temp_);
  if (fd < 0) {
    temp_.clear();
    return;
  }
  sink_ = std::make_unique<Sink>();
  sink_->fd = fd;
  if ((exists && ::fchmod(fd, old.st_mode & 07777) != 0) ||
      !(stream_ = ::fopencookie(sink_.get(), "wb", {nullptr, &Sink::StreamWrite, nullptr, &Sink::StreamClose}))) {
    ::close(fd);
    return;
  }
  std::setvbuf(stream_, nullptr, _IOFBF, bufferBytes);
}

FileReplacement::~FileReplacement() {
  if (stream_) std::fclose(stream_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool FileReplacement::Write(const void* data, size_t size) {
  if (!stream_) return false;
  if (size >= kDirectWriteBytes) {
    return std::fflush(stream_) == 0 && sink_->Put(static_cast<const char*>(data), size);
  }
  return size == 0 || std::fwrite(data, 1, size, stream_) == size;
}

bool FileReplacement::Commit() {
  if (!stream_) return false;
  const bool synced = std::fflush(stream_) == 0 && !std::ferror(stream_) && ::fdatasync(sink_->fd) == 0;
  const bool closed = std::fclose(stream_) == 0;  // a late write error shows here
  stream_ = nullptr;
  if (!synced || !closed || ::rename(temp_.c_str(), target_.c_str()) != 0) return false;
  committed_ = true;
  // Makes the rename itself durable; the data is already safe, so a failure here is not fatal.
  SyncFolderOf(target_);
  return true;
}
