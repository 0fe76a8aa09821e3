// The Qt user interface on real dialogs, answered from the event loop while they run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <functional>

#include "platform/controls/Dialogs.h"
#include "platform/controls/Form.h"
#include "platform/controls/QtText.h"
#include "platform/controls/QtUserInterface.h"
#include "tests/support/TestApp.h"

namespace {

// Runs `answer` on the dialog that is running modally once the event loop turns.
template <class Dialog>
void WhenShown(std::function<void(Dialog&)> answer) {
  // The dialog call blocks its caller, so the answer must be queued before it; the zero timer then
  // fires inside the dialog's own event loop. The function is captured by copy because the
  // parameter is gone by that time.
  QTimer::singleShot(0, [answer] {
    auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    answer(*d);
  });
}

TEST(QtUserInterface, MessageBoxesHaveTheTitleOneOkButtonAndTheirIcon) {
  QtUserInterface ui;
  for (TMessageKind kind : {TMessageKind::Plain, TMessageKind::Error}) {
    QString title, text;
    // Starts as an icon that neither kind expects, so an answer that never ran cannot pass for a
    // right one.
    QMessageBox::Icon icon = QMessageBox::Information;
    int buttons = 0;
    QPoint centre, screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Capturing locals by reference works because MessageBox returns only after the box is closed.
    // Everything is read before the click on OK, which ends the box.
    WhenShown<QMessageBox>([&](QMessageBox& box) {
      title = box.windowTitle();
      text = box.text();
      icon = box.icon();
      buttons = static_cast<int>(box.buttons().size());
      centre = box.frameGeometry().center();
      box.button(QMessageBox::Ok)->click();
    });
    ui.MessageBox(u"长宽高度必须为整数", kind);
    EXPECT_EQ(title, qtext::FromWide(Application->Title));
    EXPECT_EQ(text, QString::fromUtf8("长宽高度必须为整数"));
    EXPECT_EQ(icon, kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon);
    EXPECT_EQ(buttons, 1);
    // A few pixels are allowed, since halving odd sizes can shift the centre.
    EXPECT_LE((centre - screenCentre).manhattanLength(), 4);
  }
}

TEST(QtUserInterface, OpenDialogsTakeNamesOfFilesThatDoNotExist) {
  QTemporaryDir dir;
  QtUserInterface ui;
  TFileDialogRequest request;
  request.kind = TFileDialogKind::Open;
  request.title = u"选择前景图片";
  request.filter = u"XML文件|*.xml|All|*.*";
  request.initialDir = dir.path().toStdString();
  // The folder of this name differs from initialDir. The dialog must open in initialDir and offer
  // just the last part, last.xml.
  request.fileName = "/elsewhere/last.xml";
  QString startDir, offered, filter, title;
  QStringList filters;
  bool native = true;
  WhenShown<QFileDialog>([&](QFileDialog& d) {
    startDir = d.directory().absolutePath();
    filters = d.nameFilters();
    filter = d.selectedNameFilter();
    title = d.windowTitle();
    native = !d.testOption(QFileDialog::DontUseNativeDialog);
    // value(0) gives an empty string when nothing is selected, where indexing an empty list would
    // be an error.
    offered = d.selectedFiles().value(0);
    d.selectFile(QStringLiteral("missing.xml"));
    static_cast<QDialog&>(d).accept();  // QFileDialog hides its override
  });
  auto chosen = ui.FileDialog(request);
  ASSERT_TRUE(chosen.has_value());
  // The file was never created, so an open dialog has to hand back a name without requiring that
  // it exists.
  EXPECT_EQ(*chosen, QDir(dir.path()).filePath(QStringLiteral("missing.xml")).toStdString());
  EXPECT_FALSE(native);
  EXPECT_EQ(startDir, QDir(dir.path()).absolutePath());
  EXPECT_EQ(QFileInfo(offered).fileName(), QStringLiteral("last.xml"));
  // The request's description|pattern pairs become Qt's form, with the pattern in brackets after
  // the description.
  EXPECT_EQ(filters, (QStringList{QString::fromUtf8("XML文件 (*.xml)"), QStringLiteral("All (*.*)")}));
  EXPECT_EQ(filter, QString::fromUtf8("XML文件"));  // the first pair, shown by its description only
  EXPECT_EQ(title, QString::fromUtf8("选择前景图片"));
}

// A file chosen outside the start folder, offered again and confirmed at once, is the same file,
// for opening and for saving.
TEST(QtUserInterface, ConfirmingAtOnceGivesTheFileChosenLast) {
  QTemporaryDir dir;
  const QString start = QDir(dir.path()).filePath(QStringLiteral("samplepicture"));
  const QString other = QDir(dir.path()).filePath(QString::fromUtf8("诗集"));
  ASSERT_TRUE(QDir().mkpath(start) && QDir().mkpath(other));
  const std::string last = QDir(other).filePath(QStringLiteral("poem.xml")).toStdString();
  std::ofstream(last) << "<allpoem/>";
  // A file of the same name also lies in the start folder. A dialog that kept only the name and
  // opened there would return this one, and the comparison with last would catch it.
  std::ofstream(QDir(start).filePath(QStringLiteral("poem.xml")).toStdString()) << "<allpoem/>";
  QtUserInterface ui;
  for (TFileDialogKind kind : {TFileDialogKind::Open, TFileDialogKind::Save}) {
    // The component builds the request (answered here by the recording interface)...
    TestUi().fileRequests.clear();
    // With no value as the answer, Execute sees a cancelled dialog; the test needs only the
    // request it recorded.
    TestUi().fileAnswers = {std::nullopt};
    TOpenDialog component;
    TSaveDialog saving;
    TOpenDialog& dialog = kind == TFileDialogKind::Open ? component : saving;
    dialog.Filter = u"XML文件|*.xml";
    dialog.InitialDir = start.toStdString();
    dialog.FileName = last;
    dialog.Execute();
    ASSERT_EQ(TestUi().fileRequests.size(), 1u);
    // ... and the real dialog, confirmed as it opens, gives that file back.
    QString opened;
    WhenShown<QFileDialog>([&](QFileDialog& d) {
      opened = d.directory().absolutePath();
      // Nothing is selected first, so the result rests on what the dialog offered by itself.
      // Calling accept by name goes through Qt's slot lookup, as the method is not public in
      // QFileDialog.
      QMetaObject::invokeMethod(&d, "accept");
    });
    auto chosen = ui.FileDialog(TestUi().fileRequests[0]);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, last);
    // The folder of the last file wins over InitialDir, which still points to samplepicture.
    EXPECT_EQ(opened, QDir(other).absolutePath());
  }
}

