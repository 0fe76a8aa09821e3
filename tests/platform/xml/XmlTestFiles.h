#pragma once
// XML fixtures written to temporary files: the document component only reads files.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/xml/XmlDocument.h"

// A file with the given bytes in the temporary folder, removed when this goes away.
class TempXmlFile {
 public:
  explicit TempXmlFile(std::string_view bytes, std::string_view suffix = ".xml") {
    std::string name = (std::filesystem::temp_directory_path() / "pelorin-xml-XXXXXX").string() + std::string(suffix);
    const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0) throw std::runtime_error("cannot create " + name);
    ::close(fd);
    path_ = name;
    std::ofstream(path_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ~TempXmlFile() { std::filesystem::remove(path_); }
  TempXmlFile(const TempXmlFile&) = delete;
  TempXmlFile& operator=(const TempXmlFile&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Loads a document from the given bytes (UTF-8 unless they say otherwise).
inline TXMLDocument LoadXml(std::string_view bytes) {
  TempXmlFile file(bytes);
  return TXMLDocument::LoadFromFile(file.Path());
}
