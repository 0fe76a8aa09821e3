/*
 * Turns field names into bit masks indexed by the store's name ids, so that reading a record needs
 * a table lookup per child element instead of string comparisons. The constructor does the
 * matching once; Read only consults the result and shares ownership of the store.
 */
#include "platform/xml/XmlFieldReader.h"

#include <stdexcept>

#include "platform/system/Exceptions.h"
#include "platform/xml/XmlNodeStore.h"

TXmlFieldReader::TXmlFieldReader(const TXMLDocument& doc, std::vector<std::string> names) {
  // Each name takes one bit of a 32-bit mask.
  if (names.size() > 32) throw std::invalid_argument("too many field names");
  const IXMLNode root = doc.DocumentElement();
  store_ = root.store_;
  root_ = root.index_;
  count_ = root.ChildCount();
  fields_ = names.size();
  // One id can carry several bits: with names "a" and "p:a", an element p:a gets mask 3.
  matches_.assign(store_->NameCount(), 0);
  for (XmlNodeStore::Index id = 0; id < store_->NameCount(); ++id)
    for (std::size_t k = 0; k < names.size(); ++k)
      if (store_->NameMatches(id, names[k])) matches_[id] |= 1u << k;
}

void TXmlFieldReader::Read(int i, XmlTextRef* out) const {
  if (i < 0 || i >= count_) IXMLNode(store_, root_).Child(i);  // throws the range error
  const XmlNodeStore& s = *store_;
  const XmlNodeStore::Index node = s.Child(root_, static_cast<XmlNodeStore::Index>(i));
  XmlNodeStore::Index found[32] = {};
  // Shifting a 32-bit value by 32 is undefined, hence the separate case; three fields give 7.
  std::uint32_t missing = fields_ == 32 ? ~0u : (1u << fields_) - 1;
  const XmlNodeStore::Index ns = s.NamespaceOf(node), n = s.ChildCount(node);
  for (XmlNodeStore::Index c = 0; c < n && missing != 0; ++c) {
    const XmlNodeStore::Index child = s.Child(node, c);
    if (s.Kind(child) != XmlNodeKind::Element || s.NamespaceOf(child) != ns) continue;
    // Masking with the names still missing makes the first matching child win over later ones.
    for (std::uint32_t bits = matches_[s.ElementNameId(child)] & missing; bits != 0; bits &= bits - 1) {
      const int k = __builtin_ctz(bits);
      found[k] = child;
      missing &= ~(1u << k);
    }
  }
  // Checking waits until the search is over, so failures follow the order of the names, not of the
  // children. After a throw, entries before k are already filled in.
  for (std::size_t k = 0; k < fields_; ++k) {
    out[k] = XmlTextRef();
    if (missing & (1u << k)) continue;
    const XmlNodeStore::Index element = found[k];
    const XmlNodeStore::Index texts = s.ChildCount(element);
    if (texts == 0) continue;
    const XmlNodeStore::Index text = s.Child(element, 0);
    if (texts > 1 || s.Kind(text) != XmlNodeKind::Text) throw EXMLDocError(u"Element does not contain a single text node");
    out[k] = XmlTextRef(text);
  }
}
