// Poem collections: each input is loaded as an XML file, then every node is visited the way the
// index build and the tree read them (child by position, child by field name, name, text).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/system/Exceptions.h"
#include "platform/xml/XmlDocument.h"

namespace {

// One in-memory regular file, rewritten for every input: the loader reads files by path.
int File() {
  static const int fd = ::memfd_create("xml-fuzz", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  return fd;
}

void Visit(const IXMLNode& node) {
  (void)node.NodeName();
  try {
    (void)node.Text();
  } catch (const EXMLDocError&) {
  }
  for (const char* field : {"ID", "title", "arthur", "era", "style", "context"}) {
    const IXMLNode child = node.ChildByName(field);
    if (child && !child.IsElement()) std::abort();
  }
  const int n = node.ChildCount();
  for (int i = 0; i < n; ++i) Visit(node.Child(i));
  try {
    (void)node.Child(n);
    std::abort();  // a position past the last child must fail
  } catch (const ERangeError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = File();
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  try {
    const TXMLDocument doc = TXMLDocument::LoadFromFile("/proc/self/fd/" + std::to_string(fd));
    Visit(doc.DocumentElement());
  } catch (const EDOMParseError& e) {
    if (e.Message().find(u"\r\nLine: ") == WideString::npos) std::abort();
  } catch (const EXMLDocError&) {
  }
  return 0;
}
