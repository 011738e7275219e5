// The window "Суточный график": opened by Ctrl+G and the context menu, not modal, resizable,
// closed by Esc, and redrawn from the records after every change typed into the main window.
#include "qt/day_chart_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "intervals/day_chart.h"
#include "intervals/interval_panel.h"
#include "main_window_fixture.h"
#include "qt/tools/day_scene.h"

namespace tc {
namespace {

constexpr int H = 3600;

struct DayChartWindowTest : MainWindowTest {
  template <class W>
  W* viewOf(const Control& c) {
    return dynamic_cast<W*>(gui::widgetOf(c));
  }
  void typeIn(const Control& entry, const QString& text) {
    auto* edit = viewOf<QLineEdit>(entry);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  void typeTimes(int k, const QString& onH, const QString& onM, const QString& offH,
                 const QString& offM) {
    IntervalPanel& p = form.interval(k);
    typeIn(p.onHours(), onH);
    typeIn(p.onMinutes(), onM);
    typeIn(p.offHours(), offH);
    typeIn(p.offMinutes(), offM);
  }
  gui::DayChartWindow* openChart() {
    // the panels' start-up timers have run: the code text is complete
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.codeBox().text().size() == 153; }));
    window->show();
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_G, Qt::ControlModifier);
    auto* chart = window->findChild<gui::DayChartWindow*>("DayChartWindow");
    EXPECT_NE(chart, nullptr);
    return chart;
  }
};

// The colour the chart shows at a second of the day in the middle of row `row` (0 to 7).
QRgb at(gui::DayChartWindow* chart, int second, int row) {
  const QImage shot = chart->grab().toImage();
  const DayChartLayout g = chart->list().layout;
  return shot.pixel(g.xOf(second) + 1, (g.barTop(row) + g.barBottom(row)) / 2);
}

TEST_F(DayChartWindowTest, CtrlGOpensASeparateResizableWindowThatEscCloses) {
  gui::DayChartWindow* chart = openChart();
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->isVisible());
  EXPECT_TRUE(chart->isWindow());
  EXPECT_FALSE(chart->isModal());
  EXPECT_EQ(chart->windowTitle(), QString("Суточный график"));
  EXPECT_LT(chart->minimumWidth(), chart->maximumWidth());
  EXPECT_LT(chart->minimumHeight(), chart->maximumHeight());
  // the main window goes on taking typing while the chart is open
  typeTimes(1, "8", "0", "20", "30");
  EXPECT_EQ(form.interval(1).offMinutes().text(), "30");

  QTest::keyClick(chart, Qt::Key_Escape);
  EXPECT_FALSE(chart->isVisible());
  // asked for again: the same window, shown again
  QTest::keyClick(window.get(), Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(window->findChild<gui::DayChartWindow*>("DayChartWindow"), chart);
  EXPECT_TRUE(chart->isVisible());
}