TEST(QtUserInterface, SaveDialogsAddTheDefaultExtensionAndNeverAskBeforeReplacing) {
  QTemporaryDir dir;
  std::ofstream(QDir(dir.path()).filePath(QStringLiteral("old.bmp")).toStdString()) << "x";
  QtUserInterface ui;
  TFileDialogRequest request;
  request.kind = TFileDialogKind::Save;
  request.filter = u"BMP文件(*.bmp)|*.bmp|JPEG文件(*.jpg)|*.jpg";
  // The extension is added only to a name that lacks one: new becomes new.bmp, while old.bmp stays
  // as typed. As old.bmp already exists, a question about replacing it would show up in the second
  // round.
  request.defaultExt = u"bmp";
  request.initialDir = dir.path().toStdString();
  for (const char* typed : {"new", "old.bmp"}) {
    WhenShown<QFileDialog>([typed](QFileDialog& d) {
      d.selectFile(QString::fromUtf8(typed));
      static_cast<QDialog&>(d).accept();  // QFileDialog hides its override
    });
    auto chosen = ui.FileDialog(request);
    ASSERT_TRUE(chosen.has_value()) << typed;
    EXPECT_EQ(QFileInfo(QString::fromStdString(*chosen)).fileName(),
              std::string(typed) == "new" ? QStringLiteral("new.bmp") : QStringLiteral("old.bmp"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // no question was left open
  }
}

TEST(QtUserInterface, ACancelledFileDialogGivesNothing) {
  QtUserInterface ui;
  WhenShown<QFileDialog>([](QFileDialog& d) { d.reject(); });
  // Even a request with nothing filled in opens a dialog, and rejecting it gives an empty optional
  // rather than an empty name.
  EXPECT_FALSE(ui.FileDialog(TFileDialogRequest{}).has_value());
}

TEST(QtUserInterface, TheColourDialogOpensOnTheColourAndGivesBgr) {
  QtUserInterface ui;
  QColor opened;
  WhenShown<QColorDialog>([&](QColorDialog& d) {
    opened = d.currentColor();
    d.setCurrentColor(QColor(0x11, 0x22, 0x33));
    static_cast<QDialog&>(d).accept();  // QFileDialog hides its override
  });
  // Colours travel as 0x00BBGGRR, with red in the lowest byte. 0x00336699 therefore opens as red
  // 0x99, green 0x66, blue 0x33, and the chosen 0x11, 0x22, 0x33 comes back as 0x00332211.
  auto chosen = ui.ColorDialog(0x00336699u);
  EXPECT_EQ(opened, QColor(0x99, 0x66, 0x33));
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, 0x00332211u);
  WhenShown<QColorDialog>([](QColorDialog& d) { d.reject(); });
  // Cancelling must differ from choosing black, whose value is 0, so the result is an empty
  // optional and not a colour.
  EXPECT_FALSE(ui.ColorDialog(0).has_value());
}

TEST(QtUserInterface, ShowModalRunsTheFormsModalLoop) {
  QtUserInterface ui;
  TForm form;
  form.SetBounds(0, 0, 100, 100);
  // Queued beforehand because ShowModal does not return until a result is set. The timer fires
  // inside the modal loop, and setting the result there ends the loop and hides the form.
  QTimer::singleShot(0, [&] { form.SetModalResult(mrOk); });
  EXPECT_EQ(ui.ShowModal(form), mrOk);
  EXPECT_FALSE(form.Visible());
}

}  // namespace
