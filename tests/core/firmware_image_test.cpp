/*
 * Pins the byte layout of the EEPROM image and the limits on values going into and out of it.
 * Encoding examples fix where settings land, refused values mark the ends of the ranges in both
 * directions, and a round trip with random settings joins encoding, record writing and file
 * decoding. Times are minutes after midnight, and two-byte numbers are stored high byte first. The
 * last two tests cover the derived mode and the printed description, which need no image.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "firmware/intel_hex.h"
#include "firmware/settings.h"
#include "tests/support/random_settings.h"

namespace tc::firmware {
namespace {

constexpr int hm(int h, int m) { return h * 60 + m; }

TEST(FirmwareImageTest, MapExamples) {
  struct Case {
    const char* what;
    std::function<void(TimerSettings&)> set;
    // Intervals take four bytes each from 0 (on, then off), pulse lengths one byte each from 32,
    // then come the ticks at 40, the reset time at 41, the correction at 43 and filler at 45-47.
    // The off time of interval 8 is therefore at 7 * 4 + 2 = 30.
    std::size_t at;
    // The correction is stored as 8000 hex minus its value: 999 is 3E7, so it becomes 7C19, and
    // -99 becomes 8063. A larger correction thus gives a smaller word.
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"start values", [](TimerSettings&) {}, 0, {0, 0, 0, 0}},
      {"interval 1 8:00-20:30",
       [](TimerSettings& s) {
         // 8:00 is 480 minutes, 01E0 in hex, and 20:30 is 1230, 04CE.
         s.intervals[0] = {hm(8, 0), hm(20, 30)};
       },
       0,
       {0x01, 0xE0, 0x04, 0xCE}},
      {"interval 8 off 23:59",
       [](TimerSettings& s) { s.intervals[7].off = kLastMinute; },
       30,
       {0x05, 0x9F}},
      {"pulse 10 s on interval 3",
       [](TimerSettings& s) { s.intervals[2].pulseLength = 10; },
       34,
       {0x0A}},
      {"largest pulse", [](TimerSettings& s) { s.intervals[7].pulseLength = 255; }, 39, {0xFF}},
      {"boxes 1, 2, 8",
       [](TimerSettings& s) {
         // Bit i belongs to interval i + 1, so bits 0, 1 and 7 give 01 + 02 + 80 = 83 hex.
         s.intervals[0].pulse = s.intervals[1].pulse = s.intervals[7].pulse = true;
       },
       40,
       {0x83}},
      {"reset 6:15", [](TimerSettings& s) { s.reset = hm(6, 15); }, 41, {0x01, 0x77}},
      {"reset 23:59", [](TimerSettings& s) { s.reset = kLastMinute; }, 41, {0x05, 0x9F}},
      {"correction 0", [](TimerSettings&) {}, 43, {0x80, 0x00}},
      {"correction +1", [](TimerSettings& s) { s.correction = 1; }, 43, {0x7F, 0xFF}},
      {"correction -1", [](TimerSettings& s) { s.correction = -1; }, 43, {0x80, 0x01}},
      {"correction 999", [](TimerSettings& s) { s.correction = 999; }, 43, {0x7C, 0x19}},
      {"correction -99", [](TimerSettings& s) { s.correction = -99; }, 43, {0x80, 0x63}},
      {"filler", [](TimerSettings&) {}, 45, {0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    // Starting from defaults in every round keeps one case's change out of the next.
    TimerSettings s;
    c.set(s);
    auto image = encodeImage(s);
    ASSERT_TRUE(image) << c.what << ": " << image.error().text();
    const std::vector<std::uint8_t> got(image->begin() + c.at,
                                        image->begin() + c.at + c.bytes.size());
    EXPECT_EQ(got, c.bytes) << c.what;
  }
}

TEST(FirmwareImageTest, EncodeRefusesValuesTheWindowCannotHold) {
  struct Case {
    // Mostly the first value outside a range: times end at 1439, pulse lengths at 255, and the
    // correction runs from -99 to 999.
    std::function<void(TimerSettings&)> set;
    // Messages count intervals from 1, so index 1 in the setter is "interval 2" in the text.
    const char* says;
  } cases[] = {
      {[](TimerSettings& s) { s.intervals[1].on = 1440; }, "interval 2 switch-on time is 1440"},
      {[](TimerSettings& s) { s.intervals[0].off = -1; }, "interval 1 switch-off time is -1"},
      {[](TimerSettings& s) { s.intervals[4].pulseLength = 256; },
       "interval 5 pulse length is 256"},
      {[](TimerSettings& s) { s.reset = 2000; }, "time at reset is 2000"},
      {[](TimerSettings& s) { s.correction = 1000; }, "correction is 1000"},
      {[](TimerSettings& s) { s.correction = -100; }, "correction is -100"},
  };
  for (const auto& c : cases) {
    TimerSettings s;
    c.set(s);
    auto image = encodeImage(s);
    ASSERT_FALSE(image) << c.says;
    EXPECT_NE(image.error().message.find(c.says), std::string::npos) << image.error().message;
  }
}

TEST(FirmwareImageTest, DecodeNamesTheBadByteAndItsLine) {
  ByteLines lines;
  for (std::size_t n = 0; n < kEepromSize; ++n) lines[n] = 2 + int(n / 8);
  struct Case {
    std::size_t at;
    // Decoding undoes the subtraction from 8000 hex: 7C18 gives 1000 and 8064 gives -100, each one
    // step past its limit.
    std::vector<std::uint8_t> bytes;
    int line;
    std::vector<const char*> says;
  } cases[] = {
      {0, {0x05, 0xA0}, 2, {"interval 1 switch-on time", "bytes 0-1", "05A0", "1440", "23:59"}},
      {30, {0xFF, 0xFF}, 5, {"interval 8 switch-off time", "bytes 30-31", "FFFF"}},
      {41, {0x05, 0xA0}, 7, {"time at reset", "bytes 41-42", "05A0"}},
      {43, {0x7C, 0x18}, 7, {"correction word", "7C18", "1000 steps", "-99", "999"}},
      {43, {0x80, 0x64}, 7, {"correction word", "8064", "-100 steps"}},
      {46, {0x00}, 7, {"filler EEPROM byte 46", "is 00", "expected FF"}},
  };
  const EepromImage good = encodeImage(TimerSettings{}).value();
  for (const auto& c : cases) {
    // Each case damages a fresh copy of a valid image, so the error must come from the bytes
    // written below.
    EepromImage image = good;
    std::copy(c.bytes.begin(), c.bytes.end(), image.begin() + c.at);
    // The line table is how the error gets its line; DecodeAcceptsTheLimits leaves that argument
    // out.
    auto s = decodeImage(image, &lines);
    ASSERT_FALSE(s) << c.says[0];
    EXPECT_EQ(s.error().line, c.line) << c.says[0];
    for (const char* part : c.says)
      EXPECT_NE(s.error().message.find(part), std::string::npos) << s.error().message;
  }
}

TEST(FirmwareImageTest, DecodeAcceptsTheLimits) {
  TimerSettings s;
  s.intervals[0] = {kLastMinute, kLastMinute, true, 255};
  s.reset = kLastMinute;
  for (int n : {kMinCorrection, kMaxCorrection}) {
    s.correction = n;
    auto back = decodeImage(encodeImage(s).value());
    ASSERT_TRUE(back) << back.error().text();
    EXPECT_EQ(*back, s);
  }
}

// Settings -> image -> records -> file -> settings.
TEST(FirmwareImageTest, RandomSettingsRoundTrip) {
  // The fixed seed repeats the generator's sequence, so the run number in a failure message leads
  // back to the same settings.
  std::mt19937 rng(20240611);
  for (int run = 0; run < 300; ++run) {
    const TimerSettings s = randomSettings(rng);
    auto image = encodeImage(s);
    ASSERT_TRUE(image) << image.error().text();
    // This line is not a record and has to be skipped, as the text line of a saved file is.
    std::string file = "Cyrillic line\r\n";
    for (const std::string& r : eepromRecords(*image)) file += r + "\r\n";
    file += ":00000001FF\r\n";
    auto decoded = decodeFile(file);
    ASSERT_TRUE(decoded) << decoded.error().text();
    EXPECT_EQ(*decoded, s) << "run " << run;
  }
}

TEST(FirmwareImageTest, ModesFollowTheWindowsPictures) {
  struct Case {
    // Without the tick the times decide: on before off, off before on, or equal, which means off.
    // With the tick the times no longer matter, and a length of 0 gives no mode at all.
    IntervalSettings interval;
    IntervalMode mode;
  } cases[] = {
      {{hm(8, 0), hm(17, 30), false, 0}, kModeOnOff},
      {{hm(22, 0), hm(6, 0), false, 0}, kModeOffOn},
      {{hm(12, 15), hm(12, 15), false, 0}, kModeOff},
      {{hm(8, 0), hm(17, 30), false, 200}, kModeOnOff},  // the pulse length alone does nothing
      {{hm(8, 0), hm(17, 30), true, 0}, kModeNone},
      {{hm(8, 0), hm(8, 0), true, 5}, kModePulse},
  };
  for (const auto& c : cases) EXPECT_EQ(modeOf(c.interval), c.mode) << modeName(c.mode);
}

TEST(FirmwareImageTest, DescribeShowsEveryValueAndTheSecondsPerDay) {
  TimerSettings s;
  s.intervals[0] = {hm(8, 0), hm(20, 30), false, 0};
  s.intervals[1] = {hm(22, 0), hm(6, 0), false, 0};
  s.intervals[2] = {0, 0, true, 10};
  s.intervals[3] = {0, 0, true, 0};
  // A length without the tick is still printed, yet the mode stays off; interval 4 is the reverse,
  // ticked with length 0, and shows none.
  s.intervals[4].pulseLength = 7;
  s.reset = hm(6, 15);
  s.correction = -1;
  EXPECT_EQ(describe(s),
            "Interval 1: on 08:00  off 20:30  pulse   0 s             mode: on, then off\n"
            "Interval 2: on 22:00  off 06:00  pulse   0 s             mode: off, then on\n"
            "Interval 3: on 00:00  off 00:00  pulse  10 s (ticked)    mode: pulse\n"
            "Interval 4: on 00:00  off 00:00  pulse   0 s (ticked)    mode: none\n"
            "Interval 5: on 00:00  off 00:00  pulse   7 s             mode: off\n"
            "Interval 6: on 00:00  off 00:00  pulse   0 s             mode: off\n"
            "Interval 7: on 00:00  off 00:00  pulse   0 s             mode: off\n"
            "Interval 8: on 00:00  off 00:00  pulse   0 s             mode: off\n"
            "Time at reset: 06:15\n"
            "Correction: -1 step = -2.6367 seconds per day\n");
  // One step is 2.6367 seconds, so 999 steps make 2634.0633. Trailing zeros are dropped: 100 steps
  // print as 263.67, not 263.6700.
  const std::pair<int, const char*> seconds[] = {
      {0, "0"}, {3, "7.9101"}, {100, "263.67"}, {999, "2634.0633"}, {-99, "-261.0333"}};
  for (const auto& [n, text] : seconds) EXPECT_EQ(secondsPerDayText(n), text) << n;
}

}  // namespace
}  // namespace tc::firmware
