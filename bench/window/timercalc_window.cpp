// The calculator's window program as qt/main.cpp starts it, ended by the probe once mapped.
#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "bench/window/mapped_probe.h"
#include "qt/app.h"
#include "qt/views.h"
#include "resources/bitmap.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bench::MappedProbe probe;
  app.installEventFilter(&probe);
  app.setQuitOnLastWindowClosed(false);
  app.setWindowIcon(QIcon(QPixmap::fromImage(tc::gui::toImage(tc::iconResource()))));
  return tc::gui::runQtProgram(argc, argv);
}
