/*
 * Checks the list of font names offered to the user against the families Qt reports. The list
 * joins installed families, the extra entry Default and an @ variant for faces that can be set
 * vertically, and it leaves out Qt's generic names. Counting each group separately and comparing
 * the sum with the list's length catches entries that no single lookup would find.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>

#include <algorithm>

#include "platform/graphics/ScreenFonts.h"
#include "tests/platform/graphics/PixelTestSupport.h"
#include "tests/support/TestApp.h"

namespace {

bool Has(const std::vector<AnsiString>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

TEST(ScreenFonts, InstalledFamiliesDefaultAndVerticalFacesSortedOnce) {
  const std::vector<AnsiString> names = ScreenFontNames();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // In a sorted list equal names are neighbours, so finding no equal pair proves there are no
  // duplicates.
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  EXPECT_TRUE(Has(names, "Default"));
  for (const std::string face : {testpx::kHei, testpx::kMing}) {
    EXPECT_TRUE(Has(names, face)) << face;
    EXPECT_TRUE(Has(names, "@" + face)) << face;
  }
  EXPECT_TRUE(Has(names, "DejaVu Sans"));
  EXPECT_FALSE(Has(names, "@DejaVu Sans"));  // no Chinese, Japanese or Korean writing system
  // Every family but the toolkit's generic names, which stand for other installed families.
  const QStringList generic{QStringLiteral("Monospace"), QStringLiteral("Sans Serif"), QStringLiteral("Serif")};
  size_t vertical = 0, installed = 0;
  for (const QString& family : QFontDatabase::families()) {
    // Names in the list are in the GBK code page, so Qt's UTF-16 text is converted before the
    // lookup.
    const WideString wide(reinterpret_cast<const char16_t*>(family.utf16()), static_cast<size_t>(family.size()));
    const bool isGeneric = generic.contains(family);
    EXPECT_EQ(Has(names, gbk::FromUtf16(wide)), !isGeneric) << family.toStdString();
    installed += !isGeneric;
  }
  for (const AnsiString& n : names) vertical += n[0] == '@';
  EXPECT_GE(vertical, 2u);
  // The 1 stands for Default, which is not an installed family.
  EXPECT_EQ(names.size(), installed + 1 + vertical);
}

TEST(ScreenFonts, TheToolkitsGenericNamesAreNoFonts) {
  const std::vector<AnsiString> names = ScreenFontNames();
  // Without this the checks below could pass merely because Qt never reported such names.
  ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("Sans Serif")));  // Qt lists it here
  for (const std::string generic : {"Monospace", "Sans Serif", "Serif", "@Monospace", "@Sans Serif", "@Serif"})
    EXPECT_FALSE(Has(names, generic)) << generic;
}
