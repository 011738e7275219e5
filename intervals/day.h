// An interval's day: when it is on, where its pulse falls and where it only switches off, drawn
// from the four values its panel hands on for the EEPROM. Each interval is its own row; how the
// timer combines them is not guessed at.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "firmware/settings.h"
#include "intervals/mode_units.h"

namespace tc {

class IntervalPanel;

inline constexpr int kSecondsPerDay = 24 * 60 * 60;

// Seconds of the day, from <= to; a span never runs past midnight: one that would is cut in two
// and its second part starts the day.
struct DaySpan {
  int from = 0;
  int to = 0;
  bool operator==(const DaySpan&) const = default;
};

struct IntervalDay {
  firmware::IntervalSettings record;  // what the day was drawn from
  IntervalMode mode = kModeNone;
  std::vector<DaySpan> on;     // on then off, off then on: switched on
  std::vector<DaySpan> pulse;  // a pulse: from the switch-on time for its seconds
  std::optional<int> offMark;  // switch off only: the second it switches off at
  bool operator==(const IntervalDay&) const = default;
};

// "on then off": from the switch-on to the switch-off time; "off then on": from the switch-on
// time to midnight and from midnight to the switch-off time; a pulse: from the switch-on time for
// its length; "switch off only": a mark at the switch-off time; "none": nothing.
IntervalDay dayOf(const firmware::IntervalSettings& record);

// The values a panel's value cable holds: the two times and the pulse length as their texts
// give them, and the pulse box. Nothing before the panel's first pass.
std::optional<firmware::IntervalSettings> recordOf(IntervalPanel& panel);

using Day = std::array<IntervalDay, firmware::kIntervalCount>;
Day dayOf(const firmware::TimerSettings& settings);

}  // namespace tc
