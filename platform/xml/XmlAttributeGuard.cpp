/*
 * Runs a state machine over the input one byte at a time and counts the '=' signs outside quotes
 * in each start tag. All progress lives in the object, so markup may be split between Feed calls
 * at any byte, as long as the pieces come in file order. Once the count passes the limit the
 * object stays tripped, and every later Feed returns false at once.
 */
#include "platform/xml/XmlAttributeGuard.h"

namespace {

// Packs three bytes as last_ holds them, oldest highest: "-->" gives 0x2D2D3E. The unsigned casts
// keep bytes from 0x80 up from spreading sign bits.
constexpr std::uint32_t Tail(char a, char b, char c) {
  return (std::uint32_t{static_cast<unsigned char>(a)} << 16) | (std::uint32_t{static_cast<unsigned char>(b)} << 8) |
         static_cast<unsigned char>(c);
}

}  // namespace

bool XmlAttributeGuard::Feed(const char* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n && !tripped_; ++i) Step(bytes[i]);
  return !tripped_;
}

void XmlAttributeGuard::Step(char c) {
  if (c == '\n') ++line_;
  last_ = (last_ << 8) | static_cast<unsigned char>(c);
  const std::uint32_t tail3 = last_ & 0xFFFFFFu;
  switch (state_) {
    case State::Text:
      if (c == '<') state_ = State::Open;
      break;
    case State::Open:
      if (c == '!') {
        state_ = State::Bang;
      } else if (c == '?') {
        state_ = State::Pi;
        resume_ = State::Text;
      } else if (c == '/') {
        state_ = State::EndTag;
      } else {
        state_ = State::Tag;
        attributes_ = 0;
      }
      break;
    case State::Tag:
      if (c == '"' || c == '\'') {
        quote_ = c;
        state_ = State::TagQuote;
      } else if (c == '=') {
        // With the limit of 1000, the 1001st '=' trips.
        if (++attributes_ > kMaxAttributes) tripped_ = true;
      } else if (c == '>') {
        state_ = State::Text;
      }
      break;
    case State::TagQuote:
      if (c == quote_) state_ = State::Tag;
      break;
    case State::EndTag:
      if (c == '>') state_ = State::Text;
      break;
    case State::Bang:
      state_ = c == '-' ? State::BangDash : c == '[' ? State::CData : State::Decl;
      depth_ = 0;
      break;
    case State::BangDash:
      if (c == '-') {
        state_ = State::Comment;
        resume_ = State::Text;
        last_ = 0;  // the opening dashes do not close it
      } else {
        state_ = State::Decl;
      }
      break;
    case State::Comment:
      if (tail3 == Tail('-', '-', '>')) state_ = resume_;
      break;
    case State::CData:
      if (tail3 == Tail(']', ']', '>')) state_ = State::Text;
      break;
    case State::Pi:
      if ((last_ & 0xFFFFu) == ((std::uint32_t{'?'} << 8) | '>')) state_ = resume_;
      break;
    case State::Decl:
      if (c == '"' || c == '\'') {
        quote_ = c;
        // Quoted literals are skipped so that a '>' or bracket inside them cannot change the
        // depth.
        state_ = State::DeclQuote;
      } else if (c == '[') {
        ++depth_;
      } else if (c == ']') {
        if (depth_ > 0) --depth_;
      } else if (c == '>' && depth_ == 0) {
        // In "<!DOCTYPE a [<!ELEMENT a ANY>]>" the first '>' comes at depth 1 and is passed over;
        // the last comes at depth 0.
        state_ = State::Text;
      } else if (last_ == ((std::uint32_t{'<'} << 24) | (std::uint32_t{'!'} << 16) | Tail(0, '-', '-'))) {
        state_ = State::Comment;
        resume_ = State::Decl;
        last_ = 0;
      } else if ((last_ & 0xFFFFu) == ((std::uint32_t{'<'} << 8) | '?')) {
        state_ = State::Pi;
        resume_ = State::Decl;
        // Without the reset, "<?>" would close the instruction with its own opening '?'.
        last_ = 0;
      }
      break;
    case State::DeclQuote:
      if (c == quote_) state_ = State::Decl;
      break;
  }
}
