// Renders the manual's pictures of the Qt window offscreen, as the GUI tests render their
// screenshots: the window at start (main-window.png) and the day chart of day_scene.h
// (day-chart.png), into the folder given.
#include <QApplication>
#include <QDir>
#include <QTest>
#include <cstdio>
#include <memory>

#include "app/main_form.h"
#include "qt/app.h"
#include "qt/day_chart_window.h"
#include "qt/ports.h"
#include "qt/tools/day_scene.h"
#include "qt/views.h"
#include "save/save_dialog.h"

namespace {

using namespace tc;

bool save(QWidget* w, const QDir& dir, const char* name) {
  if (w->grab().save(dir.filePath(name))) return true;
  std::fprintf(stderr, "manual_pictures: cannot write %s\n", qPrintable(dir.filePath(name)));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: manual_pictures FOLDER\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  gui::useTheUsersLocale();
  app.setQuitOnLastWindowClosed(false);
  gui::installFontSubstitutions();
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  if (!dir.mkpath(".")) {
    std::fprintf(stderr, "manual_pictures: cannot make %s\n", argv[1]);
    return 1;
  }

  gui::QtTimerPort timers;
  gui::QtScreenPort screen;
  ScriptedSaveDialog dialog;
  Network net{Platform{&timers, nullptr, &screen, &dialog}};
  TClassMainForm_2577B50 form{net};
  form.build();
  std::unique_ptr<QWidget> window(gui::buildViews(form.window()));
  net.makeLive();
  net.runStartup();
  // Every panel's start-up timer has ticked: the code box shows the whole text.
  if (!QTest::qWaitFor([&] { return form.codeBox().text().size() == 153; })) {
    std::fprintf(stderr, "manual_pictures: the window did not start\n");
    return 1;
  }
  if (!save(window.get(), dir, "main-window.png")) return 1;

  window->show();
  QApplication::setActiveWindow(window.get());
  if (!QTest::qWaitForWindowActive(window.get())) {
    std::fprintf(stderr, "manual_pictures: the window did not become active\n");
    return 1;
  }
  QTest::keyClick(window.get(), Qt::Key_G, Qt::ControlModifier);
  auto* chart = window->findChild<gui::DayChartWindow*>("DayChartWindow");
  if (!chart) {
    std::fprintf(stderr, "manual_pictures: Ctrl+G opened no day chart\n");
    return 1;
  }
  gui::typeEveryKindOfDay(form);
  chart->setTimeOfDay(gui::kDaySceneNow);
  chart->resize(960, 360);
  QTest::qWait(1);
  return save(chart, dir, "day-chart.png") ? 0 : 1;
}
