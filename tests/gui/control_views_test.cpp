// The views of every control kind, on a small tree of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmapCache>
#include <QTest>
#include <memory>
#include <vector>

#include "elements/controls.h"
#include "qt/app.h"
#include "qt/views.h"
#include "resources/bitmap.h"
#include "tests/support/sink.h"

namespace tc {
namespace {

// Members are destroyed in reverse order: the views in top go first, then the controls, and the
// network they all refer to last. Keep net first and top last when adding members.
struct ControlViewsTest : ::testing::Test {
  Network net{Platform{}};
  THIMainForm window{net, 300, 200, "views", "ICON0", FontSpec{}};
  THIGroupBox group{
      net, &window, {10, 10, 200, 150}, "Интервал 1", FontSpec{"Arial", 9, false, 204}};
  THIEditNumber minutes{net,
                        &group,
                        {13, 20, 50, 20},
                        FontSpec{"Arial", 9, false, 204},
                        2,
                        THIEditNumber::Syntax::Digits};
  THICheckBox pulse{net, &group, {13, 50, 80, 17}, "Импульс", FontSpec{"Arial", 9, false, 204}};
  THILabel colon{net,           &group, {100, 20, 10, 23}, ":", FontSpec{"Arial", 12, true, 204},
                 Align::Center, false};
  THIImage mode{net, &group, {13, 80, 80, 40}, "BITMAP0"};
  Sink accepted{net};
  Sink clicked{net};
  std::unique_ptr<QWidget> top;

  void SetUp() override {
    // The names are what findWidget later looks the views up by.
    minutes.setName("Minutes");
    pulse.setName("Pulse");
    link(minutes.out(0), accepted.in(0));
    link(pulse.out(0), clicked.in(0));
    // The views are built before the network goes live, so they are already attached when start-up
    // values arrive.
    top.reset(gui::buildViews(window));
    net.makeLive();
    net.runStartup();
  }
  // Null when no view has that name or it is not a line edit, so tests assert it before use.
  QLineEdit* entry() { return qobject_cast<QLineEdit*>(gui::findWidget(window, "Minutes")); }
};

TEST_F(ControlViewsTest, TreeOfViewsFollowsTheModels) {
  EXPECT_TRUE(top->isVisible());
  auto* box = qobject_cast<QGroupBox*>(gui::widgetOf(group));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->parentWidget(), top.get());
  EXPECT_EQ(box->title(), QString("Интервал 1"));
  EXPECT_EQ(box->geometry(), QRect(10, 10, 200, 150));

  auto* label = qobject_cast<QLabel*>(gui::widgetOf(colon));
  ASSERT_NE(label, nullptr);
  // A view's parent follows its model's parent, so the label sits in the group box and its
  // geometry is relative to that box, not to the window.
  EXPECT_EQ(label->parentWidget(), box);
  EXPECT_EQ(label->geometry(), QRect(100, 20, 10, 23));
  EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
  EXPECT_TRUE(label->font().bold());

  auto* picture = qobject_cast<QLabel*>(gui::widgetOf(mode));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->geometry(), QRect(13, 80, 80, 40));
  mode.in(0).run(int32_t(0));
  // isHidden looks at the picture's own flag, whatever the state of the windows around it.
  EXPECT_TRUE(picture->isHidden());
  mode.in(0).run(int32_t(1));
  EXPECT_FALSE(picture->isHidden());

  ASSERT_NE(entry(), nullptr);
  EXPECT_EQ(entry()->maxLength(), 2);
  // The mask leaves out the vertical alignment bits, which would otherwise make the comparison
  // fail.
  EXPECT_EQ(entry()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  minutes.in(1).run(int32_t(0));
  EXPECT_FALSE(entry()->isEnabled());
  minutes.in(1).run(int32_t(1));
  EXPECT_TRUE(entry()->isEnabled());
}

TEST_F(ControlViewsTest, TypingGoesThroughTheNumericEntry) {
  QLineEdit* e = entry();
  ASSERT_NE(e, nullptr);
  e->setFocus();
  e->selectAll();
  QTest::keyClicks(e, "4");
  // Left puts the caret before the 4, yet after the refused x it stands at 1, behind the 4. The 2
  // typed next therefore makes 42, not 24.
  QTest::keyClick(e, Qt::Key_Left);
  QTest::keyClicks(e, "x");  // undone, the caret put back
  EXPECT_EQ(e->text(), QString("4"));
  EXPECT_EQ(minutes.text(), "4");
  EXPECT_EQ(e->cursorPosition(), 1);
  QTest::keyClicks(e, "2");
  EXPECT_EQ(e->text(), QString("42"));
  QTest::keyClicks(e, "9");  // the length limit refuses it
  EXPECT_EQ(e->text(), QString("42"));

  // The first Backspace leaves 4; the second empties the entry, which then puts in a selected 0 so
  // that the next digit replaces it rather than following it.
  QTest::keyClick(e, Qt::Key_Backspace);
  QTest::keyClick(e, Qt::Key_Backspace);
  EXPECT_EQ(e->text(), QString("0")) << "an emptied entry shows 0";
  EXPECT_EQ(e->selectedText(), QString("0"));
  QTest::keyClicks(e, "7");  // replaces the selected 0
  EXPECT_EQ(e->text(), QString("7"));
  // One event for each accepted change: 4, 42, back to 4, the 0 of the emptied entry, then 7. The
  // refused x and 9 send nothing.
  EXPECT_EQ(accepted.got,
            (std::vector<TData>{int32_t(4), int32_t(42), int32_t(4), int32_t(0), int32_t(7)}));

  minutes.in(0).run(int32_t(59));  // a write from the network shows at once
  EXPECT_EQ(e->text(), QString("59"));
}

TEST_F(ControlViewsTest, CheckBoxStateBelongsToTheModel) {
  auto* box = qobject_cast<QCheckBox*>(gui::findWidget(window, "Pulse"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), QString("Импульс"));
  // Model and widget are both checked after each toggle, since either could change without the
  // other.
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_TRUE(pulse.checked());
  EXPECT_TRUE(box->isChecked());
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Space);
  EXPECT_FALSE(pulse.checked());
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(clicked.got, (std::vector<TData>{int32_t(1), int32_t(0)}));
}

