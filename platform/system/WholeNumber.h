#pragma once
// The one rule by which whole numbers held as text are read (lists, dialogs, settings):
// optional leading blanks (0x20 only), then either an optional sign and decimal digits within
// 32 bits, or one of "$", "x", "X", "0x", "0X" and hexadecimal digits taken as the bit
// pattern of a 32-bit value; nothing may follow.
#include <cstdint>
#include <optional>
#include <string_view>

std::optional<int32_t> TryStrToInt(std::string_view text);

// As TryStrToInt, failing with EConvertError "'%s' is not a valid integer value".
int32_t StrToInt(std::string_view text);

// As TryStrToInt, with a default for every text that does not convert.
int32_t StrToIntDef(std::string_view text, int32_t fallback);
