// The command-line options that reproduce a set of timer settings, and their parsers.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "firmware/result.h"
#include "firmware/settings.h"

namespace tc::firmware {

// Options in the order -i, -p or --pulse-length for each interval, then -r, then -c. Values
// equal to the start values are left out, so the start settings give no options at all.
std::vector<std::string> optionsArgs(const TimerSettings& settings);
// The same, joined with single spaces; no value needs quoting.
std::string optionsLine(const TimerSettings& settings);

// Value parsers; `option` is the option as the user wrote it, for the error message.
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

// Applies -i/--interval, -p/--pulse, --pulse-length, -r/--reset, -c/--correction (value as the
// next argument or, for long names, after '=') to the start values. An option given twice for
// the same thing is an error rather than a silent override.
Result<TimerSettings> parseOptions(std::span<const std::string> args);
// The same on a line split at blanks.
Result<TimerSettings> parseOptionsLine(std::string_view line);

}  // namespace tc::firmware
