#pragma once
// The XML document component: a loaded, read-only document and cheap handles to its nodes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/strings/Gbk.h"

class XmlNodeStore;
class TXmlFieldReader;

// A text of a loaded document, kept in four bytes: the text node that holds it, or none for
// the empty text. TXMLDocument::TextOf reads it back while that document's nodes live.
class XmlTextRef {
 public:
  XmlTextRef() = default;
  bool Empty() const { return node_ == kNone; }

 private:
  friend class TXMLDocument;
  friend class TXmlFieldReader;
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  explicit XmlTextRef(std::uint32_t node) : node_(node) {}
  std::uint32_t node_ = kNone;
};

// A node of a loaded document, or null. Keeps its document alive.
class IXMLNode {
 public:
  IXMLNode() = default;

  bool IsNull() const { return !store_; }
  explicit operator bool() const { return !IsNull(); }

  // Child nodes of every kind: elements, comments, processing instructions, CDATA sections,
  // entity references and texts that are not white space alone. A null node has none.
  int ChildCount() const;
  // The i-th child in document order; ERangeError when i is out of range.
  IXMLNode Child(int i) const;
  // The first child element whose name, or whose local name, equals `name` exactly and which
  // lies in this node's namespace; null when there is none.
  IXMLNode ChildByName(std::string_view name) const;
  // UTF-8, prefix included; "#text", "#comment", "#cdata-section" for those nodes.
  std::string NodeName() const;
  bool IsElement() const;
  // Element: "" without children, the text of a single text child, otherwise EXMLDocError
  // "Element does not contain a single text node". Text, CDATA, comment, processing
  // instruction: its content.
  WideString Text() const;

  friend bool operator==(const IXMLNode& a, const IXMLNode& b) { return a.store_ == b.store_ && a.index_ == b.index_; }

 private:
  friend class TXMLDocument;
  friend class TXmlFieldReader;
  IXMLNode(std::shared_ptr<const XmlNodeStore> store, std::uint32_t index) : store_(std::move(store)), index_(index) {}

  std::shared_ptr<const XmlNodeStore> store_;
  std::uint32_t index_ = 0;
};

// Holds one loaded document, or none (inactive).
class TXMLDocument {
 public:
  TXMLDocument() = default;

  // Loads the file synchronously into a new document. A file that cannot be read or is not
  // well-formed throws EDOMParseError: reason, "\r\n", "Line: " n, "\r\n", the line's first
  // 40 characters.
  static TXMLDocument LoadFromFile(const std::string& path);

  bool Active() const { return store_ != nullptr; }
  // The root element; EXMLDocError "No active document" when inactive.
  IXMLNode DocumentElement() const;
  // A text taken from this document (TXmlFieldReader), without a copy: valid as long as this
  // document, or any copy of it or of one of its nodes, lives. Empty when inactive.
  std::u16string_view TextOf(XmlTextRef text) const;

 private:
  friend class TXmlFieldReader;
  std::shared_ptr<const XmlNodeStore> store_;
};
