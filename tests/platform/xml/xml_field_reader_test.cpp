// The field reader reads many nodes' named children at once; it must give exactly what a
// lookup by name and the element's text give, and fail where they fail.
#include <gtest/gtest.h>

#include "platform/system/Exceptions.h"
#include "platform/xml/XmlFieldReader.h"
#include "tests/platform/xml/XmlTestFiles.h"

namespace {

// Given to the reader and also looked up one by one, so index k means the same name on both sides.
const char* const kNames[] = {"title", "p:title", "era", "x"};

// The text ChildByName and Text() give, or nullopt where Text() fails.
std::optional<WideString> ByName(const IXMLNode& node, const char* name) {
  const IXMLNode child = node.ChildByName(name);
  // A missing child counts as empty text, not as a failure, so it compares equal to an empty
  // element such as <era/>.
  if (!child) return WideString();
  try {
    return child.Text();
  } catch (const EXMLDocError&) {
    return std::nullopt;
  }
}

TEST(XmlFieldReader, GivesWhatALookupByNameGives) {
  // The documents cover repeated names, where the first counts, default and prefixed namespaces,
  // letter case, escaped markup, and root children that are comments or text.
  const char* const docs[] = {
      "<r><a><era>e</era><title>t</title><title>second</title></a><!--c--><a/><a><era/></a>text</r>",
      "<r xmlns='urn:a'><a><title>same</title></a><a xmlns='urn:b'><title>b</title></a></r>",
      "<r><a><title xmlns='urn:a'>other</title><title>plain</title></a><a><p:title xmlns:p='urn:a'>q</p:title></a></r>",
      "<r xmlns='urn:a' xmlns:p='urn:a'><a><p:title>q</p:title><title>later</title></a></r>",
      "<r xmlns:p='urn:p'><p:a><title>none</title><p:title>q</p:title><p:x>y</p:x></p:a></r>",
      "<r><a><Title>case</Title><era>&lt;唐&gt;</era></a></r>",
  };
  for (const char* xml : docs) {
    const TXMLDocument doc = LoadXml(xml);
    const TXmlFieldReader reader(doc, {std::begin(kNames), std::end(kNames)});
    const IXMLNode root = doc.DocumentElement();
    // Non-element children count too: the first document has five, three elements, a comment and a
    // text. The loop below uses the same index for the reader and for root.Child.
    ASSERT_EQ(reader.Count(), root.ChildCount()) << xml;
    for (int i = 0; i < reader.Count(); ++i) {
      XmlTextRef texts[std::size(kNames)];
      reader.Read(i, texts);
      for (size_t k = 0; k < std::size(kNames); ++k) {
        // Wrapping the reader's text in an optional makes a nullopt from ByName a mismatch, so a
        // text the reader gives where Text() fails is caught.
        EXPECT_EQ(std::optional<WideString>(WideString(doc.TextOf(texts[k]))), ByName(root.Child(i), kNames[k]))
            << xml << " child " << i << " " << kNames[k];
      }
    }
  }
}

TEST(XmlFieldReader, FailsAsTheElementTextFails) {
  const TXMLDocument doc = LoadXml("<r><a><era>ok</era><title><![CDATA[x]]></title></a><a><era>e<b/></era></a></r>");
  const TXmlFieldReader reader(doc, {"era", "title"});
  XmlTextRef texts[2];
  // The era of this child is readable, but the CDATA title makes the whole Read fail. The next
  // child fails because its era mixes text with an element.
  EXPECT_THROW(reader.Read(0, texts), EXMLDocError);
  EXPECT_THROW(reader.Read(1, texts), EXMLDocError);
  // Two children give the indexes 0 and 1, so 2 is past the end.
  EXPECT_THROW(reader.Read(2, texts), ERangeError);
  // A document with nothing loaded is refused by the constructor already.
  EXPECT_THROW(TXmlFieldReader(TXMLDocument(), {"era"}), EXMLDocError);
}

}  // namespace
