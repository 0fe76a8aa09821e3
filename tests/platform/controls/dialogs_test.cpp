// File and colour dialog components, and the filter text Qt's dialog is given.
#include <gtest/gtest.h>

#include "platform/controls/Dialogs.h"
#include "platform/controls/QtUserInterface.h"
#include "tests/support/TestApp.h"

namespace {

// TestUi() is one object shared by the tests, and the checks below index its request lists from 0,
// so requests or unused answers left by an earlier test would shift them.
void ResetUi() {
  TestUi().fileRequests.clear();
  TestUi().fileAnswers.clear();
  TestUi().colorRequests.clear();
  TestUi().colorAnswers.clear();
}

TEST(FileDialogs, FileNameChangesOnlyOnOkAndIsOfferedAgain) {
  ResetUi();
  TOpenPictureDialog dialog;
  dialog.Title = u"选择前景图片";
  dialog.Filter = u"Bitmaps (*.bmp)|*.bmp";
  dialog.InitialDir = "/opt/pelorin/samplepicture";
  // One answer is taken for each Execute, in order: nullopt stands for a cancelled dialog, a
  // string for OK with that name.
  TestUi().fileAnswers = {std::nullopt, std::string("/tmp/一.bmp"), std::nullopt};

  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "");
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "/tmp/一.bmp");
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "/tmp/一.bmp");

  ASSERT_EQ(TestUi().fileRequests.size(), 3u);
  const TFileDialogRequest& first = TestUi().fileRequests[0];
  EXPECT_EQ(first.kind, TFileDialogKind::Open);
  EXPECT_EQ(first.title, u"选择前景图片");
  EXPECT_EQ(first.filter, u"Bitmaps (*.bmp)|*.bmp");
  EXPECT_EQ(first.initialDir, "/opt/pelorin/samplepicture");
  EXPECT_EQ(first.fileName, "");
  // The second request still carries an empty name because the cancelled first run left FileName
  // alone. The third offers the name chosen in the second, and its folder /tmp comes from that
  // name instead of from InitialDir.
  EXPECT_EQ(TestUi().fileRequests[1].fileName, "");
  EXPECT_EQ(TestUi().fileRequests[2].fileName, "/tmp/一.bmp");
  EXPECT_EQ(TestUi().fileRequests[2].initialDir, "/tmp");
}

// A name with a folder opens in that folder; the start folder serves a name without one.
TEST(FileDialogs, ANameWithAFolderOpensInItsFolder) {
  struct Case {
    std::string fileName, folder;
  };
  // An empty name and a bare a.jpg fall back to InitialDir. A file directly under the root gives
  // "/", not an empty folder, and a relative folder such as pics is passed on as it is.
  for (const Case& c : {Case{"", "/opt/pelorin/samplepicture"}, Case{"a.jpg", "/opt/pelorin/samplepicture"},
                        Case{"/home/u/图片/a.jpg", "/home/u/图片"}, Case{"/a.jpg", "/"},
                        Case{"pics/a.jpg", "pics"}}) {
    ResetUi();
    TOpenPictureDialog dialog;
    dialog.InitialDir = "/opt/pelorin/samplepicture";
    dialog.FileName = c.fileName;
    // A cancelled run is enough: the request is recorded before the answer counts, and FileName
    // keeps the value under test.
    TestUi().fileAnswers = {std::nullopt};
    EXPECT_FALSE(dialog.Execute());
    ASSERT_EQ(TestUi().fileRequests.size(), 1u);
    EXPECT_EQ(TestUi().fileRequests[0].initialDir, c.folder) << c.fileName;
    EXPECT_EQ(TestUi().fileRequests[0].fileName, c.fileName);
    EXPECT_EQ(dialog.InitialDir, "/opt/pelorin/samplepicture");  // the component's own stays
  }
}

TEST(FileDialogs, SaveDialogsAskForASaveRunWithTheirDefaultExtension) {
  ResetUi();
  TSavePictureDialog pictures;
  pictures.Filter = u"BMP文件(*.bmp)|*.bmp|JPEG文件(*.jpg)|*.jpg";
  pictures.DefaultExt = u"bmp";
  TSaveDialog plain;
  TOpenDialog open;
  // The first answer goes to the picture dialog, the two cancels to the plain save and open
  // dialogs. A request's kind therefore depends on the dialog's type, not on how the run ends.
  TestUi().fileAnswers = {std::string("/tmp/a.bmp"), std::nullopt, std::nullopt};
  EXPECT_TRUE(pictures.Execute());
  EXPECT_FALSE(plain.Execute());
  EXPECT_FALSE(open.Execute());
  ASSERT_EQ(TestUi().fileRequests.size(), 3u);
  EXPECT_EQ(TestUi().fileRequests[0].kind, TFileDialogKind::Save);
  EXPECT_EQ(TestUi().fileRequests[0].defaultExt, u"bmp");
  EXPECT_EQ(TestUi().fileRequests[1].kind, TFileDialogKind::Save);
  EXPECT_EQ(TestUi().fileRequests[2].kind, TFileDialogKind::Open);
}

TEST(ColorDialog, OpensOnThePresentRgbAndChangesOnlyOnOk) {
  ResetUi();
  TColorDialog dialog;
  // A system colour is a symbolic value, not an RGB one. The dialog is asked to open on its
  // ColorToRGB value, while the component keeps the symbol itself until an OK replaces it.
  dialog.Color = clBackground;
  TestUi().colorAnswers = {std::nullopt, 0x00336699u};
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.Color, clBackground);
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Color, 0x00336699u);
  ASSERT_EQ(TestUi().colorRequests.size(), 2u);
  EXPECT_EQ(TestUi().colorRequests[0], ColorToRGB(clBackground));
  EXPECT_FALSE(IsSystemColor(TestUi().colorRequests[0]));
}

TEST(QtNameFilters, PairsBecomeQtFilters) {
  struct Case {
    WideString filter;
    QStringList want;
  };
  // The filter text is read as description|pattern pairs. A description is kept whole, even when
  // it already names its pattern, and the pattern follows in brackets with semicolons turned into
  // spaces: *.jpg;*.jpeg;*.bmp becomes (*.jpg *.jpeg *.bmp). A description without a pattern
  // yields no filter.
  for (const Case& c : {
           Case{u"XML文件|*.xml", {QString::fromUtf8("XML文件 (*.xml)")}},
           Case{u"BMP文件(*.bmp)|*.bmp|JPEG文件(*.jpg)|*.jpg",
                {QString::fromUtf8("BMP文件(*.bmp) (*.bmp)"), QString::fromUtf8("JPEG文件(*.jpg) (*.jpg)")}},
           Case{u"All (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|Bitmaps (*.bmp)|*.bmp",
                {QStringLiteral("All (*.jpg;*.jpeg;*.bmp) (*.jpg *.jpeg *.bmp)"), QStringLiteral("Bitmaps (*.bmp) (*.bmp)")}},
           Case{u"", {}},
           Case{u"Lonely description", {}},
       }) {
    EXPECT_EQ(QtNameFilters(c.filter), c.want) << gbk::Utf16ToUtf8(c.filter);
  }
}

}  // namespace
