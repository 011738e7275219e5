#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "qt/app.h"
#include "qt/views.h"
#include "resources/bitmap.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  app.setQuitOnLastWindowClosed(false);
  QGuiApplication::setDesktopFileName(TIMERCALC_APP_ID);
  app.setWindowIcon(QIcon(QPixmap::fromImage(tc::gui::toImage(tc::iconResource()))));
  return tc::gui::runQtProgram(argc, argv);
}
