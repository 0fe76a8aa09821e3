/*
 * Checks how a path becomes a graphic: the extension, in any case, selects bitmap, JPEG, icon or
 * metafile, then the file is opened and its content must suit that kind. Each stage has its own
 * failure, in that order: an unknown extension, a file that cannot be opened, invalid content.
 * Metafiles are the exception in that their content decides between the enhanced and the Windows
 * format. The last tests follow a failure to the error box and to a TPicture that already holds a
 * picture.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/picture/IconImage.h"
#include "platform/picture/JpegImage.h"
#include "platform/picture/LoadGraphic.h"
#include "platform/picture/Metafile.h"
#include "platform/system/Exceptions.h"
#include "tests/platform/picture/PictureFixtures.h"
#include "tests/support/TestApp.h"

namespace {

// The class and text of the failure of a load ("" when it loads).
template <class E>
std::string Failure(const std::string& path) {
  // The handler for E stands first, so a failure of the expected class returns its plain text. One
  // of another class gets a prefix, so that the comparison in the test fails and shows what was
  // thrown instead.
  try {
    LoadGraphicFromFile(path);
  } catch (const E& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("another failure: ") + e.what();
  }
  return "";
}

std::vector<uint8_t> SmallJpeg() { return fixture::MakeJpeg(fixture::PatternImage(8, 8), false, false); }

std::vector<uint8_t> SmallEmf() {
  using fixture::Bytes;
  // The frame is given in hundredths of a millimetre: 2540 is one inch, or 96 pixels on a screen
  // of 96 per inch. Record 43 is a rectangle from (0, 0) to (10, 10).
  return fixture::EmfBuilder(2540, 2540, 1).Record(43, Bytes().I32(0).I32(0).I32(10).I32(10)).Finish();
}

std::vector<uint8_t> SmallWmf() {
  using fixture::Bytes;
  // The box is 100 units at 100 units per inch, again one inch. Record 0x041B is a rectangle whose
  // fields are stored in the order bottom, right, top, left.
  return fixture::WmfBuilder(100, 100, 100, 0).Record(0x041B, Bytes().I16(10).I16(10).I16(0).I16(0)).Finish();
}

}  // namespace

TEST(LoadGraphic, UnknownExtensionIsReportedWithoutOpeningTheFile) {
  fixture::TempDir dir;
  // None of these files exists, so trying to open one would give another failure. The text shows
  // the extension in lower case, a missing or empty one shows as a lone dot, and the dots of
  // "a.jpg.d" do not count because they belong to a directory.
  const struct {
    std::string name;
    std::string text;
  } cases[] = {
      {"missing.GIF", "Unknown picture file extension (.gif)"},
      {"missing.png", "Unknown picture file extension (.png)"},
      {"missing", "Unknown picture file extension (.)"},
      {"missing.", "Unknown picture file extension (.)"},
      {"a.jpg.d/missing", "Unknown picture file extension (.)"},
      {"missing.jpe", "Unknown picture file extension (.jpe)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Failure<EInvalidGraphic>(dir.Path(c.name)), c.text);
  }
}

TEST(LoadGraphic, AFileThatCannotBeOpenedNamesTheFullPath) {
  fixture::TempDir dir;
  // A directory exists under that name and has a known extension, yet it has to fail as a file
  // that cannot be opened.
  std::filesystem::create_directory(dir.Path("folder.bmp"));
  // The message repeats the path with its own capitals; lower case serves only to recognise the
  // extension.
  for (const std::string name : {"missing.JPG", "missing.bmp", "missing.Ico", "missing.emf", "folder.bmp"}) {
    EXPECT_EQ(Failure<EFOpenError>(dir.Path(name)), "Cannot open file " + dir.Path(name));
  }
}

TEST(LoadGraphic, TheExtensionAloneChoosesTheKind) {
  fixture::TempDir dir;
  const auto jpeg = SmallJpeg();
  const auto bmp = fixture::MakeBmp(fixture::PatternImage(4, 3), 24, false);
  fixture::WriteFile(dir.Path("photo.bmp"), jpeg);
  fixture::WriteFile(dir.Path("photo.ico"), jpeg);
  fixture::WriteFile(dir.Path("photo.emf"), jpeg);
  fixture::WriteFile(dir.Path("photo.wmf"), jpeg);
  fixture::WriteFile(dir.Path("picture.jpg"), bmp);
  EXPECT_EQ(Failure<EInvalidGraphic>(dir.Path("photo.bmp")), "Bitmap image is not valid");
  EXPECT_EQ(Failure<EInvalidGraphic>(dir.Path("photo.ico")), "Icon image is not valid");
  EXPECT_EQ(Failure<EInvalidGraphic>(dir.Path("photo.emf")), "Metafile is not valid");
  EXPECT_EQ(Failure<EInvalidGraphic>(dir.Path("photo.wmf")), "Metafile is not valid");
  // The file starts with "BM" where a JPEG file needs its start-of-image marker, which is
  // libjpeg's error 53.
  EXPECT_EQ(Failure<EJPEG>(dir.Path("picture.jpg")), "JPEG error #53");
}

TEST(LoadGraphic, EachExtensionInAnyCaseGivesItsKind) {
  fixture::TempDir dir;
  const auto icon = fixture::MakeIco({{6, 2, fixture::MakeIconDib(fixture::PatternImage(6, 2), 24)}});
  fixture::WriteFile(dir.Path("a.Bmp"), fixture::MakeBmp(fixture::PatternImage(4, 3), 24, false));
  fixture::WriteFile(dir.Path("a.JPG"), SmallJpeg());
  fixture::WriteFile(dir.Path("a.jpeg"), SmallJpeg());
  fixture::WriteFile(dir.Path("a.ICO"), icon);
  fixture::WriteFile(dir.Path("a.EMF"), SmallEmf());
  fixture::WriteFile(dir.Path("a.wmf"), SmallWmf());

  auto bitmap = LoadGraphicFromFile(dir.Path("a.Bmp"));
  // An assertion, because the cast to TBitmap& further down is unchecked and relies on it.
  ASSERT_NE(dynamic_cast<TBitmap*>(bitmap.get()), nullptr);
  EXPECT_EQ(bitmap->Width(), 4);
  EXPECT_EQ(bitmap->Height(), 3);
  // Rows count from the top, so row 2 is the last of three. Pixel 1 occupies bytes 3 to 5, stored
  // blue, green, red.
  const uint8_t* row = static_cast<TBitmap&>(*bitmap).ScanLine(2);
  const QRgb c = fixture::PatternColor(1, 2);
  EXPECT_EQ((std::array<int, 3>{row[3], row[4], row[5]}), (std::array<int, 3>{qBlue(c), qGreen(c), qRed(c)}));

  for (const char* name : {"a.JPG", "a.jpeg"}) {
    auto jpeg = LoadGraphicFromFile(dir.Path(name));
    ASSERT_NE(dynamic_cast<TJPEGImage*>(jpeg.get()), nullptr);
    EXPECT_EQ(jpeg->Width(), 8);
  }
  auto ico = LoadGraphicFromFile(dir.Path("a.ICO"));
  ASSERT_NE(dynamic_cast<TIcon*>(ico.get()), nullptr);
  EXPECT_EQ(ico->Width(), 6);
  EXPECT_EQ(ico->Height(), 2);
  auto emf = LoadGraphicFromFile(dir.Path("a.EMF"));
  ASSERT_NE(dynamic_cast<TMetafile*>(emf.get()), nullptr);
  EXPECT_TRUE(static_cast<TMetafile&>(*emf).Enhanced());
  auto wmf = LoadGraphicFromFile(dir.Path("a.wmf"));
  ASSERT_NE(dynamic_cast<TMetafile*>(wmf.get()), nullptr);
  EXPECT_FALSE(static_cast<TMetafile&>(*wmf).Enhanced());
}

TEST(LoadGraphic, MetafileContentNotItsNameDecidesTheFormat) {
  fixture::TempDir dir;
  fixture::WriteFile(dir.Path("enhanced.wmf"), SmallEmf());
  fixture::WriteFile(dir.Path("windows.emf"), SmallWmf());
  auto enhanced = LoadGraphicFromFile(dir.Path("enhanced.wmf"));
  EXPECT_TRUE(static_cast<TMetafile&>(*enhanced).Enhanced());
  // Both files are one inch wide, 2540 / 2540 here and 100 / 100 below, so the width alone cannot
  // tell the formats apart; Enhanced() does.
  EXPECT_EQ(enhanced->Width(), 96);
  auto windows = LoadGraphicFromFile(dir.Path("windows.emf"));
  EXPECT_FALSE(static_cast<TMetafile&>(*windows).Enhanced());
  EXPECT_EQ(windows->Width(), 96);
  // The enhanced one plays: its rectangle paints black over white.
  QImage target(96, 96, QImage::Format_RGB32);
  // On a white target the white filling leaves no trace, so only the black outline at x = 0 proves
  // that the record was played. The point (50, 50) lies outside the 10 x 10 rectangle.
  target.fill(Qt::white);
  enhanced->Draw(target, target.rect());
  EXPECT_EQ(target.pixel(5, 5), qRgb(255, 255, 255));  // the default brush is white
  EXPECT_EQ(target.pixel(0, 5), qRgb(0, 0, 0));        // the default pen is black
  EXPECT_EQ(target.pixel(50, 50), qRgb(255, 255, 255));
}

TEST(LoadGraphic, TheErrorBoxAddsAFullStopOnlyWhereDue) {
  fixture::TempDir dir;
  fixture::WriteFile(dir.Path("not.jpg"), std::vector<uint8_t>{'B', 'M', 0, 0});
  // Texts left by earlier tests would otherwise appear in the list compared below.
  TestUi().Clear();
  // The exceptions leave the lambdas and end as error box texts, in the order of the calls. The
  // text that ends in a bracket gets no full stop; those that end in a digit or a letter do.
  Application->Dispatch([&] { LoadGraphicFromFile(dir.Path("not.jpg")); });
  Application->Dispatch([&] { LoadGraphicFromFile(dir.Path("x.GIF")); });
  Application->Dispatch([&] { LoadGraphicFromFile(dir.Path("gone.bmp")); });
  EXPECT_EQ(TestUi().Texts(), (std::vector<std::string>{"JPEG error #53.", "Unknown picture file extension (.gif)",
                                                        "Cannot open file " + dir.Path("gone.bmp") + "."}));
}

TEST(LoadGraphic, AFailedLoadKeepsThePreviousPicture) {
  fixture::TempDir dir;
  fixture::WriteFile(dir.Path("good.bmp"), fixture::MakeBmp(fixture::PatternImage(4, 3), 24, false));
  // Only the two signature bytes, so the extension and the opening succeed and the failure comes
  // from the content.
  fixture::WriteFile(dir.Path("bad.bmp"), std::vector<uint8_t>{'B', 'M'});
  TPicture picture;
  LoadPictureFromFile(picture, dir.Path("good.bmp"));
  // The new graphic has to load completely before it replaces the old one; otherwise the 4 x 3
  // picture would be lost here.
  EXPECT_THROW(LoadPictureFromFile(picture, dir.Path("bad.bmp")), EInvalidGraphic);
  EXPECT_EQ(picture.Width(), 4);
  EXPECT_EQ(picture.Height(), 3);
}
