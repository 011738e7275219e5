// GUI tests run offscreen unless a platform is named, with one QApplication for all of them.
#include <gtest/gtest.h>

#include <QApplication>

#include "qt/app.h"
#include "qt/views.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // listing needs no display
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  tc::gui::useTheUsersLocale();  // as the program does
  app.setQuitOnLastWindowClosed(false);
  tc::gui::installFontSubstitutions();
  return RUN_ALL_TESTS();
}
