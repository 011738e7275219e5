// Renders the manual's pictures of the Qt window offscreen, as the GUI tests render their
// screenshots: the window at start (main-window.png) and the day chart with every kind of row
// (day-chart.png), into the folder given.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <memory>

#include "app/main_form.h"
#include "intervals/interval_panel.h"
#include "qt/app.h"
#include "qt/day_chart_window.h"
#include "qt/ports.h"
#include "qt/views.h"
#include "save/save_dialog.h"

namespace {

using namespace tc;

constexpr int H = 3600;

void typeIn(const Control& entry, const QString& text) {
  auto* edit = dynamic_cast<QLineEdit*>(gui::widgetOf(entry));
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

void typeTimes(TClassMainForm_2577B50& form, int k, const QString& onH, const QString& onM,
               const QString& offH, const QString& offM) {
  IntervalPanel& p = form.interval(k);
  typeIn(p.onHours(), onH);
  typeIn(p.onMinutes(), onM);
  typeIn(p.offHours(), offH);
  typeIn(p.offMinutes(), offM);
}

void tickPulse(TClassMainForm_2577B50& form, int k) {
  QTest::mouseClick(gui::widgetOf(form.interval(k).pulseBox()), Qt::LeftButton, {}, QPoint(5, 5));
}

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
  typeTimes(form, 1, "8", "0", "20", "30");
  typeTimes(form, 2, "22", "0", "6", "0");
  typeTimes(form, 3, "6", "15", "0", "0");
  tickPulse(form, 3);
  typeIn(form.interval(3).pulse(), "10");
  typeTimes(form, 4, "23", "0", "23", "0");
  typeTimes(form, 5, "7", "10", "9", "20");
  typeTimes(form, 6, "23", "59", "0", "0");
  tickPulse(form, 6);
  typeIn(form.interval(6).pulse(), "255");
  typeTimes(form, 7, "12", "0", "18", "45");
  tickPulse(form, 8);
  chart->setTimeOfDay(15 * H + 40 * 60);
  chart->resize(960, 360);
  QTest::qWait(1);
  return save(chart, dir, "day-chart.png") ? 0 : 1;
}
