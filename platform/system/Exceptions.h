#pragma once
// Failures the program raises and reports. Every message is UTF-16; the default error box
// shows it as it stands (plus the full stop the box adds).
#include <exception>
#include <string>

#include "platform/strings/Gbk.h"

class Exception : public std::exception {
 public:
  explicit Exception(WideString message) : message_(std::move(message)), utf8_(gbk::Utf16ToUtf8(message_)) {}
  const WideString& Message() const { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  WideString message_;
  std::string utf8_;
};

// One class per failure kind the program names or tells apart.
#define PELORIN_EXCEPTION(Name) \
  class Name : public Exception { \
   public: \
    using Exception::Exception; \
  };

PELORIN_EXCEPTION(EConvertError)    // "'%s' is not a valid integer value"
PELORIN_EXCEPTION(ERangeError)      // a computed size or position outside 32 bits
PELORIN_EXCEPTION(EDOMParseError)   // XML that does not parse
PELORIN_EXCEPTION(EXMLDocError)     // "No active document", "Element does not contain a single text node"
PELORIN_EXCEPTION(EInvalidGraphic)  // unknown picture extension, invalid bitmap / icon / metafile
PELORIN_EXCEPTION(EFOpenError)      // "Cannot open file %s"
PELORIN_EXCEPTION(EFCreateError)    // "Cannot create file %s"
PELORIN_EXCEPTION(EJPEG)            // "JPEG error #%d"
PELORIN_EXCEPTION(EOutOfResources)  // a bitmap or canvas that cannot be allocated
PELORIN_EXCEPTION(EIniFileException)  // "Unable to write to %s"
PELORIN_EXCEPTION(ERegistryException) // "Failed to set data for '%s'"
PELORIN_EXCEPTION(EWallpaperError)  // the desktop refused the new wallpaper

#undef PELORIN_EXCEPTION

// Replaces each "%s" of a format with the next argument, in order.
WideString Format(std::u16string_view format, std::initializer_list<std::u16string_view> args);
