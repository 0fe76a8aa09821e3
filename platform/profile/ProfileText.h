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
  // Splits at LF; a CR before the LF belongs to the line break.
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

  // Every line followed by CR LF.
  std::string Bytes() const;

 private:
  struct SectionRange {
    size_t header;  // index of the header line
    size_t end;     // one past its last line
  };
  std::optional<SectionRange> FindSection(std::string_view section) const;

  std::vector<std::string> lines_;
};

// Section and key names compare equal when their decoded texts are equal ignoring case.
bool SameProfileName(std::string_view a, std::string_view b);
