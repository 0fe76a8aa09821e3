/*
 * Sets up the application objects, then runs the tests; the application owns the recording
 * interface, and g_ui only points to it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "tests/support/TestApp.h"

namespace {
RecordingUi* g_ui = nullptr;
}

RecordingUi& TestUi() { return *g_ui; }

int main(int argc, char** argv) {
  Q_INIT_RESOURCE(resources);
  // Must precede QApplication, which chooses its platform on construction.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  TApplication app;
  auto ui = std::make_unique<RecordingUi>();
  g_ui = ui.get();
  app.SetUI(std::move(ui));
  app.SetExeDir(PELORIN_RUN_DIR);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
