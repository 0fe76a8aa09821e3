/*
 * Wraps the steps of a file replacement so that a failed one becomes an exception naming the path.
 */
#include "platform/picture/ReplacingFile.h"

#include "platform/system/Exceptions.h"

namespace picture {
namespace {

constexpr size_t kBufferBytes = 1 << 20;

}  // namespace

// file_ is built from path_, so path_ has to be declared, and thus initialised, first.
ReplacingFile::ReplacingFile(std::string path) : path_(std::move(path)), file_(path_, kBufferBytes) {
  if (!file_.Ok()) Fail();
}

void ReplacingFile::Write(const void* data, size_t size) {
  if (!file_.Write(data, size)) Fail();
}

void ReplacingFile::Commit() {
  if (!file_.Commit()) Fail();
}

void ReplacingFile::Fail() const {
  throw EFCreateError(Format(u"Cannot create file %s", {gbk::Utf8ToUtf16(path_)}));
}

}  // namespace picture
