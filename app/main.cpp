// The program's main block: the application object, its title, the forms in their order and
// the message loop.
#include <QApplication>

#include "platform/system/Application.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  TApplication app;
  app.Title = u"Pelorin";
  app.SetExeDir(QCoreApplication::applicationDirPath().toStdString());
  return 0;
}
