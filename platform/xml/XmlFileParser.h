#pragma once
// Reads an XML file with libxml2's SAX2 interface straight into an XmlNodeStore, never building
// libxml2's own tree. No validation, no DTD loading, no network, no external entities, no
// entity substitution; the parser's entity-expansion limits stay in force. A reference to an
// entity declared in the document's DTD stays an entity reference node.
#include <memory>
#include <string>

#include "platform/xml/XmlNodeStore.h"

// Throws EDOMParseError (see XmlParseErrorText) when the file is not a regular file, cannot be
// read or is not well-formed, namespaces included; the parse ends at the first such error.
std::shared_ptr<const XmlNodeStore> ParseXmlFile(const std::string& path);