TEST_F(DayChartWindowTest, FollowsTypingAndAnySize) {
  gui::DayChartWindow* chart = openChart();
  ASSERT_NE(chart, nullptr);
  chart->setTimeOfDay(std::nullopt);
  chart->setTimeOfDay(12 * H + 5);  // fixed, away from every point looked at
  const QRgb red = kChartOn & 0xFFFFFF, blue = kChartOff & 0xFFFFFF, green = kChartPulse & 0xFFFFFF,
             white = kChartPlot & 0xFFFFFF;
  auto rgb = [](QRgb c) { return c & 0xFFFFFF; };

  // at start every interval switches off at 00:00
  EXPECT_EQ(rgb(at(chart, 0, 0)), blue);
  EXPECT_EQ(rgb(at(chart, 9 * H, 0)), white);

  typeTimes(1, "8", "0", "20", "30");
  EXPECT_EQ(rgb(at(chart, 9 * H, 0)), red);
  EXPECT_EQ(rgb(at(chart, 21 * H, 0)), white);
  typeIn(form.interval(1).offHours(), "7");  // now 08:00-07:30, across midnight
  EXPECT_EQ(rgb(at(chart, 9 * H, 0)), red);
  EXPECT_EQ(rgb(at(chart, 21 * H, 0)), red);
  EXPECT_EQ(rgb(at(chart, 7 * H + 2700, 0)), white);

  // a pulse: ticking the box, then its length
  IntervalPanel& three = form.interval(3);
  typeTimes(3, "6", "15", "0", "0");
  QTest::mouseClick(viewOf<QCheckBox>(three.pulseBox()), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(three.pulseBox().checked());
  EXPECT_NE(rgb(at(chart, 6 * H + 900, 2)), green);  // box ticked, length 0: nothing
  typeIn(three.pulse(), "10");
  EXPECT_EQ(rgb(at(chart, 6 * H + 900, 2)), green);

  // another size, drawn anew
  chart->resize(500, 220);
  QTest::qWait(1);
  EXPECT_EQ(chart->grab().size(), QSize(500, 220));
  EXPECT_EQ(rgb(at(chart, 9 * H, 0)), red);
  EXPECT_EQ(rgb(at(chart, 6 * H + 900, 2)), green);
}

TEST_F(DayChartWindowTest, RowsEndInWordsTheLegendIsTextAndARowTellsItsTimes) {
  gui::DayChartWindow* chart = openChart();
  ASSERT_NE(chart, nullptr);
  typeTimes(1, "8", "0", "20", "30");
  const DayChartList list = chart->list();
  const std::vector<std::string> meanings = list.textsOf(DayChartRole::Meaning);
  const std::vector<std::string> legend = list.textsOf(DayChartRole::Legend);
  ASSERT_EQ(meanings.size(), 8u);
  EXPECT_EQ(meanings[0], "08:00–20:30");
  EXPECT_EQ(meanings[1], "выкл. в 00:00");
  EXPECT_EQ(legend, (std::vector<std::string>{"включено", "импульс", "выключение"}));
  // set in the window's font: the widest words fit right of the day
  const QFontMetrics metrics(chart->font());
  EXPECT_EQ(list.layout.textSize, metrics.height());
  EXPECT_LE(list.layout.plotLeft + list.layout.plotWidth +
                metrics.horizontalAdvance(QString("импульс 255 с в 23:59")),
            chart->width());
  EXPECT_TRUE(chart->accessibleDescription().startsWith("Интервал 1: 08:00–20:30\n"))
      << chart->accessibleDescription().toStdString();

  // hovering row 1 shows its times
  const QPoint point(list.layout.xOf(12 * H), (list.layout.rowTop(0) + list.layout.rowTop(1)) / 2);
  QHelpEvent help(QEvent::ToolTip, point, chart->mapToGlobal(point));
  QApplication::sendEvent(chart, &help);
  EXPECT_EQ(QToolTip::text(), "Интервал 1: 08:00–20:30");
  QToolTip::hideText();
}

TEST_F(DayChartWindowTest, OpensClearOfTheMainWindowOnItsScreen) {
  window->move(40, 30);
  gui::DayChartWindow* chart = openChart();
  ASSERT_NE(chart, nullptr);
  const QRect main = window->frameGeometry(), placed = chart->frameGeometry();
  const QRect screen = window->screen()->availableGeometry();
  EXPECT_FALSE(main.intersects(placed))
      << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
  EXPECT_TRUE(screen.contains(placed))
      << screen.x() << "," << screen.y() << " " << screen.width() << "x" << screen.height() << " "
      << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height() << " "
      << main.x() << "," << main.y() << " " << main.width() << "x" << main.height();
  EXPECT_GE(placed.width(), chart->minimumWidth());
  // closed, moved over the window and opened again: beside it once more
  QTest::keyClick(chart, Qt::Key_Escape);
  chart->move(main.topLeft());
  QTest::keyClick(window.get(), Qt::Key_G, Qt::ControlModifier);
  EXPECT_FALSE(window->frameGeometry().intersects(chart->frameGeometry()));
}

TEST_F(DayChartWindowTest, TheContextMenuOpensItToo) {
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QStringList items;
  QTimer::singleShot(50, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions()) items << a->text() + "\t" + a->shortcut().toString();
    menu->setActiveAction(menu->actions().last());
    QTest::keyClick(menu, Qt::Key_Return);
  });
  QWidget* label = viewOf<QLabel>(form.codeLabel());
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(label, &click);
  EXPECT_EQ(items, QStringList{"Суточный график…\tCtrl+G"});  // no open or write commands here
  auto* chart = window->findChild<gui::DayChartWindow*>("DayChartWindow");
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->isVisible());
}

