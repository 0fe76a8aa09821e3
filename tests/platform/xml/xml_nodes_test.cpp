/*
 * Checks what a loaded XML document shows through its nodes: which children count, how a child is
 * found by name and when an element's text can be read. Most rules live in tables: a case struct
 * pairs a piece of XML with the expected result, and one parameterised test loads each case with
 * LoadXml and compares. Each test builds its own documents, so nothing is shared and the order of
 * the tests does not matter. The plain tests at the end cover the null node, a document before
 * loading, and nodes held longer than their document.
 */
#include <gtest/gtest.h>

#include "platform/system/Exceptions.h"
#include "platform/xml/XmlDocument.h"
#include "tests/platform/xml/XmlTestFiles.h"

namespace {

struct CountCase {
  const char* xml;
  int children;
  // GoogleTest finds PrintTo by argument-dependent lookup and names the case with it; without it a
  // failing case would be shown as the raw bytes of the struct.
  friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.xml; }
};

class ChildCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(ChildCount, CountsEveryKindButBlankText) {
  EXPECT_EQ(LoadXml(GetParam().xml).DocumentElement().ChildCount(), GetParam().children) << GetParam().xml;
}

// Text counts by its content, not its spelling: a blank written as &#32; is dropped like a typed
// one, while the same blank inside CDATA counts as a node. References do not split a text, so
// a&lt;b&#x5510;c is one child. In the last case the text and the comment make 2, and the blanks
// after the comment add nothing.
INSTANTIATE_TEST_SUITE_P(Xml, ChildCount,
                         ::testing::Values(CountCase{"<r/>", 0}, CountCase{"<r>\n  <a/>\n\t<b/>\r\n</r>", 2},
                                           CountCase{"<r><!--c--><a/><?pi x?></r>", 3},
                                           CountCase{"<r>text<a/>more</r>", 3}, CountCase{"<r> \t\r\n </r>", 0},
                                           CountCase{"<r>&#32;</r>", 0}, CountCase{"<r> x </r>", 1},
                                           CountCase{"<r>a&lt;b&#x5510;c</r>", 1},
                                           CountCase{"<r><![CDATA[ ]]></r>", 1},
                                           CountCase{"<r>a<!--c-->  </r>", 2}));

