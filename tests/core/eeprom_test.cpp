/*
 * Runs three groups that turn eight intervals' values into EEPROM text, alone and then chained
 * with two correction panels. A group collects its inputs over data links when it is run and keeps
 * two results: a spaced text on output 0 and the bare hex digits on output 1. Four joins string
 * the spaced texts into one code text, while the bare digits are concatenated into a byte image.
 * Control starts at the time group and ends at a sink that records each finished text, so the
 * tests can check both the contents and how often they were produced.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "correction/correction_panel.h"
#include "correction/reset_panel.h"
#include "eeprom/flags_group.h"
#include "eeprom/interval_byte_group.h"
#include "eeprom/interval_time_group.h"
#include "eeprom/layout.h"
#include "tests/support/sink.h"

namespace tc {
namespace {

// Stands in for an interval panel's value cable: on-time, off-time, pulse text, pulse box.
// A panel that has not computed yet answers nothing on every wire.
class FakeInterval : public Element {
 public:
  // One data output serves all four values; the cable linked to it asks for them by wire number
  // and hands each out separately.
  explicit FakeInterval(Network& net) : Element(net) { addDataOutput<&FakeInterval::wire>(); }
  // The result is a reference, so an unknown wire number needs a member to refer to: kNone, which
  // outlives the call.
  const TData& wire(int w) { return w >= 0 && w < 4 ? wires[size_t(w)] : kNone; }
  void set(const char* on, const char* off, const char* pulse, int32_t box) {
    wires = {on, off, pulse, box};
  }
  std::array<TData, 4> wires = {"0000", "0000", "00", int32_t(0)};
  const TData kNone;
};

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// The groups and panels wired as the main window wires them, fed by eight fake intervals.
struct EepromTest : ::testing::Test {
  // Declared first because the members below are constructed with it; it is therefore also
  // destroyed after them.
  Network net{Platform{}};
  THIGroupBox window{net, nullptr, Rect{0, 0, 985, 460}, "", FontSpec{}};
  std::vector<std::unique_ptr<FakeInterval>> intervals;
  std::vector<std::unique_ptr<THIDataCable>> cables;
  TClassMultiElement_25E9080 timeGroup{net};
  THIBitsToNumber pulseFlags{net, 8};
  TClassMultiElement_25E9A20 byteGroup{net};
  THIStrCat join1{net}, join2{net};
  TClassMultiElement_25EA050 flagsGroup{net};
  THIStrCat join4{net}, join3{net};
  TClassChildGroupBox_3EE0400 reset{net, &window};
  TClassChildGroupBox_3EE0560 correction{net, &window};
  Sink timeDone{net}, byteDone{net}, flagsDone{net}, code{net};

  void SetUp() override {
    // Interval k feeds time inputs 2k and 2k + 1 and input k of the byte group and of the flags.
    // For k = 7 these are time inputs 14 and 15 and input 7 of the other two.
    for (int k = 0; k < 8; ++k) {
      intervals.push_back(std::make_unique<FakeInterval>(net));
      cables.push_back(std::make_unique<THIDataCable>(net));
      link(cables[k]->din(0), intervals[k]->dout(0));
      link(timeGroup.din(2 * k), cables[k]->dout(0));
      link(timeGroup.din(2 * k + 1), cables[k]->dout(1));
      link(byteGroup.din(k), cables[k]->dout(2));
      link(pulseFlags.din(k), cables[k]->dout(3));
    }
    link(flagsGroup.din(0), pulseFlags.dout(0));
    // The joins nest, each adding one piece on the right: join1 holds times and bytes, join2 adds
    // the flags, join3 the reset text and join4 the correction text.
    link(join1.din(0), timeGroup.dout(0));
    link(join1.din(1), byteGroup.dout(0));
    link(join2.din(0), join1.dout(0));
    link(join2.din(1), flagsGroup.dout(0));
    link(join3.din(0), join2.dout(0));
    link(join3.din(1), reset.dout(0));
    link(join4.din(0), join3.dout(0));
    link(join4.din(1), correction.dout(0));
    timeGroup.build();
    byteGroup.build();
    flagsGroup.build();
    reset.build();
    correction.build();
  }

  // A test adds its own links, then makes the network live.
  void start() { net.makeLive(); }

  // Each group alone, its output watched.
  void watchGroups() {
    link(timeGroup.out(0), timeDone.in(0));
    link(byteGroup.out(0), byteDone.in(0));
    link(flagsGroup.out(0), flagsDone.in(0));
    start();
  }
  void runGroups() {
    timeGroup.in(0).run();
    byteGroup.in(0).run();
    // Nothing triggers pulseFlags outside chain(), so its number is computed here by hand.
    flagsGroup.in(0).run(pulseFlags.compute());
  }

  // The whole code chain, from the interval time group to the code text.
  void chain() {
    // The order of control matters: the panels come after the two interval groups but before the
    // flags, so an edit in a panel reruns the flags and the joins and leaves the time and byte
    // texts as they were. The joins must come last, once the pieces they read are up to date.
    link(timeGroup.out(0), byteGroup.in(0));
    link(byteGroup.out(0), reset.in(0));
    link(reset.out(0), correction.in(0));
    link(correction.out(0), pulseFlags.in(0));
    link(pulseFlags.out(0), flagsGroup.in(0));
    link(flagsGroup.out(0), join1.in(0));
    link(join1.out(0), join2.in(0));
    link(join2.out(0), join3.in(0));
    link(join3.out(0), join4.in(0));
    link(join4.out(0), code.in(0));
    start();
  }
  // The bare digits add up to 64 + 16 + 2 + 4 + 4, and the filler's 6 bring them to 96, two per
  // byte for 48 bytes. The correction panel's plain output serves both the text and the image, as
  // it has no separator to drop.
  std::string imageText() {
    return timeGroup.dout(1).get().toStr() + byteGroup.dout(1).get().toStr() +
           flagsGroup.dout(1).get().toStr() + reset.dout(1).get().toStr() +
           correction.dout(0).get().toStr() + eeprom::kFiller;
  }
};

TEST_F(EepromTest, AllZeroPieces) {
  watchGroups();
  runGroups();
  EXPECT_EQ(timeGroup.dout(0).get(), TData(repeat("0000  0000 | ", 8)));
  EXPECT_EQ(timeGroup.dout(1).get(), TData(std::string(64, '0')));
  EXPECT_EQ(byteGroup.dout(0).get(), TData("00  00  00  00  00  00  00  00 | "));
  EXPECT_EQ(byteGroup.dout(1).get(), TData(std::string(16, '0')));
  EXPECT_EQ(flagsGroup.dout(0).get(), TData("00 | "));
  EXPECT_EQ(flagsGroup.dout(1).get(), TData("00"));
  EXPECT_EQ(timeDone.got.size(), 1u);
  EXPECT_EQ(byteDone.got.size(), 1u);
  EXPECT_EQ(flagsDone.got, std::vector<TData>{TData("00 | ")});
}

TEST_F(EepromTest, ValuesLandInTheirPlaces) {
  start();
  intervals[0]->set("01E0", "04CE", "01", 1);
  for (int k = 1; k < 8; ++k) intervals[k]->wires[2] = hexText(k + 1, 2);
  intervals[7]->wires[1] = "059F";
  runGroups();
  EXPECT_EQ(timeGroup.dout(0).get(),
            TData("01E0  04CE | " + repeat("0000  0000 | ", 6) + "0000  059F | "));
  // The 52 zeros are the 48 digits of the six untouched intervals and the 4 of the last one's
  // on-time.
  EXPECT_EQ(timeGroup.dout(1).get(), TData("01E004CE" + std::string(52, '0') + "059F"));
  EXPECT_EQ(byteGroup.dout(0).get(), TData("01  02  03  04  05  06  07  08 | "));
  EXPECT_EQ(byteGroup.dout(1).get(), TData("0102030405060708"));
}

// Interval 1 is the lowest bit and interval 8 the highest, so ticking 1 and 8 gives 01 + 80 = 81.
TEST_F(EepromTest, FlagsFromThePulseBoxes) {
  struct Case {
    std::vector<int> ticked;  // intervals, 1-based
    const char* digits;
  } cases[] = {
      {{}, "00"}, {{1, 8}, "81"}, {{2}, "02"}, {{1, 2, 8}, "83"}, {{1, 2, 3, 4, 5, 6, 7, 8}, "FF"}};
  watchGroups();
  for (const auto& c : cases) {
    for (auto& i : intervals) i->wires[3] = int32_t(0);
    for (int k : c.ticked) intervals[size_t(k - 1)]->wires[3] = int32_t(1);
    flagsGroup.in(0).run(int32_t(-1));  // the value it is fired with is not used
    EXPECT_EQ(flagsGroup.dout(1).get(), TData(c.digits));
    EXPECT_EQ(flagsDone.got.back(), TData(std::string(c.digits) + " | "));
  }
}

TEST_F(EepromTest, PanelThatHasNotComputedLeavesItsSeparatorsAlone) {
  start();
  intervals[2]->wires = {TData(), TData(), TData(), TData()};
  runGroups();
  const std::string zero = "0000  0000 | ";
  // An empty on-time and off-time still leave the two spaces between them and the closing bar.
  EXPECT_EQ(timeGroup.dout(0).get(), TData(zero + zero + "   | " + repeat(zero, 5)));
  // The bare digits have no placeholder: eight are missing, and the later intervals move up to
  // close the gap.
  EXPECT_EQ(timeGroup.dout(1).get(), TData(std::string(56, '0')));
  EXPECT_EQ(byteGroup.dout(0).get(), TData("00  00    00  00  00  00  00 | "));
  EXPECT_EQ(byteGroup.dout(1).get(), TData(std::string(14, '0')));

  // Before any run every piece is empty.
  Network other{Platform{}};
  TClassMultiElement_25E9080 fresh(other);
  fresh.build();
  other.makeLive();
  EXPECT_TRUE(fresh.dout(0).get().empty());
  EXPECT_TRUE(fresh.dout(1).get().empty());
}

TEST_F(EepromTest, KeptTextsChangeOnlyWhenTheGroupRunsAgain) {
  watchGroups();
  runGroups();
  for (auto& i : intervals) i->set("0ABC", "0DEF", "7F", 1);
  // The wires already hold new values, yet reading an output doesn't collect them again; only the
  // run below does.
  EXPECT_EQ(timeGroup.dout(1).get(), TData(std::string(64, '0')));
  EXPECT_EQ(byteGroup.dout(1).get(), TData(std::string(16, '0')));
  EXPECT_EQ(flagsGroup.dout(1).get(), TData("00"));
  runGroups();
  EXPECT_EQ(timeGroup.dout(1).get(), TData(repeat("0ABC0DEF", 8)));
  EXPECT_EQ(byteGroup.dout(1).get(), TData(repeat("7F", 8)));
  EXPECT_EQ(flagsGroup.dout(1).get(), TData("FF"));
  EXPECT_EQ(timeDone.got.size(), 2u);
  EXPECT_EQ(byteDone.got.size(), 2u);
  EXPECT_EQ(flagsDone.got.size(), 2u);
}

TEST_F(EepromTest, WholeChainGivesTheCodeTextAndTheImage) {
  chain();
  timeGroup.in(0).run();
  const std::string allZero = repeat("0000  0000 | ", 8) + "00  00  00  00  00  00  00  00 | " +
                              "00 | " + "0000 | " + "8000";
  ASSERT_EQ(code.got, std::vector<TData>{TData(allZero)});
  EXPECT_EQ(allZero.size(), eeprom::kCodeTextLength);
  EXPECT_EQ(imageText(), std::string(86, '0') + "8000FFFFFF");

  // Every byte where the layout puts it.
  intervals[0]->set("01E0", "04CE", "00", 1);
  intervals[1]->wires[3] = int32_t(1);
  intervals[2]->wires[2] = "0A";
  intervals[7]->set("0000", "0000", "FF", 1);
  // 6 and 15 combine as 6 * 60 + 15 = 375, which is 0177 in hex.
  reset.hoursBox().userEdit("6", 1);
  reset.minutesBox().userEdit("15", 2);
  // The correction is taken from 8000 hex: 1 gives 7FFF, and -1 in the next test gives 8001.
  correction.entryBox().userEdit("1", 1);
  // Panel edits send a code text of their own, so those are dropped to leave just the one from the
  // full run.
  code.got.clear();
  timeGroup.in(0).run();
  ASSERT_EQ(code.got.size(), 1u);
  const std::string text = code.got[0].toStr();
  const std::string image = imageText();
  ASSERT_EQ(text.size(), eeprom::kCodeTextLength);
  ASSERT_EQ(image.size(), eeprom::kImageTextLength);
  // Bytes are counted from 0, whereas the character positions below count from 1 and include both
  // ends.
  auto byte = [&](size_t n) { return image.substr(2 * n, 2); };
  auto chars = [&](size_t from, size_t to) { return text.substr(from - 1, to - from + 1); };
  EXPECT_EQ(byte(0) + byte(1) + byte(2) + byte(3), "01E004CE");
  EXPECT_EQ(chars(1, 4) + chars(7, 10), "01E004CE");
  // The times fill bytes 0 to 31, so the third interval's pulse byte is 32 + 2 = 34. In the text
  // the times take 8 * 13 = 104 characters and each pulse value 4 with its spaces, hence 105 + 8.
  EXPECT_EQ(byte(34), "0A");
  EXPECT_EQ(chars(105 + 8, 106 + 8), "0A");
  EXPECT_EQ(byte(39), "FF");
  EXPECT_EQ(byte(40), "83");
  EXPECT_EQ(chars(138, 139), "83");
  EXPECT_EQ(byte(41) + byte(42), "0177");
  EXPECT_EQ(chars(143, 146), "0177");
  EXPECT_EQ(byte(43) + byte(44), "7FFF");
  EXPECT_EQ(chars(150, 153), "7FFF");
  EXPECT_EQ(byte(45) + byte(46) + byte(47), "FFFFFF");
}

TEST_F(EepromTest, ChangeInAPanelAloneKeepsTheGroupsPieces) {
  chain();
  timeGroup.in(0).run();
  // The pulse boxes stay at 0 because the flags do run again after a panel edit; a ticked box
  // would show in the texts below.
  for (auto& i : intervals) i->set("0ABC", "0DEF", "7F", 0);
  code.got.clear();
  // The panels enter the chain after the groups, which keep their last texts.
  correction.entryBox().userEdit("-1", 2);
  // This edit passes through the correction panel on its way, which still gives the 8001 entered
  // before.
  reset.minutesBox().userEdit("1", 1);
  ASSERT_EQ(code.got.size(), 2u);
  const std::string groups = repeat("0000  0000 | ", 8) + "00  00  00  00  00  00  00  00 | ";
  EXPECT_EQ(code.got[0], TData(groups + "00 | 0000 | 8001"));
  EXPECT_EQ(code.got[1], TData(groups + "00 | 0001 | 8001"));
}

}  // namespace
}  // namespace tc