TEST_F(ControlViewsTest, ModelsOutliveOrPrecedeTheirViewsSafely) {
  top.reset();  // views gone first: the models forget them
  EXPECT_EQ(minutes.view(), nullptr);
  // With no view attached, a write must still reach the model's text.
  minutes.in(0).run(int32_t(5));
  EXPECT_EQ(minutes.text(), "5");

  Network other{Platform{}};
  // A label without a parent can be the root of its own view tree, so model and view can be
  // destroyed separately, here in the opposite order.
  auto label = std::make_unique<THILabel>(other, nullptr, Rect{0, 0, 10, 10}, "x", FontSpec{});
  std::unique_ptr<QWidget> view(gui::buildViews(*label));
  label.reset();  // the model gone first: its view lets go of it
  view.reset();
}

// Panels show one of their pictures at a time: a picture hidden at the start is drawn once shown,
// and names of the same picture share its pixels. Building leaves the application's font alone.
TEST(PictureViewsTest, HiddenPictureIsDrawnWhenShownAndSharedByName) {
  Network net{Platform{}};
  THIMainForm window{net, 300, 200, "pictures", "ICON0", FontSpec{}};
  THIImage shown{net, &window, {0, 0, 85, 25}, "BITMAP1"};
  THIImage hidden{net, &window, {0, 30, 85, 25}, "BITMAP6"};  // the same picture
  // Hidden before the views are built, so its picture is first needed when the input shows it.
  hidden.setVisible(false);
  const QFont applicationFont = QApplication::font();
  std::unique_ptr<QWidget> top(gui::buildViews(window));
  EXPECT_EQ(QApplication::font(), applicationFont);
  net.makeLive();
  net.runStartup();
  auto* a = qobject_cast<QLabel*>(gui::widgetOf(shown));
  auto* b = qobject_cast<QLabel*>(gui::widgetOf(hidden));
  ASSERT_TRUE(a && b);

  hidden.in(0).run(int32_t(1));
  ASSERT_FALSE(b->isHidden());
  const QImage drawn = b->pixmap().toImage();
  // QImage comparison also looks at the pixel format, so the resource is converted to the format
  // the pixmap came back in.
  EXPECT_EQ(drawn, gui::toImage(*bitmapResource("BITMAP6")).convertToFormat(drawn.format()));
  // Equal cache keys mean the two labels share one set of pixels, not merely equal copies.
  EXPECT_EQ(b->pixmap().cacheKey(), a->pixmap().cacheKey());
}

// The frame read ahead is the one the style then draws, and the same picture as Qt's own reading.
TEST(GroupBoxFrameTest, StyleDrawsTheFrameReadAhead) {
  const QString path = ":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png";
  // Empties the cache so that a frame left by an earlier window can't stand in for the one loaded
  // here.
  QPixmapCache::clear();
  const QPixmap ahead = gui::preloadGroupBoxFrame();
  ASSERT_FALSE(ahead.isNull());
  // QPixmap looks a file up in QPixmapCache before reading it; the same key shows that it found
  // the preloaded frame.
  EXPECT_EQ(QPixmap(path).cacheKey(), ahead.cacheKey());
  // QImageReader goes round the pixmap cache, giving an independent reading. Passing it through
  // QPixmap puts it in the same format as the preloaded one.
  const QImage own = QPixmap::fromImage(QImageReader(path).read()).toImage();
  EXPECT_EQ(ahead.toImage(), own);
}

}  // namespace
}  // namespace tc