TEST(XmlNode, ChildrenComeInDocumentOrderWithTheirNames) {
  TXMLDocument doc = LoadXml("<r><!--c--><a/><?pi d?>t<p:b xmlns:p='urn:p'/><![CDATA[x]]></r>");
  IXMLNode root = doc.DocumentElement();
  // Nodes without a name of their own report a fixed one starting with #. A processing instruction
  // goes by its target, and an element keeps its prefix as written.
  const char* names[] = {"#comment", "a", "pi", "#text", "p:b", "#cdata-section"};
  const bool elements[] = {false, true, false, false, true, false};
  ASSERT_EQ(root.ChildCount(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(root.Child(i).NodeName(), names[i]);
    EXPECT_EQ(root.Child(i).IsElement(), elements[i]) << names[i];
  }
  EXPECT_EQ(root.NodeName(), "r");
  EXPECT_TRUE(root.IsElement());
  // Six children leave 0 to 5 as valid positions. A position outside them throws, whereas a failed
  // search by name gives a null node.
  EXPECT_THROW(root.Child(6), ERangeError);
  EXPECT_THROW(root.Child(-1), ERangeError);
}

TEST(XmlNode, DeepChildrenKeepTheirOwnOrder) {
  TXMLDocument doc = LoadXml("<r><a><x>1</x><y>2</y></a><b><x>3</x></b></r>");
  IXMLNode root = doc.DocumentElement();
  // Positions count within the direct parent only: b's first child is the x holding 3, although
  // two elements precede it inside a.
  EXPECT_EQ(root.Child(0).Child(1).Text(), u"2");
  EXPECT_EQ(root.Child(1).Child(0).Text(), u"3");
  EXPECT_EQ(root.Child(0).ChildByName("x").Text(), u"1");
}

struct ByNameCase {
  const char* xml;
  const char* name;
  const char16_t* found;  // text of the child found, nullptr for none
  friend void PrintTo(const ByNameCase& c, std::ostream* os) { *os << c.name << " in " << c.xml; }
};

class ChildByName : public ::testing::TestWithParam<ByNameCase> {};

TEST_P(ChildByName, FindsTheFirstElementOfThatNameInTheParentsNamespace) {
  const ByNameCase& c = GetParam();
  // The document is a temporary that is gone after this statement, so the checks below rely on the
  // node keeping its tree alive.
  IXMLNode child = LoadXml(c.xml).DocumentElement().ChildByName(c.name);
  if (!c.found) {
    EXPECT_TRUE(child.IsNull()) << c.xml;
  } else {
    ASSERT_FALSE(child.IsNull()) << c.xml;
    EXPECT_EQ(child.Text(), c.found) << c.xml;
  }
}

// The table fixes the matching rules: case matters, only direct children are searched, and
// comments or processing instructions with the same word are passed over. The child must be in the
// parent's namespace, and then either its local name or its prefixed name finds it: with r and
// p:title both in urn:a, "title" and "p:title" give the same element. In the last case the
// unprefixed title comes first but is in no namespace, so the search goes on to p:title.
INSTANTIATE_TEST_SUITE_P(
    Xml, ChildByName,
    ::testing::Values(ByNameCase{"<r><a>1</a><title>2</title><title>3</title></r>", "title", u"2"},
                      ByNameCase{"<r><!--title--><?title x?><title>t</title></r>", "title", u"t"},
                      ByNameCase{"<r><Title>x</Title><TITLE>y</TITLE></r>", "title", nullptr},
                      ByNameCase{"<r><title>x</title></r>", "Title", nullptr},
                      ByNameCase{"<r><x><title>deep</title></x></r>", "title", nullptr},
                      ByNameCase{"<r><title>x</title></r>", "zzz", nullptr},
                      ByNameCase{"<r><title>x</title></r>", "", nullptr},
                      ByNameCase{"<r xmlns='urn:a'><title>same</title></r>", "title", u"same"},
                      ByNameCase{"<r><title xmlns='urn:a'>other</title><title>plain</title></r>", "title", u"plain"},
                      ByNameCase{"<r><p:title xmlns:p='urn:a'>other</p:title></r>", "p:title", nullptr},
                      ByNameCase{"<r xmlns='urn:a' xmlns:p='urn:a'><p:title>q</p:title></r>", "title", u"q"},
                      ByNameCase{"<r xmlns='urn:a' xmlns:p='urn:a'><p:title>q</p:title></r>", "p:title", u"q"},
                      ByNameCase{"<p:r xmlns:p='urn:a'><title>none</title><p:title>q</p:title></p:r>", "title", u"q"}));

struct TextCase {
  const char* xml;
  const char16_t* text;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.xml; }
};

class ElementText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ElementText, IsTheSingleTextNodeAsTheParserDeliversIt) {
  EXPECT_EQ(LoadXml(GetParam().xml).DocumentElement().Text(), GetParam().text) << GetParam().xml;
}

// Line breaks typed in the source arrive as \n, so a\r\nb\rc\n becomes a\nb\nc\n, but a carriage
// return written as &#13; survives. 0x5510 is 21776, so both references give the same character,
// and U+1F600 takes two UTF-16 units.
INSTANTIATE_TEST_SUITE_P(Xml, ElementText,
                         ::testing::Values(TextCase{"<r/>", u""}, TextCase{"<r></r>", u""},
                                           TextCase{"<r>  \n\t </r>", u""},
                                           TextCase{"<r>&lt;唐&gt;</r>", u"<唐>"},
                                           TextCase{"<r>&amp;&quot;&apos;</r>", u"&\"'"},
                                           TextCase{"<r>&#x5510;&#21776;&#x1F600;</r>", u"唐唐\U0001F600"},
                                           TextCase{"<r> a \n b </r>", u" a \n b "},
                                           TextCase{"<r>a\r\nb\rc\n</r>", u"a\nb\nc\n"},
                                           TextCase{"<r>a&#13;b&#10;</r>", u"a\rb\n"}));

