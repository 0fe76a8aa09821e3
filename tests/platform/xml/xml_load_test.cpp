/*
 * Writes byte strings to temporary files, loads them, and checks either the resulting nodes or the
 * text of the EDOMParseError. Failure cases run through FailureOf, which cuts the message into
 * reason, line and excerpt; successful ones mostly use LoadXml and read from the document element.
 * The cases cover error positions, encodings, entities, and size limits. Each temporary file has
 * to exist until its load has returned.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/system/Exceptions.h"
#include "platform/xml/XmlDocument.h"
#include "tests/platform/xml/XmlTestFiles.h"

namespace {

// The three parts of a parse failure's text: reason, "Line: n", excerpt.
struct ParseFailure {
  WideString reason, line, excerpt;
};

// Cuts the message at its first two CR LF pairs. For "<r>\n  <a>x</b>" the parts are the parser's
// reason, "Line: 2" and "  <a>x</b>". A load that succeeds is recorded as a test failure and gives
// empty parts; other exception types pass through to the caller.
ParseFailure FailureOf(const std::string& path) {
  try {
    TXMLDocument::LoadFromFile(path);
  } catch (const EDOMParseError& e) {
    const WideString& m = e.Message();
    const auto first = m.find(u"\r\n");
    // If the first search found nothing, first + 2 wraps round to a small index; the result is
    // then ignored, because the check below tests first as well.
    const auto second = m.find(u"\r\n", first + 2);
    // A message with fewer than two separators is kept whole as the reason, and the question marks
    // make comparisons of line and excerpt fail visibly.
    if (first == WideString::npos || second == WideString::npos) return {m, u"?", u"?"};
    return {m.substr(0, first), m.substr(first + 2, second - first - 2), m.substr(second + 2)};
  }
  ADD_FAILURE() << "loaded " << path;
  return {};
}

ParseFailure FailureOfBytes(std::string_view bytes) {
  TempXmlFile file(bytes);
  return FailureOf(file.Path());
}

// Puts a byte order mark in front and writes each unit as two bytes, so a surrogate pair becomes
// four. 唐 is U+5510: 55 10 in big-endian order, 10 55 in little-endian.
std::string Utf16(std::u16string_view text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t u : text) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    // The braces build a string of exactly two chars, so the zero high byte of an ASCII unit is
    // kept and does not end the string.
    out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

struct FailureCase {
  const char* what;
  std::string bytes;
  const char16_t* line;
  std::u16string excerpt;
  // Found by the test framework, which then prints the short name instead of the raw contents of
  // the struct.
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }
};

class ParseError : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ParseError, NamesReasonLineAndTheLinesFirstFortyCharacters) {
  const ParseFailure f = FailureOfBytes(GetParam().bytes);
  EXPECT_FALSE(f.reason.empty());
  EXPECT_EQ(f.line, GetParam().line);
  EXPECT_EQ(f.excerpt, GetParam().excerpt);
}

// Each of these characters is one UTF-16 unit. Behind "<a>" only the first 37 fit into the
// forty-character excerpt.
const std::u16string kFifty = u"一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥春夏秋冬东南西北上下左右前后";

// CR LF counts as one line end and its CR stays out of the excerpt. The GBK and UTF-16 cases
// require the excerpt to be decoded from the file's own encoding, not copied as bytes.
INSTANTIATE_TEST_SUITE_P(
    Xml, ParseError,
    ::testing::Values(FailureCase{"mismatched end tag", "<r>\n  <a>x</b>\n</r>\n", u"Line: 2", u"  <a>x</b>"},
                      FailureCase{"CR LF line ends", "<r>\r\n<a>x</b>\r\n</r>\r\n", u"Line: 2", u"<a>x</b>"},
                      FailureCase{"not XML", "plain text, not XML", u"Line: 1", u"plain text, not XML"},
                      FailureCase{"line longer than forty characters", "<r>\n<a>" + gbk::Utf16ToUtf8(kFifty) + "</b>\n</r>", u"Line: 2",
                                  u"<a>" + kFifty.substr(0, 37)},
                      FailureCase{"undeclared prefix", "<r>\n\n\n<p:a>x</p:a></r>", u"Line: 4", u"<p:a>x</p:a></r>"},
                      FailureCase{"second root", "<r><a>x</a></r>\n<r/>", u"Line: 2", u"<r/>"},
                      FailureCase{"gb2312 declared", gbk::FromUtf8("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<r>朱镕基</b>"),
                                  u"Line: 2", u"<r>朱镕基</b>"},
                      FailureCase{"UTF-16LE", Utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<r>\n唐</b>", false),
                                  u"Line: 3", u"唐</b>"},
                      FailureCase{"UTF-16BE", Utf16(u"<r>\n唐</b>", true), u"Line: 2", u"唐</b>"}));

TEST(XmlLoad, ReasonComesFromTheParser) {
  EXPECT_NE(FailureOfBytes("<r>\n<a>x</b>\n</r>").reason.find(u"mismatch"), WideString::npos);
}

TEST(XmlLoad, MissingFileIsAParseErrorAtLineZero) {
  const std::string path = (std::filesystem::temp_directory_path() / "pelorin-no-such-file.xml").string();
  // Makes sure the path is free, in case something was left there by an earlier run.
  std::filesystem::remove(path);
  const ParseFailure f = FailureOf(path);
  EXPECT_NE(f.reason.find(gbk::Utf8ToUtf16(path)), WideString::npos);
  EXPECT_EQ(f.line, u"Line: 0");
  EXPECT_EQ(f.excerpt, u"");
  EXPECT_EQ(FailureOf(std::filesystem::temp_directory_path().string()).line, u"Line: 0");
}

TEST(XmlLoad, EmptyFileIsAParseError) { EXPECT_EQ(FailureOfBytes("").line, u"Line: 1"); }

struct EncodingCase {
  const char* what;
  std::string bytes;
  std::u16string text;
  friend void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.what; }
};

class Encoding : public ::testing::TestWithParam<EncodingCase> {};

// The expected text holds neither the byte order mark nor any trace of the declared encoding; a
// character outside the basic plane arrives as a surrogate pair.
TEST_P(Encoding, TextArrivesAsUtf16) { EXPECT_EQ(LoadXml(GetParam().bytes).DocumentElement().Text(), GetParam().text); }

// 镕 and 堃 are GBK characters that GB2312 lacks.
INSTANTIATE_TEST_SUITE_P(
    Xml, Encoding,
    ::testing::Values(EncodingCase{"gb2312 with GBK-only characters", gbk::FromUtf8("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<r>朱镕基堃</r>"), u"朱镕基堃"},
                      EncodingCase{"GB2312 in single quotes", gbk::FromUtf8("<?xml version='1.0' encoding='GB2312' ?><r>镕</r>"), u"镕"},
                      EncodingCase{"GBK", gbk::FromUtf8("<?xml version=\"1.0\" encoding=\"GBK\"?><r>镕</r>"), u"镕"},
                      EncodingCase{"UTF-8 with BOM", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>唐</r>", u"唐"},
                      EncodingCase{"UTF-8 without declaration", "<r>唐\U0001F600</r>", u"唐\U0001F600"},
                      EncodingCase{"UTF-16LE with BOM", Utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>唐\U0001F600</r>", false),
                                   u"唐\U0001F600"},
                      EncodingCase{"UTF-16BE with BOM", Utf16(u"<r>宋</r>", true), u"宋"},
                      EncodingCase{"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xE9</r>", u"caf\u00E9"}));

TEST(XmlLoad, NeitherDtdNorExternalEntitiesAreRead) {
  // Both outside files really exist and stay until the test ends, so a parser that followed the
  // references would find their contents and the checks below would notice.
  TempXmlFile secret("SECRET", ".txt");
  TempXmlFile dtd("<!ENTITY inner 'FROMDTD'>", ".dtd");
  TempXmlFile file("<!DOCTYPE r SYSTEM '" + dtd.Path() + "' [<!ENTITY e SYSTEM '" + secret.Path() +
                   "'>]>\n<r><a>&e;</a><b>&inner;</b></r>");
  // Both references stay entity reference nodes: nothing of either file enters the document.
  IXMLNode root = TXMLDocument::LoadFromFile(file.Path()).DocumentElement();
  // The reference is the element's only child and has empty text of its own, yet asking the
  // element for its text throws, so an unresolved reference cannot pass for an empty field.
  for (const char* field : {"a", "b"}) {
    IXMLNode element = root.ChildByName(field);
    ASSERT_EQ(element.ChildCount(), 1) << field;
    EXPECT_FALSE(element.Child(0).IsElement());
    EXPECT_EQ(element.Child(0).Text(), u"");
    EXPECT_THROW(element.Text(), EXMLDocError);
  }
  EXPECT_EQ(root.ChildByName("a").Child(0).NodeName(), "e");
  EXPECT_EQ(root.ChildByName("b").Child(0).NodeName(), "inner");
}

TEST(XmlLoad, NoNetworkAccessForADoctype) {
  // Would hang or fail differently if the parser tried to fetch the DTD.
  IXMLNode root = LoadXml("<!DOCTYPE r SYSTEM 'http://127.0.0.1:9/none.dtd'><r>x</r>").DocumentElement();
  EXPECT_EQ(root.Text(), u"x");
}

TEST(XmlLoad, EntityExpansionBombIsRejected) {
  std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY l0 \"lol\">\n";
  for (int i = 1; i <= 9; ++i) {
    xml += "<!ENTITY l" + std::to_string(i) + " \"";
    // Each entity holds ten references to the one before: l1 is ten times "lol", and l9 would be
    // 10^9 times, about three billion characters.
    for (int k = 0; k < 10; ++k) xml += "&l" + std::to_string(i - 1) + ";";
    xml += "\">\n";
  }
  xml += "]>\n<r><a>&l9;</a><b>&l9;</b></r>\n";
  const ParseFailure f = FailureOfBytes(xml);
  EXPECT_FALSE(f.reason.empty());
  EXPECT_EQ(f.line, u"Line: 14");
}

TEST(XmlLoad, BytesOutsideTheEncodingAreAParseError) {
  // 0x81 starts a two-byte character, but the space after it is no valid trail byte. The reason
  // has to name the offending byte.
  const ParseFailure gbkFile = FailureOfBytes("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<r>\n<a>ab\x81 cd</a></r>");
  EXPECT_EQ(gbkFile.line, u"Line: 3");
  EXPECT_NE(gbkFile.reason.find(u"0x81"), WideString::npos);
  const ParseFailure utf8File = FailureOfBytes("<r>\n<a>ab\xFF</a></r>");
  EXPECT_EQ(utf8File.line, u"Line: 2");
  // The reason must stay on one line, because a line break inside it would shift the parts that
  // FailureOf cuts out.
  EXPECT_EQ(utf8File.reason.find(u'\n'), WideString::npos);
}

// Without namespaces p:a would be an acceptable name, but here the undeclared prefix alone fails
// the load.
TEST(XmlLoad, UndeclaredNamespacePrefixIsNotWellFormed) {
  EXPECT_EQ(FailureOfBytes("<r>\n<p:a/>\n</r>").line, u"Line: 2");
}

TEST(XmlLoad, LargeTextNodeWithinTheLimitLoads) {
  // Together with the refusal of 10,000,001 characters further down, this brackets the limit for a
  // single text node.
  const std::string big(3'000'000, 'x');
  EXPECT_EQ(LoadXml("<r>" + big + "</r>").DocumentElement().Text().size(), big.size());
}

TEST(XmlLoad, ManyTextsOfAllSizesStayIntact) {
  // Enough text for several storage chunks, with texts cut at every kind of boundary.
  std::string xml = "<r>";
  std::vector<std::u16string> texts;
  for (int i = 0; i < 400; ++i) {
    // Lengths grow by 37 from 1 to 14764, about 2.95 million characters in total, and each body
    // repeats a different character, so text taken from a neighbour or shifted shows up.
    const std::u16string body(static_cast<std::size_t>(i * 37 % 20000 + 1), static_cast<char16_t>(u'一' + i));
    const char digit = static_cast<char>('0' + i % 10);
    // The escaped "<" and the digit follow the body inside the same element, so Text() has to give
    // all three joined in order.
    texts.push_back(body + u"<" + static_cast<char16_t>(digit));
    xml += "<a>" + gbk::Utf16ToUtf8(body) + "&lt;" + digit + "</a><!--" + std::to_string(i) + "-->";
  }
  TXMLDocument doc = LoadXml(xml + "</r>");
  IXMLNode root = doc.DocumentElement();
  // 400 elements alternate with 400 comments: element i is child 2 * i and its comment, holding
  // the number i, is the next child.
  ASSERT_EQ(root.ChildCount(), 800);
  for (int i = 0; i < 400; ++i) {
    ASSERT_EQ(root.Child(2 * i).Text(), texts[static_cast<std::size_t>(i)]) << i;
    ASSERT_EQ(root.Child(2 * i + 1).Text(), gbk::Utf8ToUtf16(std::to_string(i)));
  }
}

TEST(XmlLoad, TextNodeBeyondTheLimitIsRefused) {
  // One character more than ten million; the error is reported on the line where the text stands.
  const std::string huge(10'000'001, 'x');
  const ParseFailure f = FailureOfBytes("<r>\n<a>" + huge + "</a></r>");
  EXPECT_EQ(f.line, u"Line: 2");
}

}  // namespace
