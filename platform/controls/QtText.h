#pragma once
// Conversions between our strings and Qt's, for the widgets of the platform layer.
#include <QString>

#include "platform/strings/Gbk.h"

namespace qtext {

inline QString FromWide(const WideString& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }
inline QString FromAnsi(const AnsiString& s) { return FromWide(gbk::ToUtf16(s)); }
inline WideString ToWide(const QString& s) {
  return WideString(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()));
}
// A character GBK lacks becomes "?".
inline AnsiString ToAnsi(const QString& s) { return gbk::FromUtf16(ToWide(s)); }

}  // namespace qtext
