// A Qt 6 Widgets hello-world window: the floor that the calculator's start is measured against.
#include <QApplication>
#include <QLabel>
#include <cstdio>
#include <cstdlib>

#include "bench/window/mapped_probe.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bench::MappedProbe probe;
  app.installEventFilter(&probe);
  QLabel label("Hello, world");
  // TIMERCALC_HELLO_SIZE=WxH: the same floor at another window's size.
  if (const char* size = std::getenv("TIMERCALC_HELLO_SIZE")) {
    int w = 0, h = 0;
    if (std::sscanf(size, "%dx%d", &w, &h) == 2) label.resize(w, h);
  }
  label.show();
  return app.exec();
}
