#pragma once
// The lines of a profile (INI) file and the lookups and edits the profile functions make on
// them. Bytes are GBK; section and key names are matched on their decoded text, ignoring case.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/strings/Gbk.h"

class ProfileText {
 public:
  // Splits at LF; a CR before the LF belongs to the line break. A UTF-8 byte-order mark at the
  // start is no part of the first line.
  explicit ProfileText(std::string_view bytes);

  // The value of the first matching key in the first matching section: the text after the
  // first "=", blanks around it removed, and one pair of matching quotes (" or ') around it
  // removed. Nothing when the section or the key is missing.
  std::optional<AnsiString> Value(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;

  // Replaces the first matching key's line where it stands; otherwise adds the key after the
  // last key line of the section (right after the header when it has none); otherwise adds the
  // section with the key at the end. A line break in the value ends it.
  void SetValue(std::string_view section, std::string_view key, std::string_view value);
  // Adds an empty section at the end unless one of that name exists.
  void AddSection(std::string_view section);

  // The text again: the byte-order mark if it had one, every line that no edit touched byte for
  // byte with its own line break, an edited line with its line break, and each new line with
  // the text's first kind of line break (CR LF when it has none).
  std::string Bytes() const;

 private:
  struct SectionRange {
    size_t header;  // index of the header line
    size_t end;     // one past its last line
  };
  struct TextLine {
    std::string text;
    std::string end;  // its line break; empty only for a last line without one
  };
  std::optional<SectionRange> FindSection(std::string_view section) const;
  TextLine NewLine(std::string text) const { return {std::move(text), newline_}; }

  std::vector<TextLine> lines_;
  bool byteOrderMark_ = false;
  std::string newline_ = "\r\n";
};

// Section and key names compare equal when their decoded texts are equal ignoring case.
bool SameProfileName(std::string_view a, std::string_view b);
