// A Qt 6 Widgets hello-world window: the floor that the calculator's start is measured against.
#include <QApplication>
#include <QLabel>

#include "bench/window/mapped_probe.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bench::MappedProbe probe;
  app.installEventFilter(&probe);
  QLabel label("Hello, world");
  label.show();
  return app.exec();
}
