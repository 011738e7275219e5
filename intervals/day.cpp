#include "intervals/day.h"

#include "intervals/interval_panel.h"

namespace tc {
namespace {

// The digits of a hexadecimal text the panel wrote; nothing for anything else.
std::optional<int> hexOf(const TData& v) {
  if (!v.isStr()) return std::nullopt;
  const std::string& s = v.toStr();
  if (s.empty() || s.size() > 8 || s.find_first_not_of(kUpperHexDigits) != std::string::npos ||
      (s.size() == 8 && s[0] > '7'))
    return std::nullopt;
  return readHex(s);
}

// A span from `from` for `length` seconds, cut at midnight into a second one that starts the day.
void addWrapped(std::vector<DaySpan>& spans, int from, int length) {
  const int to = from + length;
  if (to <= kSecondsPerDay) {
    spans.push_back({from, to});
    return;
  }
  spans.push_back({from, kSecondsPerDay});
  spans.push_back({0, to - kSecondsPerDay});
}

}  // namespace

IntervalDay dayOf(const firmware::IntervalSettings& r) {
  IntervalDay day;
  day.record = r;
  day.mode = firmware::modeOf(r);
  const int on = r.on * 60, off = r.off * 60;
  switch (day.mode) {
    case kModeNone:
      break;
    case kModeOff:
      day.offMark = off;
      break;
    case kModeOnOff:
      day.on.push_back({on, off});
      break;
    case kModeOffOn:
      // a switch-off at 00:00 leaves nothing after midnight
      day.on.push_back({on, kSecondsPerDay});
      if (off > 0) day.on.push_back({0, off});
      break;
    case kModePulse:
      addWrapped(day.pulse, on, r.pulseLength);
      break;
  }
  return day;
}

std::optional<firmware::IntervalSettings> recordOf(IntervalPanel& panel) {
  DataOutput& cable = panel.dout(0);
  const auto on = hexOf(cable.get(0)), off = hexOf(cable.get(1)), pulse = hexOf(cable.get(2));
  const TData flag = cable.get(3);
  if (!on || !off || !pulse || !flag.isInt()) return std::nullopt;
  return firmware::IntervalSettings{*on, *off, flag.toInt() != 0, *pulse};
}

Day dayOf(const firmware::TimerSettings& settings) {
  Day day;
  for (size_t k = 0; k < day.size(); ++k) day[k] = dayOf(settings.intervals[k]);
  return day;
}

}  // namespace tc
