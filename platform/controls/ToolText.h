#pragma once
// Text conversions shared by the tool bar, menu and action classes.
#include <QKeySequence>
#include <QString>

#include <string>

#include "platform/strings/Gbk.h"
#include "platform/system/Exceptions.h"

inline QString ToQString(const WideString& s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// A shortcut written as text ("Ctrl+O"); empty text gives no shortcut. Text that names no key
// combination throws EConvertError.
inline QKeySequence ParseShortCut(const std::string& keys) {
  if (keys.empty()) return QKeySequence();
  QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(keys), QKeySequence::PortableText);
  if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown)
    throw EConvertError(Format(u"'%s' is not a valid shortcut", {gbk::Utf8ToUtf16(keys)}));
  return sequence;
}
