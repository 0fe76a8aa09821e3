// Collections that are hostile by shape rather than by content: errors the parser would report
// again and again, warnings that must not fail the load, and paths that are not regular files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <libxml/xmlerror.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/system/Exceptions.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlParseErrorText.h"
#include "tests/platform/xml/XmlTestFiles.h"

namespace {

std::string Repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

WideString FailureText(const std::string& path) {
  try {
    TXMLDocument::LoadFromFile(path);
  } catch (const EDOMParseError& e) {
    return e.Message();
  }
  return u"loaded";
}

struct RepeatedErrorCase {
  const char* what;
  std::string bytes;
  const char16_t* reason;  // a part of the first error's reason
  friend void PrintTo(const RepeatedErrorCase& c, std::ostream* os) { *os << c.what; }
};

class RepeatedError : public ::testing::TestWithParam<RepeatedErrorCase> {};

// Every line from the second on holds the same fault; the parser could go on reporting it.
TEST_P(RepeatedError, ParseEndsAtTheFirstError) {
  TempXmlFile file(GetParam().bytes);
  xmlResetLastError();
  const WideString text = FailureText(file.Path());
  EXPECT_NE(text.find(GetParam().reason), WideString::npos) << gbk::Utf16ToUtf8(text);
  EXPECT_NE(text.find(u"\r\nLine: 2\r\n"), WideString::npos) << gbk::Utf16ToUtf8(text);
  // Nothing was reported after the first error: the last one the library raised is still it.
  const xmlError* last = xmlGetLastError();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->line, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Xml, RepeatedError,
    ::testing::Values(RepeatedErrorCase{"double hyphens in a comment", "<allpoem><!--\n" + Repeat("a--b\n", 2000) + "--></allpoem>",
                                        u"hyphen"},
                      RepeatedErrorCase{"nameless references", "<allpoem>\n" + Repeat("&;\n", 2000) + "</allpoem>", u"no name"},
                      RepeatedErrorCase{"undeclared prefixes", "<allpoem>\n" + Repeat("<p:poem/>\n", 2000) + "</allpoem>",
                                        u"not defined"},
                      RepeatedErrorCase{"mismatched end tags", "<allpoem><a>\n" + Repeat("</b>\n", 2000) + "</a></allpoem>",
                                        u"mismatch"}));

// What the parser only warns about leaves the file well-formed.
TEST(XmlLoad, WarningsDoNotFailTheLoad) {
  for (const char* xml : {"<allpoem xmlns=\"poems\"><poem><title>t</title></poem></allpoem>",
                          "<p:allpoem xmlns:p=\"poems\"><p:poem><p:title>t</p:title></p:poem></p:allpoem>"}) {
    IXMLNode poem = LoadXml(xml).DocumentElement().Child(0);
    EXPECT_EQ(poem.ChildByName("title").Text(), u"t") << xml;
  }
}

// A path that is not a regular file: a FIFO would block the opening, /dev/zero never ends. Each
// load runs in a child process that an alarm ends, so that a regression fails instead of hanging.
class NotARegularFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("pelorin-xml-special-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    ASSERT_EQ(::mkfifo((dir_ / "fifo.xml").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir_ / "zero.xml");
    std::filesystem::create_symlink(dir_ / "fifo.xml", dir_ / "fifo-link.xml");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};

void ExpectOpenFailureWithin(const std::string& path, unsigned seconds) {
  EXPECT_EXIT(
      {
        ::alarm(seconds);
        const WideString text = FailureText(path);
        std::fputs(gbk::Utf16ToUtf8(text).c_str(), stderr);
        const bool named = text.find(gbk::Utf8ToUtf16(path)) != WideString::npos;
        std::_Exit(named && text.ends_with(u"\r\nLine: 0\r\n") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "")
      << path;
}

TEST_F(NotARegularFile, IsAParseErrorAtLineZeroWithoutWaiting) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const std::string& path : {(dir_ / "fifo.xml").string(), (dir_ / "fifo-link.xml").string(), std::string("/dev/zero"),
                                 (dir_ / "zero.xml").string()})
    ExpectOpenFailureWithin(path, 10);
}

// The failing line is read again for the message's excerpt: that read ends once it has the
// excerpt, and goes no further into the file than the parser did.
TEST(XmlLoad, ExcerptReadStopsAtTheExcerptAndAtWhatTheParserRead) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::alarm(10);
        const int fd = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
        const bool ok = XmlSourceLineExcerpt(fd, std::uint64_t{1} << 40, 1, XmlSourceEncoding::Utf8) ==
                            WideString(kXmlErrorExcerptLength, u'\0') &&
                        XmlSourceLineExcerpt(fd, std::uint64_t{1} << 20, 2, XmlSourceEncoding::Utf8).empty();
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
