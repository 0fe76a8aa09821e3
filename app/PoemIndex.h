#pragma once
// The poem index: one entry per child node of the collection's root element, in document order.
#include <vector>

#include "platform/strings/Gbk.h"
#include "platform/xml/XmlDocument.h"

// Arthur is the author; Context is the poem's text.
struct Poem {
  AnsiString ID;
  WideString Title, Era, Arthur, Style, Context;
};

// Builds the index of a loaded collection. Entry i comes from child i of the root element; the
// context passes once through GBK with every line break made CR LF. Completes or throws (a
// field element holding anything but plain text: EXMLDocError).
std::vector<Poem> BuildPoemIndex(const TXMLDocument& doc);

// A GBK text with every line break made CR LF: CR LF stays, a lone CR or a lone LF becomes
// CR LF; double-byte characters are stepped over whole.
AnsiString NormalizeLineBreaks(const AnsiString& text);
