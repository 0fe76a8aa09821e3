#include "platform/xml/XmlFileParser.h"

#include <fcntl.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/system/Exceptions.h"
#include "platform/xml/XmlGbkInput.h"
#include "platform/xml/XmlParseErrorText.h"
#include "platform/xml/XmlSourceEncoding.h"
#include "platform/xml/XmlStoreBuilder.h"

namespace {

std::string_view View(const xmlChar* s) { return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view(); }
std::string_view View(const xmlChar* s, int len) { return {reinterpret_cast<const char*>(s), static_cast<std::size_t>(len)}; }

WideString Utf8Reason(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  WideString reason = gbk::Utf8ToUtf16(text);
  for (char16_t& c : reason)
    if (c == u'\n' || c == u'\r') c = u' ';  // the failure text has line breaks of its own
  return reason;
}

// The open file, read in large blocks (the parser asks for a few kilobytes at a time); the
// first block also tells the encoding. Only a regular file is read: a FIFO would block the
// opening or the reading, a device such as /dev/zero never ends. The file is opened without
// blocking and then checked, so that a link is judged by what it leads to.
class Source {
 public:
  explicit Source(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)), block_(kBlock) {
    if (fd_ < 0) throw Failure(path, std::strerror(errno));
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      const char* reason = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
      ::close(fd_);
      throw Failure(path, reason);
    }
    if (!Refill()) {
      const int error = readErrno_;
      ::close(fd_);
      throw Failure(path, std::strerror(error));
    }
  }
  ~Source() { ::close(fd_); }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  std::string_view Head() const { return {block_.data(), std::min<std::size_t>(end_, 4096)}; }
  int ReadErrno() const { return readErrno_; }
  int Descriptor() const { return fd_; }
  // Bytes read from the file so far: the parser has met nothing beyond them.
  std::uint64_t BytesRead() const { return bytesRead_; }

  static int ReadCallback(void* self, char* buffer, int len) { return static_cast<Source*>(self)->Serve(buffer, len); }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;

  static EDOMParseError Failure(const std::string& path, const char* reason) {
    return EDOMParseError(gbk::Utf8ToUtf16("Cannot open file \"" + path + "\": " + reason) + u"\r\nLine: 0\r\n");
  }

  int Serve(char* buffer, int len) {
    if (pos_ == end_ && !Refill()) return -1;
    const std::size_t n = std::min(end_ - pos_, static_cast<std::size_t>(std::max(len, 0)));
    std::memcpy(buffer, block_.data() + pos_, n);
    pos_ += n;
    return static_cast<int>(n);
  }

  bool Refill() {
    pos_ = end_ = 0;
    for (;;) {
      const ssize_t n = ::read(fd_, block_.data(), block_.size());
      if (n >= 0) {
        end_ = static_cast<std::size_t>(n);
        bytesRead_ += end_;
        return true;
      }
      if (errno != EINTR) {
        readErrno_ = errno;
        return false;
      }
    }
  }

  int fd_;
  std::vector<char> block_;
  std::size_t pos_ = 0, end_ = 0;
  std::uint64_t bytesRead_ = 0;
  int readErrno_ = 0;
};

// What the SAX callbacks reach through the parser context.
struct Session {
  xmlParserCtxtPtr ctxt = nullptr;
  XmlStoreBuilder builder;
  // Element names by the parser's interned prefix and local name strings.
  struct PairHash {
    std::size_t operator()(const std::pair<const xmlChar*, const xmlChar*>& p) const {
      return std::hash<const void*>{}(p.first) * 31 + std::hash<const void*>{}(p.second);
    }
  };
  std::unordered_map<std::pair<const xmlChar*, const xmlChar*>, XmlStoreBuilder::Index, PairHash> names;
  std::optional<WideString> reason;  // the first error
  int line = 0;
  std::exception_ptr failure;        // an exception raised inside a callback
};

// The session of the document's own context. Callbacks that the parser makes while it checks
// the content of a DTD-declared entity come with another context and are not part of the
// document (the reference itself is).
Session* Own(void* ctx) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  auto* session = ctxt ? static_cast<Session*>(ctxt->_private) : nullptr;
  return session && session->ctxt == ctxt ? session : nullptr;
}

template <class F>
void Guarded(void* ctx, F&& f) {
  Session* s = Own(ctx);
  if (!s || s->failure || s->reason) return;
  try {
    f(*s);
  } catch (const EDOMParseError& e) {
    s->reason = e.Message();
    s->line = xmlSAX2GetLineNumber(s->ctxt);
    xmlStopParser(s->ctxt);
  } catch (...) {
    s->failure = std::current_exception();
    xmlStopParser(s->ctxt);
  }
}

void OnStartElement(void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri, int, const xmlChar**, int,
                    int, const xmlChar**) {
  Guarded(ctx, [&](Session& s) {
    auto [it, added] = s.names.try_emplace({prefix, local}, 0);
    if (added) it->second = s.builder.ElementName(View(prefix), View(local));
    s.builder.StartElement(it->second, uri ? s.builder.Namespace(View(uri)) : 0);
  });
}

void OnEndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  Guarded(ctx, [](Session& s) { s.builder.EndElement(); });
}

void OnCharacters(void* ctx, const xmlChar* ch, int len) {
  Guarded(ctx, [&](Session& s) { s.builder.Characters(View(ch, len)); });
}

void OnCData(void* ctx, const xmlChar* ch, int len) {
  Guarded(ctx, [&](Session& s) { s.builder.CData(View(ch, len)); });
}

