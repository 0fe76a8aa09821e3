/*
 * Checks how a poem collection in XML becomes an index of entries, and what that index answers
 * afterwards. XML text is parsed by LoadXml and handed to BuildPoemIndex; the tests then read
 * entries by position or query the index itself. ID and Context pass through GBK, so a character
 * it lacks turns into "?", while the other fields keep their UTF-16 text. Context also gets CR LF
 * line breaks, and the later tests tie that result to the search and to the byte-level
 * NormalizeLineBreaks. Each test builds its own document, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "app/PoemIndex.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/xml/XmlTestFiles.h"

namespace {

PoemIndex IndexOf(std::string_view xml) { return BuildPoemIndex(LoadXml(xml)); }

// Adds no white space inside the root, so the number of entries depends on the argument alone.
std::string Collection(std::string_view poems) { return "<?xml version=\"1.0\"?>\n<allpoem>" + std::string(poems) + "</allpoem>"; }

const char* const kFull =
    "<poem><context>床前明月光</context><style>五言绝句</style><era>唐</era><arthur>李白</arthur>"
    "<title>静夜思</title><ID>唐1</ID></poem>";

void ExpectFields(const Poem& p, const Poem& want) {
  EXPECT_EQ(p.ID, want.ID);
  EXPECT_EQ(p.Title, want.Title);
  EXPECT_EQ(p.Era, want.Era);
  EXPECT_EQ(p.Arthur, want.Arthur);
  EXPECT_EQ(p.Style, want.Style);
  EXPECT_EQ(p.Context, want.Context);
}

TEST(PoemIndex, FieldsComeFromTheirElementsInAnyOrder) {
  const auto index = IndexOf(Collection(kFull));
  ASSERT_EQ(index.size(), 1u);
  // The expected values stand in the order ID, Title, Era, Arthur, Style, Context, while the XML
  // begins with context and ends with ID. ID is compared as GBK bytes, hence the conversion.
  ExpectFields(index[0], {gbk::FromUtf16(u"唐1"), u"静夜思", u"唐", u"李白", u"五言绝句", u"床前明月光"});
}

TEST(PoemIndex, RootWithoutChildrenGivesNoEntries) {
  EXPECT_TRUE(IndexOf("<allpoem/>").empty());
  EXPECT_TRUE(IndexOf("<allpoem>\n  \n</allpoem>").empty());
}

TEST(PoemIndex, EveryChildOfTheRootIsOneEntryAndBlankTextNone) {
  // The root has four children besides the blank text runs: poem, comment, processing instruction,
  // poem. The two in the middle take up positions 1 and 2 with every field empty, so a poem's
  // position counts such nodes too.
  const auto index = IndexOf(Collection(std::string("\n  ") + kFull + "\n  <!-- between -->\n  <?pi x?>\n  " + kFull + "\n"));
  ASSERT_EQ(index.size(), 4u);
  EXPECT_EQ(index[0].Title, u"静夜思");
  ExpectFields(index[1], {});
  ExpectFields(index[2], {});
  EXPECT_EQ(index[3].Title, u"静夜思");
}

struct FieldCase {
  const char* what;
  const char* poem;
  const char16_t* era;
  const char16_t* title;
  friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.what; }
};

class PoemFields : public ::testing::TestWithParam<FieldCase> {};

// Only a direct child with the exact, case-sensitive name and no namespace counts, and of two the
// first wins. Text made of white space alone reads as empty, but once there is another character
// the surrounding blanks stay: " 唐 " keeps both.
TEST_P(PoemFields, AreReadByExactNameFirstOneCounting) {
  const auto index = IndexOf(Collection(GetParam().poem));
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(index[0].Era, GetParam().era);
  EXPECT_EQ(index[0].Title, GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    PoemIndex, PoemFields,
    ::testing::Values(FieldCase{"no era", "<poem><title>t</title></poem>", u"", u"t"},
                      FieldCase{"empty era", "<poem><era></era><title>t</title></poem>", u"", u"t"},
                      FieldCase{"self-closed era", "<poem><era/></poem>", u"", u""},
                      FieldCase{"blank era", "<poem><era> \n\t </era></poem>", u"", u""},
                      FieldCase{"era with entities", "<poem><era>&lt;唐&gt;</era></poem>", u"<唐>", u""},
                      FieldCase{"untrimmed era", "<poem><era> 唐 </era></poem>", u" 唐 ", u""},
                      FieldCase{"two titles", "<poem><title>first</title><title>second</title></poem>", u"", u"first"},
                      FieldCase{"misnamed Title", "<poem><Title>wrong case</Title></poem>", u"", u""},
                      FieldCase{"title one level deeper", "<poem><x><title>deep</title></x></poem>", u"", u""},
                      FieldCase{"title in another namespace", "<poem><title xmlns='urn:x'>ns</title></poem>", u"", u""}));

class FieldNotPlainText : public ::testing::TestWithParam<const char*> {};

TEST_P(FieldNotPlainText, FailsTheWholeBuild) {
  // A valid poem comes first, so the exception shows that one bad field gives up the whole index
  // and not just its own entry.
  TXMLDocument doc = LoadXml(Collection(std::string(kFull) + GetParam()));
  try {
    BuildPoemIndex(doc);
    ADD_FAILURE() << "built";
  } catch (const EXMLDocError& e) {
    EXPECT_EQ(e.Message(), u"Element does not contain a single text node");
  }
}

// A field element may be empty, as the era cases above show, but if it has content, that must be
// exactly one text node. CDATA, a lone comment, a child element and text next to another node all
// break the rule.
INSTANTIATE_TEST_SUITE_P(PoemIndex, FieldNotPlainText,
                         ::testing::Values("<poem><title><![CDATA[静夜思]]></title></poem>",
                                           "<poem><title><!-- c --></title></poem>",
                                           "<poem><title><b>x</b></title></poem>",
                                           "<poem><context>a<br/>b</context></poem>",
                                           "<poem><ID>1<?pi?></ID></poem>"));

struct ContextCase {
  const char* what;
  const char* xml;  // the context element's content
  const char16_t* context;
  friend void PrintTo(const ContextCase& c, std::ostream* os) { *os << c.what; }
};

class PoemContext : public ::testing::TestWithParam<ContextCase> {};

TEST_P(PoemContext, HasCrLfLineBreaks) {
  const auto index = IndexOf(Collection(std::string("<poem><context>") + GetParam().xml + "</context></poem>"));
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(index[0].Context, GetParam().context);
}

// A literal CR LF reaches the index as LF, because XML parsing normalises it, so only &#13; can
// deliver a CR. Breaks pair from the left: CR CR LF is a lone CR and then a CR LF, giving two
// breaks, and LF CR also gives two. U+1F600 is two UTF-16 units and yields one "?" for each.
INSTANTIATE_TEST_SUITE_P(
    PoemIndex, PoemContext,
    ::testing::Values(ContextCase{"three lines", "床前明月光，\n疑是地上霜。\n举头望明月，", u"床前明月光，\r\n疑是地上霜。\r\n举头望明月，"},
                      ContextCase{"break at the end", "一\n二\n", u"一\r\n二\r\n"},
                      ContextCase{"CR LF in the file", "一\r\n二", u"一\r\n二"},
                      ContextCase{"lone CR as reference", "一&#13;二", u"一\r\n二"},
                      ContextCase{"CR LF as references", "一&#13;&#10;二", u"一\r\n二"},
                      ContextCase{"LF CR", "一\n&#13;二", u"一\r\n\r\n二"},
                      ContextCase{"CR CR LF", "&#13;&#13;\n二&#13;", u"\r\n\r\n二\r\n"},
                      ContextCase{"empty line", "一\n\n二", u"一\r\n\r\n二"},
                      ContextCase{"character GBK lacks", "甲\uAC00乙", u"甲?乙"},
                      ContextCase{"surrogate pair", "甲\U0001F600", u"甲??"}));

TEST(PoemIndex, OnlyContextAndIdPassThroughTheCodePage) {
  const auto index = IndexOf(Collection("<poem><ID>\uAC00</ID><title>\uAC00</title><era>\uAC00</era><arthur>\uAC00</arthur>"
                                        "<style>\uAC00</style><context>\uAC00</context></poem>"));
  ASSERT_EQ(index.size(), 1u);
  ExpectFields(index[0], {"?", u"\uAC00", u"\uAC00", u"\uAC00", u"\uAC00", u"?"});
}

TEST(PoemIndex, ContextEqualsThePassageThroughEightBits) {
  const auto index = IndexOf(Collection("<poem><context>a€·é—～ 甲\uAC00\n&#13;\n&#13;乙\U0001F600\t</context></poem>"));
  ASSERT_EQ(index.size(), 1u);
  // What the parser hands over for the XML above: LF, CR LF and a lone CR, so three breaks in a
  // row. The expectation then runs the long way round: to GBK bytes, line breaks, back to UTF-16.
  const std::u16string delivered = u"a€·é—～ 甲\uAC00\n\r\n\r乙\U0001F600\t";
  EXPECT_EQ(index[0].Context, gbk::ToUtf16(NormalizeLineBreaks(gbk::FromUtf16(delivered))));
}

TEST(PoemIndex, KeepsItsTextsWhenTheDocumentItCameFromIsReplaced) {
  TXMLDocument doc = LoadXml(Collection(kFull));
  const PoemIndex index = BuildPoemIndex(doc);
  // Assigning a new document discards the old one's nodes. The index must therefore hold its own
  // texts; views into the document would dangle here.
  doc = LoadXml(Collection("<poem><title>x</title><context>y</context></poem>"));
  ExpectFields(index[0], {gbk::FromUtf16(u"唐1"), u"静夜思", u"唐", u"李白", u"五言绝句", u"床前明月光"});
  EXPECT_EQ(index.FieldText(0, "title"), std::u16string_view(u"静夜思"));
  EXPECT_TRUE(index.ContextContains(0, u"明月"));
  EXPECT_THROW(index.at(1), std::out_of_range);
}

// The search looks into the stored text where the Context text differs from it only by its
// line breaks: it must find exactly what a search of the Context text finds.
TEST(PoemIndex, ContextSearchFindsWhatTheContextTextHolds) {
  // The pairs aim at places where stored text and Context differ. "前明" must not match across a
  // break, "前\r\n明" must match even where the file has a single LF or CR, and U+AC00 must not be
  // found because Context holds "?" in its place.
  const struct {
    const char* xml;
    const char16_t* word;
  } cases[] = {
      {"床前\n明月光", u"明月"}, {"床前\n明月光", u"前明"},  {"床前\n明月光", u"前\r\n明"}, {"床前\n明月光", u"前\n明"},
      {"床前&#13;明月", u"前\r\n明"}, {"床前&#13;明月", u"床前"}, {"甲\uAC00乙", u"甲?乙"},  {"甲\uAC00乙", u"\uAC00"},
      {"甲?乙", u"?"},             {"甲\U0001F600", u"??"},  {"a\tb", u"a\tb"},          {"", u"a"},
  };
  for (const auto& c : cases) {
    const auto index = IndexOf(Collection(std::string("<poem><context>") + c.xml + "</context></poem>"));
    ASSERT_EQ(index.size(), 1u);
    const bool held = index[0].Context.find(c.word) != WideString::npos;
    EXPECT_EQ(index.ContextContains(0, c.word), held) << c.xml;
  }
  // Kept out of the loop because the two searches disagree here: find() reports an empty word at
  // position 0, whereas ContextContains answers false.
  EXPECT_FALSE(IndexOf(Collection("<poem><context>x</context></poem>")).ContextContains(0, u""));
}

struct BreakCase {
  std::string in, out;
};

TEST(PoemIndex, LineBreaksStepOverDoubleByteCharacters) {
  // 0x81 is a GBK lead byte and takes the next byte with it, so the LF after it is no break and
  // stays single. B4 B2 is a complete character, so the CR that follows is a real break and
  // becomes CR LF.
  const BreakCase cases[] = {{"a\nb", "a\r\nb"}, {"a\r\nb", "a\r\nb"}, {"a\rb", "a\r\nb"}, {"a\n\rb", "a\r\n\r\nb"},
                             {"\n", "\r\n"},     {"", ""},             {"\x81\nA", "\x81\nA"}, {"\xB4\xB2\r", "\xB4\xB2\r\n"}};
  for (const BreakCase& c : cases) EXPECT_EQ(NormalizeLineBreaks(c.in), c.out) << c.in;
}

}  // namespace
