/*
 * Turns timer settings into command-line options and back. Going out, settings that differ from
 * the start values become an option and its value; coming in, CLI11 collects raw strings in
 * SettingsArgs, and parseSettings checks them and lays them over a base. The value parsers share
 * digitsValue and bad, and hand failure back as an Error in the Result. Times are held as minutes
 * since midnight, and intervals count from 1 in text but from 0 in the settings array.
 */
#include "cli/options.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tc::cli {

using namespace firmware;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits only, at least one; nullopt otherwise or when the value gets absurdly large.
std::optional<long long> digitsValue(std::string_view s, int base = 10) {
  // Twelve digits stay below 2^48 even in base 16, so the loop cannot overflow long long. The
  // empty case is how "$", "0x" and "=5" end up as errors.
  if (s.empty() || s.size() > 12) return std::nullopt;
  long long v = 0;
  for (char c : s) {
    int d;
    if (isDigit(c))
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return std::nullopt;
    if (d >= base) return std::nullopt;
    v = v * base + d;
  }
  return v;
}

Error bad(std::string_view option, std::string_view text, const std::string& why) {
  return Error{"option " + std::string(option) + ": \"" + std::string(text) + "\" " + why};
}

// "K=" in front of a value: the interval number and the rest.
Result<std::pair<int, std::string_view>> splitInterval(std::string_view text,
                                                       std::string_view option, const char* form) {
  // Split at the first "=": "3=8:00-9:00" gives 3 and "8:00-9:00". The rest is a view into text
  // and lives only as long as the caller's string.
  const std::size_t eq = text.find('=');
  const std::string expected = std::string("is not of the form ") + form;
  if (eq == std::string_view::npos) return bad(option, text, expected);
  auto k = digitsValue(text.substr(0, eq));
  if (!k) return bad(option, text, expected);
  if (*k < 1 || *k > kIntervalCount)
    return bad(option, text, "names interval " + std::to_string(*k) + "; intervals are 1 to 8");
  return std::pair{int(*k), text.substr(eq + 1)};
}

}  // namespace

std::vector<std::string> optionsArgs(const TimerSettings& s) {
  std::vector<std::string> args;
  for (int k = 0; k < kIntervalCount; ++k) {
    const IntervalSettings& i = s.intervals[k];
    const std::string n = std::to_string(k + 1);
    // Both times go out together when either is set: 00:00 with 06:00 is still written, and only 0
    // with 0 is dropped.
    if (i.on != 0 || i.off != 0) {
      args.push_back("-i");
      args.push_back(n + "=" + timeText(i.on) + "-" + timeText(i.off));
    }
    // A ticked pulse is written even with length 0, since the tick itself differs from the start
    // value. An interval gets at most one of the two options, because parseSettings refuses a
    // second pulse for it.
    if (i.pulse) {
      args.push_back("-p");
      args.push_back(n + "=" + std::to_string(i.pulseLength));
    } else if (i.pulseLength != 0) {
      args.push_back("--pulse-length");
      args.push_back(n + "=" + std::to_string(i.pulseLength));
    }
  }
  if (s.reset != 0) {
    args.push_back("-r");
    args.push_back(timeText(s.reset));
  }
  if (s.correction != 0) {
    args.push_back("-c");
    args.push_back(std::to_string(s.correction));
  }
  return args;
}

std::string optionsLine(const TimerSettings& s) {
  std::string line;
  for (const std::string& a : optionsArgs(s)) {
    if (!line.empty()) line += ' ';
    line += a;
  }
  return line;
}

Result<int> parseTime(std::string_view text, std::string_view option) {
  const std::size_t colon = text.find(':');
  const std::string form = "is not a time of the form HH:MM (00:00 to 23:59)";
  // With the colon at 1 or 2, the length test forces exactly two characters after it: "8:00" has 4
  // = 1 + 3, while "8:5" and "8:000" fail.
  if (colon == std::string_view::npos || colon == 0 || colon > 2 || text.size() != colon + 3)
    return bad(option, text, form);
  auto h = digitsValue(text.substr(0, colon));
  auto m = digitsValue(text.substr(colon + 1));
  if (!h || !m) return bad(option, text, form);
  if (*h > 23) return bad(option, text, "has hours past 23; the time lies between 00:00 and 23:59");
  if (*m > 59)
    return bad(option, text, "has minutes past 59; the time lies between 00:00 and 23:59");
  // 8:30 becomes 8 * 60 + 30 = 510; the largest result is 1439.
  return int(*h * 60 + *m);
}

Result<IntervalTimes> parseIntervalTimes(std::string_view text, std::string_view option) {
  auto k = splitInterval(text, option, "K=HH:MM-HH:MM");
  if (!k) return k.error();
  const std::string_view times = k->second;
  const std::size_t dash = times.find('-');
  if (dash == std::string_view::npos) return bad(option, text, "is not of the form K=HH:MM-HH:MM");
  // An error from parseTime quotes just the half that failed. A second dash lands in the off part
  // and is refused there. On may be later than off: "1=22:00-6:00" gives 1320 and 360.
  auto on = parseTime(times.substr(0, dash), option);
  if (!on) return on.error();
  auto off = parseTime(times.substr(dash + 1), option);
  if (!off) return off.error();
  return IntervalTimes{k->first, *on, *off};
}

