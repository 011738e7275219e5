/*
 * Tests the main window as build() leaves it and as startup changes it, along with the icon
 * bitmap. Each form test makes a Network over a Platform, builds the form on it, and reads
 * properties straight from the controls. Events are seen by linking a Sink to an output; they flow
 * only after makeLive(), and runStartup() then centres and shows the window. Tests that depend on
 * the screen size supply their own ScreenPort.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_form.h"
#include "resources/bitmap.h"
#include "save/str_list.h"
#include "tests/support/sink.h"

namespace tc {
namespace {

// Reports whatever s_ holds at the moment of the call. The field is public so that a test can
// change the screen size after the form is built.
class FixedScreen : public ScreenPort {
 public:
  explicit FixedScreen(ScreenInfo s) : s_(s) {}
  ScreenInfo screen() const override { return s_; }
  ScreenInfo s_;
};

TEST(MainFormTest, WindowAndItsOwnControls) {
  Network net{Platform{}};
  TClassMainForm_2577B50 form(net);
  form.build();
  const THIMainForm& w = form.window();
  EXPECT_EQ(w.title(), "Калькулятор для суточного циклического таймера на 8 интервалов");
  EXPECT_EQ(w.icon(), "ICON0");
  EXPECT_EQ(w.font(), (FontSpec{"MS Sans Serif", 8, false, 1}));
  EXPECT_EQ(w.colour(), Colour::ButtonFace);
  EXPECT_EQ(w.limits(), (TrackLimits{985, 460, 985, 460, 0, 0}));
  EXPECT_FALSE(w.visible());

  // The window's own controls in creation order; the panels' frames come when their inner schemas
  // are built, after every element of this level.
  std::vector<std::string> order;
  // Group boxes are reduced to one word, so the check fixes their number and position but not
  // their names.
  for (Control* c : form.window().children())
    order.push_back(c->kind() == Control::Kind::GroupBox ? "panel" : c->name());
  EXPECT_EQ(order, (std::vector<std::string>{"CodeLabel", "CodeBox", "SaveButton", "panel", "panel",
                                             "panel", "panel", "panel", "panel", "panel", "panel",
                                             "panel", "panel"}));

  EXPECT_EQ(form.codeLabel().caption(), "Код EEPROM");
  EXPECT_EQ(form.codeLabel().rect(), (Rect{10, 332, 79, 19}));
  EXPECT_EQ(form.codeLabel().font(), (FontSpec{"Arial", 9, false, 204}));
  EXPECT_TRUE(form.codeLabel().autoSize());

  EXPECT_EQ(form.codeBox().text(), "0");
  EXPECT_EQ(form.codeBox().rect(), (Rect{10, 360, 950, 25}));
  EXPECT_EQ(form.codeBox().font(), (FontSpec{"Arial Narrow", 12, false, 204}));
  EXPECT_EQ(form.codeBox().colour(), Colour::Window);
  EXPECT_TRUE(form.codeBox().readOnly());

  EXPECT_EQ(form.saveButton().caption(), "Сохранить HEX код для файла прошивки");
  EXPECT_EQ(form.saveButton().rect(), (Rect{10, 395, 245, 20}));
  EXPECT_EQ(form.saveButton().font(), (FontSpec{"MS Sans Serif", 8, false, 1}));
  EXPECT_TRUE(form.saveButton().wordWrap());
}

TEST(MainFormTest, CentredByIntegerDivisionTowardZero) {
  // Each offset is the screen size less the window size, halved: 1920 - 985 = 935 gives 467, and
  // 800 - 985 = -185 gives -92, so a window wider than the screen starts left of it.
  struct Case {
    int width, height, left, top;
  } cases[] = {
      {1920, 1080, 467, 310}, {1024, 768, 19, 154},
      {800, 600, -92, 70},    {984, 459, 0, 0},  // -1 div 2 is 0, not -1
      {983, 457, -1, -1},     {986, 461, 0, 0},
  };
  for (const auto& c : cases) {
    FixedScreen screen({c.width, c.height, 96});
    // The platform takes the screen by pointer, so screen is declared before net and outlives it.
    Network net{Platform{nullptr, nullptr, &screen, nullptr}};
    TClassMainForm_2577B50 form(net);
    form.build();
    EXPECT_EQ(form.window().rect(), (Rect{c.left, c.top, 985, 460})) << c.width << "x" << c.height;
  }
}

TEST(MainFormTest, StartupCentresAgainFiresCreatedAndShows) {
  FixedScreen screen({1280, 1024, 96});
  Network net{Platform{nullptr, nullptr, &screen, nullptr}};
  TClassMainForm_2577B50 form(net);
  form.build();
  Sink created(net);
  // Linked before the network goes live, so that the event sent during startup is caught.
  link(form.window().out(0), created.in(0));
  screen.s_ = {1600, 900, 96};  // the screen changed before the window was first shown
  net.makeLive();
  net.runStartup();
  EXPECT_EQ(created.got.size(), 1u);
  EXPECT_TRUE(form.window().visible());
  // Computed from the new size: (1600 - 985) / 2 = 307 and (900 - 460) / 2 = 220. The size seen by
  // build() would have given 147 and 282.
  EXPECT_EQ(form.window().rect(), (Rect{307, 220, 985, 460}));
}

TEST(MainFormTest, CodeBoxRaisesNothingWhileInertAndFiresOnEveryLiveSet) {
  Network net{Platform{}};
  TClassMainForm_2577B50 form(net);
  form.build();
  // The code box's changed output starts the HEX rebuild; the line list's changed output is free.
  Sink changed(net);
  // The sink therefore watches the far end of the chain: text set in the code box has to pass
  // through the rebuild before anything is counted.
  link(form.hexLines().out(0), changed.in(0));
  form.codeBox().in(0).run("AB");
  EXPECT_TRUE(changed.got.empty());
  net.makeLive();
  form.codeBox().in(0).run("AB");
  // One set may bring several line list events, so their number is measured here instead of being
  // written as a constant.
  const size_t once = changed.got.size();
  EXPECT_GT(once, 0u);
  form.codeBox().in(0).run("AB");
  // The text is the same as before, yet the rebuild runs in full again: a set is not skipped for
  // being equal.
  EXPECT_EQ(changed.got.size(), 2 * once);
}

TEST(IconTest, AnAlarmClockOnTransparency) {
  const Bitmap icon = iconResource();
  // The size checks are fatal because the pixel reads below rely on a 48 by 48 image.
  ASSERT_EQ(icon.width, 48);
  ASSERT_EQ(icon.height, 48);
  ASSERT_EQ(icon.pixels.size(), 48u * 48u);
  // Alpha is the top byte of the 32-bit pixel, so the shift alone leaves a value from 0 to 255.
  const auto alpha = [&](int x, int y) { return icon.at(x, y) >> 24; };
  EXPECT_EQ(icon.at(0, 47), 0u);  // beside the legs
  EXPECT_EQ(icon.at(47, 30), 0u);
  EXPECT_EQ(alpha(24, 26), 255u);
  EXPECT_EQ(alpha(24, 20), 255u);
  int partial = 0;
  // Counts pixels that are neither fully clear nor fully opaque; a hard-edged outline would have
  // none.
  for (uint32_t p : icon.pixels) partial += (p >> 24) > 0 && (p >> 24) < 255;
  EXPECT_GT(partial, 40) << "the outline is smoothed";
  // The mask drops alpha, so the two points must differ in colour itself.
  EXPECT_NE(icon.at(24, 12) & 0xFFFFFF, icon.at(24, 40) & 0xFFFFFF) << "a face inside a body";
}

}  // namespace
}  // namespace tc
