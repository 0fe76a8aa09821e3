/*
 * Answers queries on compact records whose fields change meaning with the node's kind. For
 * documents and elements, count is the number of children; for text-like nodes it is the length in
 * UTF-16 units. An element's tag is its namespace, while that of an instruction or entity
 * reference is its name id. The accessors therefore look at the kind first.
 */
#include "platform/xml/XmlNodeStore.h"

namespace {

const std::string& FixedName(XmlNodeKind kind) {
  // Static, because callers receive references.
  static const std::string document = "#document", text = "#text", cdata = "#cdata-section",
                           comment = "#comment", none;
  switch (kind) {
    case XmlNodeKind::Document: return document;
    case XmlNodeKind::Text: return text;
    case XmlNodeKind::CData: return cdata;
    case XmlNodeKind::Comment: return comment;
    default: return none;
  }
}

bool HoldsText(XmlNodeKind kind) {
  return kind == XmlNodeKind::Text || kind == XmlNodeKind::CData || kind == XmlNodeKind::Comment ||
         kind == XmlNodeKind::ProcessingInstruction;
}

}  // namespace

XmlNodeStore::Index XmlNodeStore::ChildCount(Index node) const {
  XmlNodeKind kind = Kind(node);
  // A text "abc" has count 3 but no children.
  return kind == XmlNodeKind::Document || kind == XmlNodeKind::Element ? At(node).count : 0;
}

std::u16string_view XmlNodeStore::Content(Index node) const {
  const Record& r = At(node);
  if (!HoldsText(Kind(node)) || r.count == 0) return {};
  // For text-like nodes, name selects the block in texts_ and first the offset inside it.
  return {texts_[r.name].As<char16_t>() + r.first, r.count};
}

const std::string& XmlNodeStore::Name(Index node) const {
  switch (XmlNodeKind kind = Kind(node)) {
    case XmlNodeKind::Element: return names_[At(node).name].text;
    case XmlNodeKind::ProcessingInstruction:
    case XmlNodeKind::EntityReference: return names_[Tag(node)].text;
    default: return FixedName(kind);
  }
}

bool XmlNodeStore::NameMatches(Index id, std::string_view name) const {
  const NameEntry& entry = names_[id];
  // For "p:item", local is the id of "item", so both spellings match. When local equals id, the
  // whole name was already compared.
  return entry.text == name || (entry.local != id && names_[entry.local].text == name);
}

XmlNodeStore::Index XmlNodeStore::ChildElement(Index parent, std::string_view name) const {
  const Index ns = NamespaceOf(parent);
  const Index n = ChildCount(parent);
  for (Index i = 0; i < n; ++i) {
    const Index child = Child(parent, i);
    if (Kind(child) != XmlNodeKind::Element || Tag(child) != ns) continue;
    if (NameMatches(At(child).name, name)) return child;
  }
  return kNone;
}
