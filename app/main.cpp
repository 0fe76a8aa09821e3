// The program's main block: the application object and its title, the four forms in their
// order, and the message loop until the main window has closed.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <memory>

#include "app/Mainwin.h"
#include "dialogs/AboutKivo.h"
#include "dialogs/SearchInput.h"
#include "dialogs/sizewin.h"
#include "platform/controls/QtUserInterface.h"
#include "platform/system/Application.h"

namespace {

// Sets up the Qt and TApplication objects, builds the forms and runs the event loop. The folder,
// screen and user interface are set before the first form is built, because constructing TPreWin
// already scales its layout to the screen, reads the settings and loads the collection from that
// folder.
TScreenMetrics PrimaryScreen() {
  TScreenMetrics m;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    m.Width = screen->geometry().width();
    m.Height = screen->geometry().height();
    // Adding 0.5 before the cast rounds to the nearest whole number: 95.6 becomes 96, not 95.
    m.PixelsPerInch = static_cast<int>(screen->logicalDotsPerInch() + 0.5);
    m.Depth = screen->depth();
    m.DevicePixelRatio = screen->devicePixelRatio();
  }
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  Q_INIT_RESOURCE(resources);
  QApplication qapp(argc, argv);
  TApplication app;
  app.Title = u"Pelorin";
  QApplication::setApplicationName("Pelorin");
  app.SetExeDir(QCoreApplication::applicationDirPath().toStdString());
  app.SetScreen(PrimaryScreen());
  app.SetUI(std::make_unique<QtUserInterface>());

  auto launcher = std::make_unique<TProcessLauncher>();
  // The reference is taken before the pointer is moved into the main window, which then owns the
  // launcher. The about box is declared after preWin and so destroyed before it, while the
  // launcher still exists.
  IShellLauncher& shell = *launcher;
  auto preWin = std::make_unique<TPreWin>(std::move(launcher));
  auto sizeInputForm = std::make_unique<TSizeInputForm>();
  auto searchForm = std::make_unique<TSearchForm>();
  auto aboutBox = std::make_unique<TAboutBox>(shell);

  preWin->Show();
  return qapp.exec();
}
