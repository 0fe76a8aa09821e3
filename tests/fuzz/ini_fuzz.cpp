// Settings files: parsed, looked up, edited and written again. An edit changes only its own
// line, and the text written reads back as the same text.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/profile/ProfileText.h"
#include "platform/system/WholeNumber.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// A name as the program writes them: no line break, bracket, "=" or ";", no blanks around it.
bool PlainName(std::string_view s) {
  if (s.empty() || s.front() == ' ' || s.back() == ' ') return false;
  for (unsigned char c : s) {
    if (c < 0x20 || c == '=' || c == '[' || c == ']' || c == ';') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input is "section\0key\0value\0file"; missing parts are empty.
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string_view parts[3];
  for (auto& part : parts) {
    const size_t zero = in.find('\0');
    part = in.substr(0, zero);
    in = zero == std::string_view::npos ? std::string_view() : in.substr(zero + 1);
  }
  const auto [section, key, value] = parts;

  ProfileText text(in);
  Check(text.Bytes() == in);  // untouched, every byte stays
  if (auto found = text.Value(section, key)) (void)TryStrToInt(*found);
  (void)text.HasSection(section);

  text.SetValue("Form", "Left", "123");
  text.SetValue(section, key, value);
  text.AddSection(key);
  const std::string written = text.Bytes();
  ProfileText again(written);
  Check(again.Bytes() == written);
  Check(again.Value(section, key) == text.Value(section, key));
  // An edit of another key leaves this one as set.
  if (PlainName(section) && PlainName(key) && !(SameProfileName(section, "Form") && SameProfileName(key, "Left"))) {
    Check(again.Value("Form", "Left") == std::optional<AnsiString>("123"));
  }
  return 0;
}
