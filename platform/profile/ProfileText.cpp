/*
 * Holds a profile as a list of lines with their own line breaks and edits single lines of it, so
 * comments, blank lines and untouched entries come out of Bytes as they went in. Nothing is
 * indexed: lookups classify the lines afresh, so SetValue and AddSection can change the list with
 * nothing else to keep in step. Value and SetValue both take the first section and the first key
 * of a name, so they work on the same line.
 */
#include "platform/profile/ProfileText.h"

#include <QString>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Blanks are single-byte and below every GBK trail byte, so trimming never splits a character.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The position of the last `c` that is a character of its own, not the trail byte of a
// double-byte character; npos when there is none.
size_t FindLastSingleByte(std::string_view s, char c) {
  // The scan runs from the front because only the byte before it shows that a byte is a trail
  // byte: in 5D 81 5D, a search for ']' (5D) gives 0, not 2.
  size_t found = std::string_view::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    if (gbk::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) {
      ++i;
    } else if (s[i] == c) {
      found = i;
    }
  }
  return found;
}

enum class LineKind { Other, Section, Key };

// The views point into the text given to Classify, so a Line must not be used after that text
// changes.
struct Line {
  LineKind kind = LineKind::Other;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed
};

Line Classify(std::string_view raw) {
  std::string_view text = Trim(raw);
  Line line;
  if (text.empty() || text.front() == ';') return line;
  if (text.front() == '[') {
    std::string_view inner = text.substr(1);
    // The last bracket closes the name, so "[a]b]" names "a]b". Without a closing bracket, the
    // rest of the line is the name.
    size_t close = FindLastSingleByte(inner, ']');
    if (close != std::string_view::npos) inner = inner.substr(0, close);
    line.kind = LineKind::Section;
    line.name = Trim(inner);
    return line;
  }
  size_t eq = text.find('=');  // '=' is below every GBK trail byte
  if (eq == std::string_view::npos) return line;
  line.name = Trim(text.substr(0, eq));
  if (line.name.empty()) return line;
  line.kind = LineKind::Key;
  line.value = Trim(text.substr(eq + 1));
  return line;
}

// Removes one pair of matching quotes, which lets a value keep blanks at its ends. The length test
// stops a lone quote from counting as both opening and closing.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// Keeps a name or value from bringing line breaks into the file, where its remainder would be read
// as lines of their own.
std::string_view FirstLine(std::string_view s) { return s.substr(0, s.find_first_of("\r\n")); }

}  // namespace

bool SameProfileName(std::string_view a, std::string_view b) {
  if (a == b) return true;
  // Letter case is folded on UTF-16, because a GBK trail byte can have the value of an ASCII
  // letter.
  WideString wa = gbk::ToUtf16(a);
  WideString wb = gbk::ToUtf16(b);
  return QString::compare(QString::fromUtf16(wa.data(), static_cast<qsizetype>(wa.size())),
                          QString::fromUtf16(wb.data(), static_cast<qsizetype>(wb.size())),
                          Qt::CaseInsensitive) == 0;
}

ProfileText::ProfileText(std::string_view bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // Left in place, the mark would hide a '[' at the start of the first line. Bytes puts it back.
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    byteOrderMark_ = true;
    bytes.remove_prefix(kByteOrderMark.size());
  }
  bool sawBreak = false;
  while (!bytes.empty()) {
    size_t lf = bytes.find('\n');
    std::string_view line = bytes.substr(0, lf);
    std::string_view end;
    if (lf != std::string_view::npos) {
      const bool cr = !line.empty() && line.back() == '\r';
      if (cr) line.remove_suffix(1);
      // The line has already lost its '\r', so its length is where the break starts.
      end = bytes.substr(line.size(), cr ? 2 : 1);
      if (!sawBreak) newline_ = std::string(end);
      sawBreak = true;
    }
    lines_.push_back({std::string(line), std::string(end)});
    if (lf == std::string_view::npos) break;
    bytes.remove_prefix(lf + 1);
  }
}

std::optional<ProfileText::SectionRange> ProfileText::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    Line line = Classify(lines_[i].text);
    if (line.kind != LineKind::Section || !SameProfileName(line.name, section)) continue;
    // The range runs up to the next header of whatever name, or to the end of the list; end itself
    // lies outside it.
    size_t end = i + 1;
    while (end < lines_.size() && Classify(lines_[end].text).kind != LineKind::Section) ++end;
    return SectionRange{i, end};
  }
  return std::nullopt;
}

bool ProfileText::HasSection(std::string_view section) const { return FindSection(section).has_value(); }

std::optional<AnsiString> ProfileText::Value(std::string_view section, std::string_view key) const {
  auto range = FindSection(section);
  if (!range) return std::nullopt;
  for (size_t i = range->header + 1; i < range->end; ++i) {
    Line line = Classify(lines_[i].text);
    if (line.kind == LineKind::Key && SameProfileName(line.name, key)) {
      // An entry with nothing after the '=' gives an empty string, not a missing value.
      return AnsiString(Unquote(line.value));
    }
  }
  return std::nullopt;
}

void ProfileText::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  // Cutting comes before the lookup, so that the names searched for are the ones that would be
  // written.
  section = FirstLine(section);
  key = FirstLine(key);
  value = FirstLine(value);
  auto range = FindSection(section);
  if (!range) {
    lines_.push_back(NewLine("[" + std::string(section) + "]"));
    lines_.push_back(NewLine(std::string(key) + "=" + std::string(value)));
    return;
  }
  size_t insertAt = range->header + 1;
  for (size_t i = range->header + 1; i < range->end; ++i) {
    Line line = Classify(lines_[i].text);
    if (line.kind != LineKind::Key) continue;
    if (SameProfileName(line.name, key)) {
      // The name is a view into this very text, so the new line is built in full before it
      // replaces the old one. The file's spelling of the key and the line's own break stay.
      lines_[i].text = std::string(line.name) + "=" + std::string(value);
      return;
    }
    // A new key goes right after the last key, ahead of blank or comment lines that close the
    // section: with the header at 0, a key at 1, a blank at 2 and the next header at 3, it is
    // inserted at 2.
    insertAt = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), NewLine(std::string(key) + "=" + std::string(value)));
}

void ProfileText::AddSection(std::string_view section) {
  section = FirstLine(section);
  if (!HasSection(section)) lines_.push_back(NewLine("[" + std::string(section) + "]"));
}

std::string ProfileText::Bytes() const {
  std::string out = byteOrderMark_ ? "\xEF\xBB\xBF" : "";
  for (size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i].text;
    // A last line without a break gets one when lines now follow it.
    out += lines_[i].end.empty() && i + 1 < lines_.size() ? newline_ : lines_[i].end;
  }
  return out;
}
