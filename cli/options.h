// The settings options of every command-line command: their declaration, their one parser, and
// the options that reproduce a set of settings.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "firmware/result.h"
#include "firmware/settings.h"

namespace tc::cli {

using firmware::Result;
using firmware::TimerSettings;

// Options in the order -i, -p or --pulse-length for each interval, then -r, then -c. Values
// equal to the start values are left out, so the start settings give no options at all.
std::vector<std::string> optionsArgs(const TimerSettings& settings);
// The same, joined with single spaces; no value needs quoting.
std::string optionsLine(const TimerSettings& settings);

// Value parsers; `option` is the option as the help names it, for the error message.
// "8:00" and "08:00"; the minutes always with two digits.
Result<int> parseTime(std::string_view text, std::string_view option);

struct IntervalTimes {
  int interval;  // 1..8
  int on;
  int off;
};
// "K=HH:MM-HH:MM"
Result<IntervalTimes> parseIntervalTimes(std::string_view text, std::string_view option);

struct IntervalPulse {
  int interval;  // 1..8
  int seconds;   // 0..255
};
// "K=S"
Result<IntervalPulse> parseIntervalPulse(std::string_view text, std::string_view option);

// The forms the correction box accepts: "-5", "+7", "12", "$ff", "0xA"; -99..999.
Result<int> parseCorrection(std::string_view text, std::string_view option);

// The settings options as given, before their values are checked.
struct SettingsArgs {
  std::vector<std::string> intervals, pulses, pulseLengths, resets, corrections;

  bool any() const {
    return !intervals.empty() || !pulses.empty() || !pulseLengths.empty() || !resets.empty() ||
           !corrections.empty();
  }
};

// Each command says in its own words what the options do there.
struct SettingsHelp {
  const char* interval;
  const char* pulse;
  const char* pulseLength;
  const char* reset;
  const char* correction;
};

inline constexpr const char* kSettingsGroup =
    "Settings (entries not given keep the window's start values)";

// -i/--interval, -p/--pulse, --pulse-length, -r/--reset and -c/--correction, each with one value
// right after it, shown in `group` of the help.
void addSettingsOptions(CLI::App& app, SettingsArgs& args, const SettingsHelp& help,
                        const char* group = kSettingsGroup);

// The options applied to `base`: the window's start values, or for patch the settings the
// firmware file already holds. What is not named keeps its value from `base`; an option given
// twice for the same thing is an error rather than a silent override.
Result<TimerSettings> parseSettings(const SettingsArgs& args, TimerSettings base = {});

}  // namespace tc::cli
