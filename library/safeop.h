#pragma once
// Safe reading of a poem's fields: every field of the collection is read through here.
#include <string_view>

#include "platform/strings/Gbk.h"
#include "platform/xml/XmlDocument.h"

// The text of the node's first child element named `name` (exact, case-sensitive, in the
// node's namespace), or "" when there is none. Never adds a node; fails as IXMLNode::Text.
WideString GetChildText(const IXMLNode& node, std::string_view name);
