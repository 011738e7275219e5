// The settings options: the line that reproduces a set of settings, and the one parser every
// command reads them with.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/options_line.h"
#include "tests/support/random_settings.h"

namespace tc::cli {
namespace {

using namespace firmware;

constexpr int hm(int h, int m) { return h * 60 + m; }

TEST(OptionsTest, RandomSettingsGoThroughTheirLineAndBack) {
  std::mt19937 rng(20240611);
  for (int run = 0; run < 300; ++run) {
    const TimerSettings s = randomSettings(rng);
    const std::string line = optionsLine(s);
    auto parsed = parseOptionsLine(line);
    ASSERT_TRUE(parsed) << line << ": " << parsed.error().text();
    EXPECT_EQ(*parsed, s) << line;
  }
}

// Options not named keep the value they had: for patch, the settings the file holds.
TEST(OptionsTest, WhatIsNotNamedKeepsItsValue) {
  TimerSettings base;
  base.intervals[1] = {hm(22, 0), hm(6, 0), true, 30};
  base.reset = hm(6, 15);
  SettingsArgs args;
  args.intervals = {"1=8:00-9:00"};
  args.corrections = {"-5"};
  auto s = parseSettings(args, base);
  ASSERT_TRUE(s) << s.error().text();
  TimerSettings want = base;
  want.intervals[0].on = hm(8, 0);
  want.intervals[0].off = hm(9, 0);
  want.correction = -5;
  EXPECT_EQ(*s, want);
}

TEST(OptionsTest, LineLeavesOutStartValues) {
  EXPECT_EQ(optionsLine(TimerSettings{}), "");
  TimerSettings s;
  s.intervals[0] = {hm(8, 0), hm(20, 30), false, 0};
  s.intervals[2] = {0, 0, true, 10};
  s.intervals[3].pulseLength = 7;
  s.intervals[5] = {0, 0, true, 0};  // a ticked box with no length still needs saying
  s.intervals[6].off = 1;
  s.reset = hm(6, 15);
  s.correction = -5;
  EXPECT_EQ(optionsLine(s),
            "-i 1=08:00-20:30 -p 3=10 --pulse-length 4=7 -p 6=0 -i 7=00:00-00:01 -r 06:15 -c -5");
}

TEST(OptionsTest, ParseAcceptsTheUsualSpellings) {
  auto s = parseOptionsLine(
      "--interval 2=8:00-9:05 --pulse=3=255 --pulse-length=4=0 --reset 0:00 --correction=$ff");
  ASSERT_TRUE(s) << s.error().text();
  EXPECT_EQ(s->intervals[1].on, hm(8, 0));
  EXPECT_EQ(s->intervals[1].off, hm(9, 5));
  EXPECT_TRUE(s->intervals[2].pulse);
  EXPECT_EQ(s->intervals[2].pulseLength, 255);
  EXPECT_FALSE(s->intervals[3].pulse);
  EXPECT_EQ(s->correction, 255);

  const std::pair<const char*, int> corrections[] = {
      {"-5", -5}, {"+7", 7}, {"0xA", 10}, {"0", 0}, {"999", 999}, {"-99", -99}, {"$0", 0}};
  for (const auto& [text, n] : corrections) {
    auto c = parseCorrection(text, "-c");
    ASSERT_TRUE(c) << text << ": " << c.error().text();
    EXPECT_EQ(*c, n) << text;
  }
}

TEST(OptionsTest, ParseErrorsNameTheOptionAndTheRange) {
  const std::pair<const char*, std::vector<const char*>> cases[] = {
      {"-i 9=08:00-09:00", {"-i", "intervals are 1 to 8"}},
      {"-i 0=08:00-09:00", {"-i", "intervals are 1 to 8"}},
      {"-i 1=24:00-09:00", {"-i", "24:00", "00:00 and 23:59"}},
      {"-i 1=08:60-09:00", {"-i", "minutes past 59"}},
      {"-i 1=08:00", {"-i", "K=HH:MM-HH:MM"}},
      {"-i 1=8-9", {"-i", "HH:MM"}},
      {"-i 1=08:5-09:00", {"-i", "HH:MM"}},
      {"-p 1=256", {"-p", "0 and 255"}},
      {"--pulse-length 2=-1", {"--pulse-length", "K=S"}},
      {"-p 1", {"-p", "K=S"}},
      {"-r 25:00", {"-r", "23:59"}},
      {"-c 1000", {"-c", "-99 and 999"}},
      {"-c -100", {"-c", "-99 and 999"}},
      {"-c $fff", {"-c", "-99 and 999"}},
      {"-c 1.5", {"-c", "whole number"}},
      {"-i 1=08:00-09:00 -i 1=10:00-11:00", {"interval 1", "twice"}},
      {"-p 2=5 --pulse-length 2=6", {"pulse of interval 2", "twice"}},
      {"-c 1 -c 2", {"correction", "twice"}},
  };
  for (const auto& [line, says] : cases) {
    auto s = parseOptionsLine(line);
    ASSERT_FALSE(s) << line;
    for (const char* part : says)
      EXPECT_NE(s.error().message.find(part), std::string::npos)
          << line << " -> " << s.error().message;
  }
}

}  // namespace
}  // namespace tc::cli
