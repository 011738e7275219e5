// Ends a window program the moment its first top-level window is on the screen (exposed), or,
// with TIMERCALC_STAY_MS set, that many milliseconds after the start, printing its resident
// memory. Lets a process timer see "start until mapped" and "memory after start".
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

inline void printResidentMemory() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) std::printf("%s\n", line.c_str());
  // The painted window's buffer grows with its area: a floor of the same size is the like for like.
  for (const QWindow* w : QGuiApplication::topLevelWindows())
    if (w->isVisible()) {
      std::printf("Window: %dx%d\n", w->width(), w->height());
      break;
    }
  std::fflush(stdout);
}

class MappedProbe : public QObject {
 public:
  MappedProbe() {
    if (const char* stay = std::getenv("TIMERCALC_STAY_MS")) {
      stayMs_ = std::atoi(stay);
      QTimer::singleShot(stayMs_, [] {
        printResidentMemory();
        std::_Exit(0);
      });
    }
  }
  // Expose events go to the native window (a QWindow) behind a top-level widget.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (stayMs_ < 0 && event->type() == QEvent::Expose && watched->isWindowType()) std::_Exit(0);
    return false;
  }

 private:
  int stayMs_ = -1;
};

}  // namespace bench
