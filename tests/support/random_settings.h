// Random timer settings for round trips, often with values left at their start value so that
// what is left out is exercised too.
#pragma once

#include <random>

#include "firmware/settings.h"

namespace tc::firmware {

inline TimerSettings randomSettings(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  TimerSettings s;
  for (auto& i : s.intervals) {
    i.on = pick(0, 3) == 0 ? 0 : pick(0, kLastMinute);
    i.off = pick(0, 3) == 0 ? 0 : pick(0, kLastMinute);
    i.pulse = pick(0, 1);
    i.pulseLength = pick(0, 2) == 0 ? 0 : pick(0, 255);
  }
  s.reset = pick(0, 2) == 0 ? 0 : pick(0, kLastMinute);
  s.correction = pick(0, 2) == 0 ? 0 : pick(kMinCorrection, kMaxCorrection);
  return s;
}

}  // namespace tc::firmware
