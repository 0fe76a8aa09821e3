#pragma once
// Reads a fixed set of named child elements' texts from many nodes of one document, as
// IXMLNode::ChildByName followed by Text() would, without copying them: the names are matched
// against the document's names once, and each node's children are then passed once.
#include <string>
#include <vector>

#include "platform/xml/XmlDocument.h"

class TXmlFieldReader {
 public:
  // Up to 32 element names. EXMLDocError "No active document" when the document holds none.
  TXmlFieldReader(const TXMLDocument& doc, std::vector<std::string> names);

  // Child `i` of the root element: out[k] := the text of its first child element named
  // names[k] (the empty text when there is none), for every k. Fails as Text() fails, with
  // the names checked in their order; ERangeError when i is out of range.
  void Read(int i, XmlTextRef* out) const;
  int Count() const { return count_; }

 private:
  std::shared_ptr<const XmlNodeStore> store_;
  std::uint32_t root_ = 0;
  int count_ = 0;
  std::size_t fields_ = 0;
  std::vector<std::uint32_t> matches_;  // by name id: bit k set when it matches names[k]
};
