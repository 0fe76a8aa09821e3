/*
 * Wraps a shared node store in light handles: a node is a store pointer with an index, and its
 * questions are answered by the store. Handles share ownership, so a node stays usable after the
 * document object it came from is gone. Null nodes and inactive documents are caught here, before
 * the store is touched.
 */
#include "platform/xml/XmlDocument.h"

#include "platform/system/Exceptions.h"
#include "platform/xml/XmlFileParser.h"
#include "platform/xml/XmlNodeStore.h"

int IXMLNode::ChildCount() const { return store_ ? static_cast<int>(store_->ChildCount(index_)) : 0; }

IXMLNode IXMLNode::Child(int i) const {
  // A null node counts 0 children, so every index throws here and store_ is not dereferenced
  // below.
  if (i < 0 || i >= ChildCount()) {
    const std::string n = std::to_string(i);
    throw ERangeError(Format(u"List index out of bounds (%s)", {WideString(n.begin(), n.end())}));
  }
  return {store_, store_->Child(index_, static_cast<std::uint32_t>(i))};
}

IXMLNode IXMLNode::ChildByName(std::string_view name) const {
  if (!store_) return {};
  const auto child = store_->ChildElement(index_, name);
  return child == XmlNodeStore::kNone ? IXMLNode() : IXMLNode(store_, child);
}

std::string IXMLNode::NodeName() const { return store_ ? store_->Name(index_) : std::string(); }

bool IXMLNode::IsElement() const { return store_ && store_->Kind(index_) == XmlNodeKind::Element; }

WideString IXMLNode::Text() const {
  if (!store_) return {};
  const XmlNodeKind kind = store_->Kind(index_);
  // An entity reference also takes this path and gives "", since the store keeps no content for
  // it.
  if (kind != XmlNodeKind::Element && kind != XmlNodeKind::Document) return WideString(store_->Content(index_));
  const auto n = store_->ChildCount(index_);
  if (n == 0) return {};
  const auto child = store_->Child(index_, 0);
  // A lone CDATA section or comment fails too, not just several children.
  if (n > 1 || store_->Kind(child) != XmlNodeKind::Text)
    throw EXMLDocError(u"Element does not contain a single text node");
  return WideString(store_->Content(child));
}

TXMLDocument TXMLDocument::LoadFromFile(const std::string& path) {
  TXMLDocument doc;
  doc.store_ = ParseXmlFile(path);
  return doc;
}

IXMLNode TXMLDocument::DocumentElement() const {
  if (!store_) throw EXMLDocError(u"No active document");
  const auto document = store_->DocumentNode();
  const auto n = store_->ChildCount(document);
  for (XmlNodeStore::Index i = 0; i < n; ++i) {
    // Comments and processing instructions may stand before the root, so the first child is not
    // enough.
    const auto child = store_->Child(document, i);
    if (store_->Kind(child) == XmlNodeKind::Element) return IXMLNode(store_, child);
  }
  throw EXMLDocError(u"No active document");
}

std::u16string_view TXMLDocument::TextOf(XmlTextRef text) const {
  // The reference carries only an index: one taken from another document would name an unrelated
  // node here.
  return store_ && !text.Empty() ? store_->Content(text.node_) : std::u16string_view();
}
