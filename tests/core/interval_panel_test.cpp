/*
 * Drives interval panels through their entries and pulse box as a user would, and checks the
 * values on the wires, the announcements and the pictures. An edit runs a pass, in which the panel
 * computes its values, fires output point 0, shows the picture of its mode and sets which entries
 * are enabled. Time comes from a ManualClock, and nothing is computed until the startup timer has
 * run. Points are linked before build() and makeLive(), and a view local to a test is detached
 * before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "intervals/interval_panels.h"
#include "resources/bitmap.h"
#include "tests/support/sink.h"

namespace tc {
namespace {

// Logs every state push of a control as "name+" (visible) or "name-" (hidden).
class VisibilityLog : public ControlView {
 public:
  // Keeps a reference, so the log must outlive the view.
  explicit VisibilityLog(std::vector<std::string>& log) : log_(log) {}
  void refresh(const Control& c) override { log_.push_back(c.name() + (c.visible() ? "+" : "-")); }

 private:
  std::vector<std::string>& log_;
};

// Calls a function at each state push, which lets a test count pushes or note what had already
// happened at that moment.
class OnRefresh : public ControlView {
 public:
  explicit OnRefresh(std::function<void()> f) : f_(std::move(f)) {}
  void refresh(const Control&) override { f_(); }

 private:
  std::function<void()> f_;
};

// The members depend on those above them: the network uses the clock, and the panel, sink and
// cable use the network. Destruction runs in reverse, so this order must be kept.
struct IntervalPanelTest : ::testing::Test {
  ManualClock clock;
  Network net{Platform{&clock}};
  THIGroupBox window{net, nullptr, {0, 0, 985, 460}, "", {}};
  TClassChildGroupBox_25EA100 panel{net, &window};
  Sink announced{net};
  THIDataCable cable{net, 4};  // as a main window reads the panel

  void SetUp() override {
    link(panel.out(0), announced.in(0));
    link(cable.din(0), panel.dout(0));
    panel.build();
    net.makeLive();
  }

  // Runs the startup timer and drops the announcement it causes, so that tests count only their
  // own passes.
  void start() {
    clock.advance(IntervalPanel::kStartupMs);
    announced.got.clear();
  }

  // The cast is unchecked, so the name must be that of a number entry, such as "onHours" or
  // "pulse", and not "pulseBox", which is a check box.
  THIEditNumber& entry(const std::string& name) {
    return *static_cast<THIEditNumber*>(panel.frame().find(name));
  }
  // Hands over the whole new content of the entry, not one keystroke.
  void type(const std::string& name, const std::string& text) {
    entry(name).userEdit(text, int(text.size()));
  }
  // These are separate edits, each able to run a pass on a half-set time, so a test that counts
  // passes has to clear the sink afterwards.
  void setTime(int onH, int onM, int offH, int offM) {
    type("onHours", std::to_string(onH));
    type("onMinutes", std::to_string(onM));
    type("offHours", std::to_string(offH));
    type("offMinutes", std::to_string(offM));
  }

  // Wires 0 and 1 hold the on and off times as minutes of the day in four hex digits, wire 2 the
  // pulse in two, and wire 3 the box as 0 or 1. For example, 08:00 is 480 minutes, or "01E0", and
  // 17:30 is 1050, or "041A".
  std::vector<TData> wires() {
    return {panel.dout(0).get(0), panel.dout(0).get(1), panel.dout(0).get(2), panel.dout(0).get(3)};
  }
  std::string visiblePictures() {
    std::string names;
    // Names come in the order of pictures(), with a comma before all but the first.
    for (THIImage* p : panel.pictures())
      if (p->visible()) names += (names.empty() ? "" : ",") + p->name();
    return names;
  }
};

using Wires = std::vector<TData>;
// An empty TData, equal to a wire that has no value yet.
const TData kNothing;

TEST_F(IntervalPanelTest, ComputesNothingUntilTheStartupTimerThenTheInitialValues) {
  clock.advance(99);
  // Wire 3 already answers 0 because it does not wait for the first pass, unlike the three
  // computed wires.
  EXPECT_EQ(wires(), (Wires{kNothing, kNothing, kNothing, int32_t(0)}));
  EXPECT_TRUE(panel.mode().empty());
  EXPECT_TRUE(announced.got.empty());
  EXPECT_EQ(visiblePictures(), "PictureOff,PictureOnOff,PicturePulse,PictureNone,PictureOffOn");
  EXPECT_TRUE(panel.pulse().enabled());

  // Completes the 100 ms. On and off times are both 00:00, so the mode is off, and the clear box
  // disables the pulse entry.
  clock.advance(1);
  EXPECT_EQ(wires(), (Wires{"0000", "0000", "00", int32_t(0)}));
  EXPECT_EQ(announced.got, Wires{"00"});
  EXPECT_EQ(visiblePictures(), "PictureOff");
  EXPECT_EQ(panel.mode(), TData(int32_t(kModeOff)));
  EXPECT_FALSE(panel.pulse().enabled());
  EXPECT_TRUE(panel.offHours().enabled());
  EXPECT_TRUE(panel.offMinutes().enabled());
  EXPECT_TRUE(panel.onHours().enabled());

  clock.advance(10000);  // one shot
  EXPECT_EQ(announced.got.size(), 1u);
}

TEST_F(IntervalPanelTest, TypingRunsOnePassAndLimitsAreWrittenBackInANestedPass) {
  struct Edit {
    const char* entry;
    const char* text;
  };
  // Passes and enable runs differ only when hours or minutes exceed their limit. Typing 75 minutes
  // writes 59 back, which starts a nested pass that announces and enables; the outer pass then
  // enables without announcing, giving 1 and 2. A pulse over 255 is also corrected but gives 1 and
  // 1, and undone typing gives 0 and 0.
  struct Case {
    const char* what;
    std::vector<Edit> before;  // typed first, not counted
    Edit edit;
    const char* shown;  // the edited entry's text afterwards
    // Values are hexadecimal: 59 minutes is 003B, 23 hours is 1380 minutes or 0564, and 23:59 is
    // 1439 or 059F.
    Wires wires;
    size_t passes;  // output point 0 fired
    int enableRuns;
  } cases[] = {
      {"minutes over 59",
       {{"onMinutes", "7"}},
       {"onMinutes", "75"},
       "59",
       {"003B", "0000", "00", int32_t(0)},
       1,
       2},
      {"hours over 23",
       {{"offHours", "3"}},
       {"offHours", "30"},
       "23",
       {"0000", "0564", "00", int32_t(0)},
       1,
       2},
      {"24 hours is 23, not 0",
       {{"onHours", "2"}},
       {"onHours", "24"},
       "23",
       {"0564", "0000", "00", int32_t(0)},
       1,
       2},
      {"pulse over 255",
       {{"pulse", "3"}, {"pulse", "30"}},
       {"pulse", "300"},
       "255",
       {"0000", "0000", "FF", int32_t(0)},
       1,
       1},
      {"pulse 999",
       {{"pulse", "99"}},
       {"pulse", "999"},
       "255",
       {"0000", "0000", "FF", int32_t(0)},
       1,
       1},
      {"pulse 255 stands",
       {{"pulse", "25"}},
       {"pulse", "255"},
       "255",
       {"0000", "0000", "FF", int32_t(0)},
       1,
       1},
      {"pulse 10",
       {{"pulse", "1"}},
       {"pulse", "10"},
       "10",
       {"0000", "0000", "0A", int32_t(0)},
       1,
       1},
      {"23:59",
       {{"onHours", "23"}},
       {"onMinutes", "59"},
       "59",
       {"059F", "0000", "00", int32_t(0)},
       1,
       1},
      {"leading zero kept and read as 7",
       {},
       {"offHours", "07"},
       "07",
       {"0000", "01A4", "00", int32_t(0)},
       1,
       1},
      {"invalid typing undone",
       {{"onHours", "12"}},
       {"onHours", "1a"},
       "12",
       {"02D0", "0000", "00", int32_t(0)},
       0,
       0},
      {"emptied entry computes with the 0 it shows",
       {{"onHours", "12"}},
       {"onHours", ""},
       "0",
       {"0000", "0000", "00", int32_t(0)},
       1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own clock, network and panel, so nothing typed in one case can reach the
    // next and entries start at 0.
    ManualClock caseClock;
    Network caseNet{Platform{&caseClock}};
    THIGroupBox parent{caseNet, nullptr, {}, "", {}};
    TClassChildGroupBox_25EB7B0 p{caseNet, &parent};
    Sink passes{caseNet};
    link(p.out(0), passes.in(0));
    p.build();
    caseNet.makeLive();
    caseClock.advance(IntervalPanel::kStartupMs);
    auto edit = [&](const Edit& e) {
      static_cast<THIEditNumber*>(p.frame().find(e.entry))->userEdit(e.text, int(strlen(e.text)));
    };
    for (const Edit& e : c.before) edit(e);
    // Drops the passes of the startup timer and of the preparing edits.
    passes.got.clear();
    // The enable unit's runs, seen on an entry that it sets and the edit does not touch.
    int enableRuns = 0;
    OnRefresh countRuns([&] { ++enableRuns; });
    // The box stays clear in these cases, so the enable unit sets the same state again. The count
    // therefore relies on a control refreshing its view even when its state does not change.
    Control* watched = std::string(c.edit.entry) == "pulse" ? &p.offMinutes() : &p.pulse();
    watched->attach(&countRuns);
    // Zeroed after attaching, so that a refresh made by attaching would not count as a run.
    enableRuns = 0;

    edit(c.edit);
    EXPECT_EQ(static_cast<THIEditNumber*>(p.frame().find(c.edit.entry))->text(), c.shown);
    Wires got{p.dout(0).get(0), p.dout(0).get(1), p.dout(0).get(2), p.dout(0).get(3)};
    EXPECT_EQ(got, c.wires);
    EXPECT_EQ(passes.got.size(), c.passes);
    // With no pass the list is empty, and back() may not be called on it.
    if (c.passes > 0) {
      EXPECT_EQ(passes.got.back(), c.wires[2]);
    }
    EXPECT_EQ(enableRuns, c.enableRuns);
    // The counter is destroyed before the panel, so the panel must not keep a pointer to it.
    watched->attach(nullptr);
  }
}

// Typing 3 makes the first announcement; 30 is corrected to 23 and makes the second in the nested
// pass. Both enable runs must see 2. If the outer pass enabled before the nested one had finished,
// the first number would be 1.
TEST_F(IntervalPanelTest, TheNestedPassCompletesBeforeTheOuterPassEnablesTheEntries) {
  start();
  type("offHours", "3");
  std::vector<size_t> passesSeenByEnable;
  OnRefresh view([&] { passesSeenByEnable.push_back(announced.got.size()); });
  panel.pulse().attach(&view);
  passesSeenByEnable.clear();
  type("offHours", "30");
  // the nested pass announces, then enables; the outer pass enables after it
  EXPECT_EQ(passesSeenByEnable, (std::vector<size_t>{2, 2}));
  panel.pulse().attach(nullptr);
}

TEST_F(IntervalPanelTest, PulseBoxSwapsTheEnabledEntriesAndChangesOnlyWire3) {
  start();
  setTime(8, 0, 17, 30);
  // Setting the time has announced its own passes; only the click is to be counted below.
  announced.got.clear();
  panel.pulseBox().userClick();
  EXPECT_FALSE(panel.offHours().enabled());
  EXPECT_FALSE(panel.offMinutes().enabled());
  EXPECT_TRUE(panel.pulse().enabled());
  EXPECT_TRUE(panel.onHours().enabled());
  EXPECT_EQ(announced.got.size(), 1u);
  // The box is checked but the pulse is still 0, so there is no mode to show but none.
  EXPECT_EQ(visiblePictures(), "PictureNone");
  EXPECT_EQ(wires(), (Wires{"01E0", "041A", "00", int32_t(1)}));

  // disabled entries keep their values and still reach the cable
  type("pulse", "5");
  EXPECT_EQ(wires(), (Wires{"01E0", "041A", "05", int32_t(1)}));

  panel.pulseBox().userClick();
  EXPECT_TRUE(panel.offHours().enabled());
  EXPECT_TRUE(panel.offMinutes().enabled());
  EXPECT_FALSE(panel.pulse().enabled());
  EXPECT_EQ(wires()[3], TData(int32_t(0)));
  // The pulse of 5 is still in its entry but is ignored once the box is clear, and 480 minutes
  // against 1050 gives on-off again.
  EXPECT_EQ(visiblePictures(), "PictureOnOff");
}

// With the box checked only the pulse matters: 0 gives none, more gives pulse. With it clear the
// pulse is ignored and the times decide: on before off gives on-off, on after off gives off-on,
// and equal times give off. So 22:00 to 6:00, 1320 against 360 minutes, is off-on.
TEST_F(IntervalPanelTest, ModeFollowsTheDecisionTable) {
  struct Case {
    int onH, onM, offH, offM;
    bool box;
    int pulse;
    IntervalMode mode;
    const char* picture;
  } cases[] = {
      {8, 0, 17, 30, false, 0, kModeOnOff, "PictureOnOff"},
      {22, 0, 6, 0, false, 0, kModeOffOn, "PictureOffOn"},
      {12, 15, 12, 15, false, 0, kModeOff, "PictureOff"},
      {8, 0, 17, 30, true, 0, kModeNone, "PictureNone"},
      {8, 0, 17, 30, true, 5, kModePulse, "PicturePulse"},
      {12, 15, 12, 15, true, 5, kModePulse, "PicturePulse"},
      {22, 0, 6, 0, false, 200, kModeOffOn, "PictureOffOn"},
      {0, 59, 1, 0, false, 200, kModeOnOff, "PictureOnOff"},  // minute counts, not fields
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.onH) + ":" + std::to_string(c.onM) + " " +
                 std::to_string(c.offH) + ":" + std::to_string(c.offM) + " box " +
                 std::to_string(c.box) + " pulse " + std::to_string(c.pulse));
    type("pulse", std::to_string(c.pulse));
    setTime(c.onH, c.onM, c.offH, c.offM);
    // A click toggles the box and the cases share one panel, so it is clicked only when its state
    // differs from the case.
    if (panel.pulseBox().checked() != c.box) panel.pulseBox().userClick();
    EXPECT_EQ(panel.mode(), TData(int32_t(c.mode)));
    EXPECT_EQ(visiblePictures(), c.picture);
    // The lookup by mode must lead to the same control as the lookup by name.
    EXPECT_EQ(&panel.picture(c.mode), panel.frame().find(c.picture));
  }
}

// A pass hides the five pictures and shows PictureNone, then does the same for the picture of the
// final mode. When the final mode is none, the second round is left out. Hiding is logged for
// pictures that were already hidden too, so the log gives the full order of calls.
TEST_F(IntervalPanelTest, PassAnnouncesThenShowsNoneThenTheFinalPicture) {
  start();
  std::vector<std::string> log;
  VisibilityLog view(log);
  for (THIImage* p : panel.pictures()) p->attach(&view);
  const std::vector<std::string> showNone = {"PictureNone-",  "PictureOff-",   "PictureOnOff-",
                                             "PictureOffOn-", "PicturePulse-", "PictureNone+"};

  announced.onGot = [&] { log.push_back("announced"); };

  // Anything logged while the views were attached is dropped here.
  log.clear();
  type("offHours", "1");                              // 00:00 - 01:00
  std::vector<std::string> expected = {"announced"};  // before the picture changes
  expected.insert(expected.end(), showNone.begin(), showNone.end());
  for (const char* s : {"PictureNone-", "PictureOff-", "PictureOnOff-", "PictureOffOn-",
                        "PicturePulse-", "PictureOnOff+"})
    expected.push_back(s);
  EXPECT_EQ(log, expected);

  log.clear();
  panel.pulseBox().userClick();  // pulse 0: mode 0 is final
  expected = {"announced"};
  expected.insert(expected.end(), showNone.begin(), showNone.end());
  EXPECT_EQ(log, expected);
  for (THIImage* p : panel.pictures()) p->attach(nullptr);
}

TEST_F(IntervalPanelTest, ValueCableAnswersWires0To3Only) {
  start();
  setTime(8, 0, 17, 30);
  EXPECT_EQ(wires(), (Wires{"01E0", "041A", "00", int32_t(0)}));
  // A wire number outside 0 to 3, on either side, gives an empty value.
  EXPECT_TRUE(panel.dout(0).get(4).empty());
  EXPECT_TRUE(panel.dout(0).get(-1).empty());

  // a main window reads through a four-wire cable, live
  EXPECT_EQ(cable.dout(1).get(), TData("041A"));
  panel.pulseBox().userClick();
  EXPECT_EQ(cable.dout(3).get(), TData(int32_t(1)));
}

TEST(IntervalPanelsTest, EightPanelsBuildWithTheirCaptionsPositionsAndPictures) {
  ManualClock clock;
  Network net{Platform{&clock}};
  THIGroupBox window{net, nullptr, {0, 0, 985, 460}, "", {}};
  std::vector<std::unique_ptr<IntervalPanel>> panels;
  // The order of creation matters: the checks below match panel i with the caption, position and
  // pictures of interval i + 1.
  panels.push_back(std::make_unique<TClassChildGroupBox_25EA100>(net, &window));
  panels.push_back(std::make_unique<TClassChildGroupBox_25EB7B0>(net, &window));
  panels.push_back(std::make_unique<TClassChildGroupBox_25ECE60>(net, &window));
  panels.push_back(std::make_unique<TClassChildGroupBox_3FAF3B0>(net, &window));
  panels.push_back(std::make_unique<TClassChildGroupBox_3FB0A60>(net, &window));
  panels.push_back(std::make_unique<TClassChildGroupBox_3FB2110>(net, &window));
  panels.push_back(std::make_unique<TClassChildGroupBox_3EDED50>(net, &window));
  panels.push_back(std::make_unique<TClassChildGroupBox_3EE0770>(net, &window));
  // Held by pointer, so a linked sink stays at its address when the vector grows.
  std::vector<std::unique_ptr<Sink>> sinks;
  for (auto& p : panels) {
    sinks.push_back(std::make_unique<Sink>(net));
    link(p->out(0), sinks.back()->in(0));
  }
  for (auto& p : panels) p->build();
  net.makeLive();
  clock.advance(100);

  // Panels stand 120 apart, at 10 + 120 * i, and each owns five consecutive bitmaps, from 5 * i to
  // 5 * i + 4. For i = 2 that is left 250 and BITMAP10 to BITMAP14.
  struct Expected {
    const char* caption;
    int left;
    const char* firstBitmap;
    const char* lastBitmap;
  } expected[] = {
      {"Интервал 1", 10, "BITMAP0", "BITMAP4"},    {"Интервал 2", 130, "BITMAP5", "BITMAP9"},
      {"Интервал 3", 250, "BITMAP10", "BITMAP14"}, {"Интервал 4", 370, "BITMAP15", "BITMAP19"},
      {"Интервал 5", 490, "BITMAP20", "BITMAP24"}, {"Интервал 6", 610, "BITMAP25", "BITMAP29"},
      {"Интервал 7", 730, "BITMAP30", "BITMAP34"}, {"Интервал 8", 850, "BITMAP35", "BITMAP39"},
  };
  ASSERT_EQ(window.children().size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(expected[i].caption);
    IntervalPanel& p = *panels[i];
    EXPECT_EQ(p.number(), int(i + 1));
    EXPECT_EQ(window.children()[i], &p.frame());
    EXPECT_EQ(p.frame().caption(), expected[i].caption);
    EXPECT_EQ(p.frame().rect(), (Rect{expected[i].left, 10, 110, 295}));
    EXPECT_EQ(p.frame().name(), "interval" + std::to_string(i + 1));
    EXPECT_EQ(p.pictures().front()->resource(), expected[i].firstBitmap);
    EXPECT_EQ(p.pictures().back()->resource(), expected[i].lastBitmap);
    const char* names[] = {"PictureOff", "PictureOnOff", "PicturePulse", "PictureNone",
                           "PictureOffOn"};
    for (size_t k = 0; k < 5; ++k) {
      const THIImage& img = *p.pictures()[k];
      EXPECT_EQ(img.name(), names[k]);
      // The eight sets have resource names of their own but the same drawings, so picture k of any
      // panel must have the pixels of BITMAPk.
      EXPECT_EQ(bitmapResource(img.resource())->pixels,
                bitmapResource("BITMAP" + std::to_string(k))->pixels);
    }
    // each started by its own timer, and each computed once
    EXPECT_EQ(sinks[i]->got, std::vector<TData>{"00"});
    EXPECT_EQ(p.dout(0).get(0), TData("0000"));
  }

  // panels are independent
  panels[2]->pulseBox().userClick();
  EXPECT_EQ(panels[2]->dout(0).get(3), TData(int32_t(1)));
  EXPECT_EQ(panels[3]->dout(0).get(3), TData(int32_t(0)));
  // The sink of the clicked panel has its startup announcement and one more; its neighbour has
  // only the first.
  EXPECT_EQ(sinks[2]->got.size(), 2u);
  EXPECT_EQ(sinks[3]->got.size(), 1u);
}

// Checks the panel as built, before the startup timer has run. The list follows the order of the
// children, not their place on screen: the caption at 107 comes before the one at 22. The five
// images share one rectangle, so only their visibility decides which is seen.
TEST_F(IntervalPanelTest, ControlsStandAsLaidOut) {
  const FontSpec arial{"Arial", 9, false, 204};
  const FontSpec bold{"Arial", 9, true, 204};
  const FontSpec sans8{"MS Sans Serif", 8, false, 1};
  struct Expected {
    Control::Kind kind;
    Rect rect;
    // The shown text, or the resource name for an image.
    std::string text;
    FontSpec font;
  };
  using K = Control::Kind;
  const Expected expected[] = {
      {K::NumberEdit, {13, 50, 50, 20}, "0", arial},
      {K::NumberEdit, {13, 75, 50, 20}, "0", arial},
      {K::NumberEdit, {13, 135, 50, 20}, "0", arial},
      {K::NumberEdit, {13, 160, 50, 20}, "0", arial},
      {K::Label, {70, 137, 36, 19}, "часов", arial},
      {K::Label, {70, 162, 37, 19}, "минут", arial},
      {K::Label, {20, 107, 78, 19}, "Отключить в", bold},
      {K::Label, {20, 22, 72, 19}, "Включить в", bold},
      {K::Label, {70, 52, 36, 19}, "часов", arial},
      {K::Label, {70, 77, 37, 19}, "минут", arial},
      {K::CheckBox, {15, 195, 80, 20}, "импульс", sans8},
      {K::NumberEdit, {13, 220, 50, 20}, "0", arial},
      {K::Label, {70, 222, 23, 19}, "сек", arial},
      {K::Image, {15, 255, 85, 25}, "BITMAP0", FontSpec{}},
      {K::Image, {15, 255, 85, 25}, "BITMAP1", FontSpec{}},
      {K::Image, {15, 255, 85, 25}, "BITMAP2", FontSpec{}},
      {K::Image, {15, 255, 85, 25}, "BITMAP3", FontSpec{}},
      {K::Image, {15, 255, 85, 25}, "BITMAP4", FontSpec{}},
  };
  EXPECT_EQ(panel.frame().font(), (FontSpec{"MS Sans Serif", 10, false, 1}));
  EXPECT_EQ(panel.frame().colour(), Colour::ButtonFace);
  const auto& children = panel.frame().children();
  ASSERT_EQ(children.size(), std::size(expected));
  for (size_t i = 0; i < children.size(); ++i) {
    SCOPED_TRACE(i);
    Control& c = *children[i];
    EXPECT_EQ(c.kind(), expected[i].kind);
    EXPECT_EQ(c.rect(), expected[i].rect);
    EXPECT_TRUE(c.children().empty());
    if (c.kind() == K::Image) {
      EXPECT_EQ(static_cast<THIImage&>(c).resource(), expected[i].text);
      // Images leave here, so the empty FontSpec in their rows is never compared.
      continue;
    }
    EXPECT_EQ(c.font(), expected[i].font);
    if (c.kind() == K::NumberEdit) {
      auto& e = static_cast<THIEditNumber&>(c);
      EXPECT_EQ(e.text(), "0");
      // Child 11 is the pulse entry, which needs three digits for values up to 255; hours and
      // minutes need two.
      EXPECT_EQ(e.maxLength(), i == 11 ? 3u : 2u);
      EXPECT_EQ(c.colour(), Colour::Window);
    } else if (c.kind() == K::Label) {
      auto& l = static_cast<THILabel&>(c);
      EXPECT_EQ(l.caption(), expected[i].text);
      EXPECT_EQ(l.align(), Align::Left);
      EXPECT_TRUE(l.autoSize());
    } else {
      auto& box = static_cast<THICheckBox&>(c);
      EXPECT_EQ(box.caption(), expected[i].text);
      EXPECT_FALSE(box.checked());
    }
  }
  for (const char* name : {"onHours", "onMinutes", "offHours", "offMinutes", "pulse"})
    EXPECT_EQ(panel.frame().find(name)->kind(), K::NumberEdit) << name;
  EXPECT_EQ(panel.frame().find("pulseBox"), &panel.pulseBox());
}

}  // namespace
}  // namespace tc
