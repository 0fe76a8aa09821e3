#pragma once
// How the bytes of an XML file are to be read, told from its start: a byte-order mark, or the
// encoding its declaration names. Files that declare "gb2312" very often hold characters that
// only GBK has, so they are read as GBK.
#include <string_view>

enum class XmlSourceEncoding {
  Utf8,      // no byte-order mark and no declared encoding, or UTF-8 declared
  Utf16LE,   // byte-order mark FF FE
  Utf16BE,   // byte-order mark FE FF
  Gbk,       // "gb2312" or "gbk" declared
  Declared,  // another encoding declared; the parser converts it
};

XmlSourceEncoding SniffXmlEncoding(std::string_view head);
