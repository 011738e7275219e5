#include <QGuiApplication>

#include "qt/app.h"

int main(int argc, char** argv) {
  // Before the application exists, so a desktop can match the window to its menu entry and icon.
  QGuiApplication::setDesktopFileName(TIMERCALC_APP_ID);
  return tc::gui::programMain(argc, argv);
}