Result<IntervalPulse> parseIntervalPulse(std::string_view text, std::string_view option) {
  auto k = splitInterval(text, option, "K=S (S in seconds, 0 to 255)");
  if (!k) return k.error();
  auto s = digitsValue(k->second);
  if (!s) return bad(option, text, "is not of the form K=S (S in seconds, 0 to 255)");
  if (*s > kMaxPulse) return bad(option, text, "is too long a pulse; it lies between 0 and 255 s");
  return IntervalPulse{k->first, int(*s)};
}

Result<int> parseCorrection(std::string_view text, std::string_view option) {
  std::optional<long long> v;
  if (text.starts_with('$')) {
    v = digitsValue(text.substr(1), 16);
  } else if (text.starts_with('+') || text.starts_with('-')) {
    // digitsValue takes no sign, so it is stripped here, and "+-5" or "-$5" is refused.
    v = digitsValue(text.substr(1));
    if (v && text[0] == '-') v = -*v;
  } else if (text.size() > 1 && (text.starts_with("0x") || text.starts_with("0X"))) {
    v = digitsValue(text.substr(2), 16);
  } else {
    v = digitsValue(text);
  }
  if (!v) return bad(option, text, "is not a whole number of steps (such as -5, +7, $ff, 0xA)");
  // Hexadecimal obeys the same limits: $3e7 is 999 and passes, $3e8 is refused.
  if (*v < kMinCorrection || *v > kMaxCorrection)
    return bad(option, text, "is out of range; the correction lies between -99 and 999 steps");
  return int(*v);
}

// CLI11 keeps references to the vectors in a and fills them when app parses, so a must outlive
// that parse. A repeated option adds another element, which parseSettings needs to notice
// duplicates.
void addSettingsOptions(CLI::App& app, SettingsArgs& a, const SettingsHelp& help,
                        const char* group) {
  app.add_option("-i,--interval", a.intervals, help.interval)
      ->type_name("K=HH:MM-HH:MM")
      ->group(group);
  app.add_option("-p,--pulse", a.pulses, help.pulse)->type_name("K=S")->group(group);
  app.add_option("--pulse-length", a.pulseLengths, help.pulseLength)
      ->type_name("K=S")
      ->group(group);
  app.add_option("-r,--reset", a.resets, help.reset)->type_name("HH:MM")->group(group);
  app.add_option("-c,--correction", a.corrections, help.correction)->type_name("N")->group(group);
  // One value after each option: "-i 1=8:00-9:00 2=..." is a mistake, not two intervals.
  for (const char* name : {"-i", "-p", "--pulse-length", "-r", "-c"})
    app.get_option(name)->allow_extra_args(false);
}

// Works on a copy, so an error never hands back half-changed settings. The lists are read in a
// fixed order, so the mistake reported need not be the first on the command line.
Result<TimerSettings> parseSettings(const SettingsArgs& a, TimerSettings base) {
  TimerSettings s = base;
  std::array<bool, kIntervalCount> timesGiven{}, pulseGiven{};
  auto twice = [](const std::string& option, const std::string& what) {
    return Error{"option " + option + ": " + what + " given twice; give it once"};
  };
  for (const std::string& v : a.intervals) {
    auto t = parseIntervalTimes(v, "-i/--interval");
    if (!t) return t.error();
    if (timesGiven[t->interval - 1])
      return twice("-i/--interval",
                   "the times of interval " + std::to_string(t->interval) + " are");
    timesGiven[t->interval - 1] = true;
    s.intervals[t->interval - 1].on = t->on;
    s.intervals[t->interval - 1].off = t->off;
  }
  // Both pulse options share pulseGiven, so "-p 2=5 --pulse-length 2=7" is an error. With ticked
  // false the length is stored and the pulse switched off, even if base had it on.
  auto pulses = [&](const std::vector<std::string>& values, const char* option,
                    bool ticked) -> std::optional<Error> {
    for (const std::string& v : values) {
      auto p = parseIntervalPulse(v, option);
      if (!p) return p.error();
      if (pulseGiven[p->interval - 1])
        return twice(option, "the pulse of interval " + std::to_string(p->interval) +
                                 " is (by -p/--pulse or --pulse-length)");
      pulseGiven[p->interval - 1] = true;
      s.intervals[p->interval - 1].pulse = ticked;
      s.intervals[p->interval - 1].pulseLength = p->seconds;
    }
    return std::nullopt;
  };
  if (auto error = pulses(a.pulses, "-p/--pulse", true)) return *error;
  if (auto error = pulses(a.pulseLengths, "--pulse-length", false)) return *error;
  if (a.resets.size() > 1) return twice("-r/--reset", "the time at reset is");
  if (!a.resets.empty()) {
    auto t = parseTime(a.resets.front(), "-r/--reset");
    if (!t) return t.error();
    s.reset = *t;
  }
  if (a.corrections.size() > 1) return twice("-c/--correction", "the correction is");
  if (!a.corrections.empty()) {
    auto c = parseCorrection(a.corrections.front(), "-c/--correction");
    if (!c) return c.error();
    s.correction = *c;
  }
  return s;
}

}  // namespace tc::cli
