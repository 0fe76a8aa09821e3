/*
 * Reads a named child's text, giving an empty string when absent.
 */
#include "library/safeop.h"

WideString GetChildText(const IXMLNode& node, std::string_view name) {
  const IXMLNode child = node.ChildByName(name);
  return child ? child.Text() : WideString();
}