void OnComment(void* ctx, const xmlChar* text) {
  Guarded(ctx, [&](Session& s) { s.builder.Comment(View(text)); });
}

void OnProcessingInstruction(void* ctx, const xmlChar* target, const xmlChar* data) {
  Guarded(ctx, [&](Session& s) { s.builder.ProcessingInstruction(View(target), View(data)); });
}

void OnReference(void* ctx, const xmlChar* name) {
  Guarded(ctx, [&](Session& s) { s.builder.EntityReference(View(name)); });
}

void Record(Session& s, xmlErrorPtr error, int line) {
  if (!s.reason) s.reason = Utf8Reason(error->message ? error->message : "Invalid XML");
  if (s.line == 0) s.line = line;
}

// Errors of a parser context: the fatal ones and namespace errors make a document unusable;
// warnings (a relative namespace URI, say) and the other errors (an entity not declared in a
// DTD that is never read) do not.
bool FailsTheLoad(const xmlError& error) {
  return error.level == XML_ERR_FATAL || (error.domain == XML_FROM_NAMESPACE && error.level >= XML_ERR_ERROR);
}

void OnParserError(void* ctx, xmlErrorPtr error) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  auto* s = ctxt ? static_cast<Session*>(ctxt->_private) : nullptr;
  if (!s || !error || !FailsTheLoad(*error)) return;
  // An error inside a declared entity's content counts at the line of the reference.
  Record(*s, error, ctxt == s->ctxt ? error->line : xmlSAX2GetLineNumber(s->ctxt));
  // Only the first error is reported, and going on after it can cost a lot: the parser
  // recovers from some errors and reports them again and again (a comment full of "--" gives
  // one report per pair, each costing as much as the comment so far). Stopping a context made
  // for a declared entity's content fails that entity, an error in the context around it,
  // which stops that one in turn. The error's own number stays: the context around reads it
  // to tell an entity loop, which ends the whole parse at once, from other errors.
  const int number = ctxt->errNo;
  xmlStopParser(ctxt);
  ctxt->errNo = number;
}

// Errors raised without a parser context: failed conversions of the file's encoding.
void OnUnboundError(void* session, xmlErrorPtr error) {
  if (error && error->level >= XML_ERR_ERROR) Record(*static_cast<Session*>(session), error, 0);
}

// Routes the errors libxml2 raises without a context to the session while it parses.
class UnboundErrorScope {
 public:
  explicit UnboundErrorScope(Session& s) : handler_(xmlStructuredError), context_(xmlStructuredErrorContext) {
    xmlSetStructuredErrorFunc(&s, OnUnboundError);
  }
  ~UnboundErrorScope() { xmlSetStructuredErrorFunc(context_, handler_); }
  UnboundErrorScope(const UnboundErrorScope&) = delete;
  UnboundErrorScope& operator=(const UnboundErrorScope&) = delete;

 private:
  xmlStructuredErrorFunc handler_;
  void* context_;
};

xmlSAXHandler Handlers() {
  xmlSAXHandler sax;
  xmlSAXVersion(&sax, 2);  // keeps the library's own handling of the DTD's declarations
  sax.startElement = nullptr;
  sax.endElement = nullptr;
  sax.startElementNs = OnStartElement;
  sax.endElementNs = OnEndElement;
  sax.characters = OnCharacters;
  sax.ignorableWhitespace = OnCharacters;
  sax.cdataBlock = OnCData;
  sax.comment = OnComment;
  sax.processingInstruction = OnProcessingInstruction;
  sax.reference = OnReference;
  sax.warning = nullptr;
  sax.error = nullptr;
  sax.fatalError = nullptr;
  sax.serror = OnParserError;
  return sax;
}

struct ContextDeleter {
  void operator()(xmlParserCtxtPtr ctxt) const {
    if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);  // holds only the DTD's declarations
    ctxt->myDoc = nullptr;
    xmlFreeParserCtxt(ctxt);
  }
};

}  // namespace

std::shared_ptr<const XmlNodeStore> ParseXmlFile(const std::string& path) {
  xmlInitParser();
  Source source(path);
  const XmlSourceEncoding encoding = SniffXmlEncoding(source.Head());
  xmlSAXHandler sax = Handlers();
  std::unique_ptr<xmlParserCtxt, ContextDeleter> ctxt(
      xmlCreateIOParserCtxt(&sax, nullptr, Source::ReadCallback, nullptr, &source, XML_CHAR_ENCODING_NONE));
  if (!ctxt) throw std::bad_alloc();
  int options = XML_PARSE_NONET;
  if (encoding == XmlSourceEncoding::Gbk) {
    options |= XML_PARSE_IGNORE_ENC;
    xmlSwitchToEncoding(ctxt.get(), GbkInputHandler());
  }
  xmlCtxtUseOptions(ctxt.get(), options);
  Session session;
  session.ctxt = ctxt.get();
  ctxt->_private = &session;
  {
    UnboundErrorScope errors(session);
    xmlParseDocument(ctxt.get());
  }

  if (session.failure) std::rethrow_exception(session.failure);
  if (!session.reason && source.ReadErrno() != 0) session.reason = gbk::Utf8ToUtf16(std::strerror(source.ReadErrno()));
  if (session.reason || !ctxt->wellFormed || !ctxt->nsWellFormed) {
    if (!session.reason) session.reason = u"Invalid XML";
    if (session.line == 0) session.line = xmlSAX2GetLineNumber(ctxt.get());
    throw EDOMParseError(
        XmlParseErrorText(*session.reason, session.line, source.Descriptor(), source.BytesRead(), encoding));
  }
  return session.builder.Finish();
}
