#include "platform/graphics/ScreenFonts.h"

#include <QFontDatabase>
#include <QList>
#include <QStringList>

#include <algorithm>

namespace {

AnsiString ToGbk(const QString& s) {
  return gbk::FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())));
}

bool WritesEastAsian(const QString& family) {
  for (QFontDatabase::WritingSystem ws : QFontDatabase::writingSystems(family)) {
    if (ws == QFontDatabase::SimplifiedChinese || ws == QFontDatabase::TraditionalChinese ||
        ws == QFontDatabase::Japanese || ws == QFontDatabase::Korean) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<AnsiString> ScreenFontNames() {
  std::vector<AnsiString> names{"Default"};
  for (const QString& family : QFontDatabase::families()) {
    const AnsiString name = ToGbk(family);
    names.push_back(name);
    if (WritesEastAsian(family)) names.push_back("@" + name);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}
