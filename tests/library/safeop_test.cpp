/*
 * Checks how GetChildText reads a field of a parsed XML node: the text of the first matching
 * child, or an empty string when there is none. Field lookups run against one sample poem, parsed
 * anew for each case. The other tests cover nodes without fields, a lookup that must leave the
 * tree as it was, and a child whose text cannot be read.
 */
#include <gtest/gtest.h>

#include "library/safeop.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/xml/XmlTestFiles.h"

namespace {

// The second title shows that the first one wins, and Era beside era that case counts. One arthur
// is nested and one has a foreign namespace, so neither is the poem's own field.
const char* const kPoem =
    "<allpoem><poem><ID>7</ID><title>静夜思</title><title>second</title><Era>Upper</Era><era>  </era>"
    "<context>床前\n明月光</context><style/><x xmlns='urn:o'><arthur>other</arthur></x>"
    "<arthur xmlns='urn:o'>foreign</arthur></poem><!--note--></allpoem>";

struct FieldCase {
  const char* name;
  const char16_t* text;
  friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }
};

class GetChildTextField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(GetChildTextField, IsTheFirstChildOfThatNameOrEmpty) {
  TXMLDocument doc = LoadXml(kPoem);
  EXPECT_EQ(GetChildText(doc.DocumentElement().Child(0), GetParam().name), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Safeop, GetChildTextField,
                         ::testing::Values(FieldCase{"ID", u"7"}, FieldCase{"title", u"静夜思"},
                                           FieldCase{"era", u""}, FieldCase{"Era", u"Upper"},
                                           FieldCase{"context", u"床前\n明月光"}, FieldCase{"style", u""},
                                           FieldCase{"arthur", u""}, FieldCase{"missing", u""}));

TEST(Safeop, NonElementNodeHasNoFields) {
  TXMLDocument doc = LoadXml(kPoem);
  IXMLNode comment = doc.DocumentElement().Child(1);
  EXPECT_EQ(GetChildText(comment, "title"), u"");
  EXPECT_EQ(GetChildText(IXMLNode(), "title"), u"");
}

TEST(Safeop, NeverAddsANode) {
  TXMLDocument doc = LoadXml(kPoem);
  IXMLNode poem = doc.DocumentElement().Child(0);
  const int before = poem.ChildCount();
  GetChildText(poem, "missing");
  EXPECT_EQ(poem.ChildCount(), before);
  EXPECT_TRUE(poem.ChildByName("missing").IsNull());
}

TEST(Safeop, FailsAsElementTextFails) {
  TXMLDocument doc = LoadXml("<r><p><title><![CDATA[x]]></title><era>ok</era></p></r>");
  IXMLNode poem = doc.DocumentElement().Child(0);
  EXPECT_EQ(GetChildText(poem, "era"), u"ok");
  // The same poem's era still reads, so one bad field does not spoil the others.
  EXPECT_THROW(GetChildText(poem, "title"), EXMLDocError);
}

}  // namespace