class ElementTextFails : public ::testing::TestWithParam<const char*> {};

TEST_P(ElementTextFails, WhenTheElementHoldsAnythingButOneTextNode) {
  TXMLDocument doc = LoadXml(GetParam());
  // The exception is caught by hand so that its message can be compared; the failure after the
  // call is what catches a Text that returns normally.
  try {
    doc.DocumentElement().Text();
    ADD_FAILURE() << "no failure for " << GetParam();
  } catch (const EXMLDocError& e) {
    EXPECT_EQ(e.Message(), u"Element does not contain a single text node");
  }
}

// An element with no children has empty text, but one whose only child is a CDATA section fails,
// even when the section is empty. The entity case fails although t stands for plain text.
INSTANTIATE_TEST_SUITE_P(Xml, ElementTextFails,
                         ::testing::Values("<r><![CDATA[x]]></r>", "<r><![CDATA[]]></r>", "<r><!--x--></r>",
                                           "<r><a/></r>", "<r><a>x</a></r>", "<r><?pi x?></r>", "<r>x<a/></r>",
                                           "<r>x<!--c-->y</r>",
                                           "<!DOCTYPE r [<!ENTITY t 'tang'>]><r>&t;</r>"));

// The single text node rule binds elements only. A processing instruction gives its data without
// the target, and the markup inside CDATA comes back literally.
TEST(XmlNode, TextOfTextLikeNodesIsTheirContent) {
  IXMLNode root = LoadXml("<r>t<!--c--><?pi d?><![CDATA[<x>]]></r>").DocumentElement();
  EXPECT_EQ(root.Child(0).Text(), u"t");
  EXPECT_EQ(root.Child(1).Text(), u"c");
  EXPECT_EQ(root.Child(2).Text(), u"d");
  EXPECT_EQ(root.Child(3).Text(), u"<x>");
}

// Queries on a null node give empty results instead of failing, and Text does not raise the
// element error. Child(0) still throws, because with no children no position is valid.
TEST(XmlNode, NullNodeHasNothing) {
  IXMLNode none;
  EXPECT_TRUE(none.IsNull());
  EXPECT_FALSE(static_cast<bool>(none));
  EXPECT_EQ(none.ChildCount(), 0);
  EXPECT_TRUE(none.ChildByName("a").IsNull());
  EXPECT_FALSE(none.IsElement());
  EXPECT_EQ(none.Text(), u"");
  EXPECT_THROW(none.Child(0), ERangeError);
}

TEST(XmlDocument, InactiveUntilLoaded) {
  TXMLDocument doc;
  EXPECT_FALSE(doc.Active());
  try {
    doc.DocumentElement();
    ADD_FAILURE() << "no failure";
  } catch (const EXMLDocError& e) {
    EXPECT_EQ(e.Message(), u"No active document");
  }
  // Loading is an assignment over the inactive document. The root element is found past the
  // comment and the processing instruction that precede it.
  doc = LoadXml("<!-- before --><?pi x?><allpoem/><!-- after -->");
  EXPECT_TRUE(doc.Active());
  EXPECT_EQ(doc.DocumentElement().NodeName(), "allpoem");
}

TEST(XmlDocument, NodesOutliveTheirDocumentObject) {
  IXMLNode node;
  {
    TXMLDocument doc = LoadXml("<r><a>kept</a></r>");
    // The tree changes owner here, and the new owner dies at the closing brace, so afterwards only
    // the node can be holding the text.
    TXMLDocument moved = std::move(doc);
    node = moved.DocumentElement().Child(0);
  }
  EXPECT_EQ(node.Text(), u"kept");
}

}  // namespace
