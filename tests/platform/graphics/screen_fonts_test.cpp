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
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  EXPECT_TRUE(Has(names, "Default"));
  for (const std::string face : {testpx::kHei, testpx::kMing}) {
    EXPECT_TRUE(Has(names, face)) << face;
    EXPECT_TRUE(Has(names, "@" + face)) << face;
  }
  EXPECT_TRUE(Has(names, "DejaVu Sans"));
  EXPECT_FALSE(Has(names, "@DejaVu Sans"));  // no Chinese, Japanese or Korean writing system
  size_t vertical = 0;
  for (const QString& family : QFontDatabase::families()) {
    const WideString wide(reinterpret_cast<const char16_t*>(family.utf16()), static_cast<size_t>(family.size()));
    EXPECT_TRUE(Has(names, gbk::FromUtf16(wide))) << family.toStdString();
  }
  for (const AnsiString& n : names) vertical += n[0] == '@';
  EXPECT_GE(vertical, 2u);
  EXPECT_EQ(names.size(), static_cast<size_t>(QFontDatabase::families().size()) + 1 + vertical);
}
