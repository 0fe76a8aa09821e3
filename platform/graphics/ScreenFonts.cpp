#include "platform/graphics/ScreenFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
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

// Qt's font database also lists generic names of its own ("Sans Serif", "Serif", "Monospace")
// that the font system resolves to some installed family; those are no fonts of the screen. A
// name Qt qualifies with its foundry ("Family [Foundry]") resolves to the bare family.
bool IsInstalledFamily(const QString& family) {
  QString bare = family;
  const qsizetype foundry = bare.lastIndexOf(QStringLiteral(" ["));
  if (foundry > 0 && bare.endsWith(QChar(u']'))) bare.truncate(foundry);
  return QFontInfo(QFont(family)).family().compare(bare, Qt::CaseInsensitive) == 0;
}

}  // namespace

std::vector<AnsiString> ScreenFontNames() {
  std::vector<AnsiString> names{"Default"};
  for (const QString& family : QFontDatabase::families()) {
    if (!IsInstalledFamily(family)) continue;
    const AnsiString name = ToGbk(family);
    names.push_back(name);
    if (WritesEastAsian(family)) names.push_back("@" + name);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}