// Shorter than its rows need, the window keeps every text apart and the legend, and scrolls.
TEST_F(DayChartWindowTest, TooShortItScrollsRatherThanSqueezing) {
  gui::DayChartWindow* chart = openChart();
  ASSERT_NE(chart, nullptr);
  gui::typeEveryKindOfDay(form);
  const DayChartSize least = chart->chartMinimum();
  chart->resize(chart->minimumWidth(), least.height / 2);
  QTest::qWait(1);
  ASSERT_LT(chart->height(), least.height);
  EXPECT_GE(chart->minimumWidth(), least.width);

  const DayChartList list = chart->list();
  EXPECT_EQ(list.layout.height, least.height);
  EXPECT_EQ(list.textsOf(DayChartRole::Legend),
            (std::vector<std::string>{"включено", "импульс", "выключение"}));
  const QFontMetrics metrics(chart->font());
  std::vector<QRect> ink;
  for (const DayChartText& t : list.texts) {
    const int align = t.align == DayChartAlign::Start    ? Qt::AlignLeft
                      : t.align == DayChartAlign::Middle ? Qt::AlignHCenter
                                                         : Qt::AlignRight;
    const QRect r = metrics.boundingRect(QRect(t.x, t.y, t.w, t.h), align | Qt::AlignVCenter,
                                         QString::fromStdString(t.text));
    for (const QRect& other : ink)
      EXPECT_FALSE(r.intersects(other))
          << t.text << " " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height()
          << " / " << other.x() << "," << other.y() << " " << other.width() << "x"
          << other.height();
    EXPECT_LE(r.right(), list.layout.width) << t.text;
    ink.push_back(r);
  }

  const QScrollBar& bar = chart->scrollBar();
  EXPECT_TRUE(bar.isVisible());
  EXPECT_EQ(bar.maximum(), least.height - chart->height());
  // scrolled to the end, the legend is in sight and a row's tip still answers where it is drawn
  QTest::keyClick(chart, Qt::Key_End);
  EXPECT_EQ(bar.value(), bar.maximum());
  QDir().mkpath(TIMERCALC_SCREENSHOTS);
  EXPECT_TRUE(chart->grab().save(QString(TIMERCALC_SCREENSHOTS) + "/day-chart-short.png"));
  const QRgb red = kChartOn & 0xFFFFFF;
  const QImage shot = chart->grab().toImage();
  const DayChartLayout g = list.layout;
  const int swatchY = g.legendTop + g.textSize - bar.value();
  EXPECT_EQ(shot.pixel(g.plotLeft + 2, swatchY) & 0xFFFFFF, red);

  // tall enough again: no scroll bar, the chart at the window's size
  chart->resize(chart->width(), least.height + 40);
  QTest::qWait(1);
  EXPECT_FALSE(bar.isVisible());
  EXPECT_EQ(chart->list().layout.height, least.height + 40);
}

// For a person to look at: the day the manual's picture shows.
TEST_F(DayChartWindowTest, Screenshot) {
  gui::DayChartWindow* chart = openChart();
  ASSERT_NE(chart, nullptr);
  gui::typeEveryKindOfDay(form);
  chart->setTimeOfDay(gui::kDaySceneNow);
  chart->resize(960, 360);
  QTest::qWait(1);
  QDir().mkpath(TIMERCALC_SCREENSHOTS);
  ASSERT_TRUE(chart->grab().save(QString(TIMERCALC_SCREENSHOTS) + "/day-chart.png"));
}

}  // namespace
}  // namespace tc
