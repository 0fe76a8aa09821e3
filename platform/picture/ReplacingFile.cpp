#include "platform/picture/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/system/Exceptions.h"

namespace picture {
namespace {

constexpr size_t kBufferBytes = 1 << 20;

std::string RandomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::string s;
  for (int i = 0; i < 8; ++i) s.push_back(kLetters[device() % 36]);
  return s;
}

}  // namespace

ReplacingFile::ReplacingFile(std::string path) : path_(std::move(path)) {
  struct stat target {};
  const bool exists = ::stat(path_.c_str(), &target) == 0;
  if (exists && S_ISDIR(target.st_mode)) Fail();
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp_ = path_ + "." + RandomSuffix() + ".tmp";
    fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    temp_.clear();
    Fail();
  }
  if (exists) (void)::fchmod(fd, target.st_mode & 07777);  // a replaced file keeps its permissions
  stream_ = ::fdopen(fd, "wb");
  if (!stream_) {
    ::close(fd);
    ::unlink(temp_.c_str());
    Fail();
  }
  std::setvbuf(stream_, nullptr, _IOFBF, kBufferBytes);
}

ReplacingFile::~ReplacingFile() {
  if (stream_) std::fclose(stream_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void ReplacingFile::Write(const void* data, size_t size) {
  if (size != 0 && std::fwrite(data, 1, size, stream_) != size) Fail();
}

void ReplacingFile::Commit() {
  const bool flushed = std::fflush(stream_) == 0 && !std::ferror(stream_);
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (!flushed || !closed || ::rename(temp_.c_str(), path_.c_str()) != 0) Fail();
  committed_ = true;
}

void ReplacingFile::Fail() const {
  throw EFCreateError(Format(u"Cannot create file %s", {gbk::Utf8ToUtf16(path_)}));
}

}  // namespace picture
