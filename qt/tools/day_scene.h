// The day the manual's chart picture and the GUI tests' day-chart screenshot show: every kind of
// row, typed into the window as a user types it.
#pragma once

#include <QLineEdit>
#include <QTest>

#include "app/main_form.h"
#include "intervals/interval_panel.h"
#include "qt/views.h"

namespace tc::gui {

inline void typeInto(const Control& entry, const QString& text) {
  auto* edit = dynamic_cast<QLineEdit*>(widgetOf(entry));
  if (!edit) return;
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

inline void typeEveryKindOfDay(TClassMainForm_2577B50& form) {
  const auto times = [&](int k, const QString& onH, const QString& onM, const QString& offH,
                         const QString& offM) {
    IntervalPanel& p = form.interval(k);
    typeInto(p.onHours(), onH);
    typeInto(p.onMinutes(), onM);
    typeInto(p.offHours(), offH);
    typeInto(p.offMinutes(), offM);
  };
  const auto tickPulse = [&](int k) {
    QTest::mouseClick(widgetOf(form.interval(k).pulseBox()), Qt::LeftButton, {}, QPoint(5, 5));
  };
  times(1, "8", "0", "20", "30");
  times(2, "22", "0", "6", "0");
  times(3, "6", "15", "0", "0");
  tickPulse(3);
  typeInto(form.interval(3).pulse(), "10");
  times(4, "23", "0", "23", "0");
  times(5, "7", "10", "9", "20");
  times(6, "23", "59", "0", "0");
  tickPulse(6);
  typeInto(form.interval(6).pulse(), "255");
  times(7, "12", "0", "18", "45");
  tickPulse(8);
}

// The current time of day the picture marks: 15:40.
inline constexpr int kDaySceneNow = 15 * 3600 + 40 * 60;

}  // namespace tc::gui
