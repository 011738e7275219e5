// The timer's settings and the 48-byte EEPROM image that holds them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "firmware/result.h"

namespace tc {

// The switching mode the window pictures for an interval, numbered as the panel's decision
// signals it.
enum IntervalMode : std::int32_t {
  kModeNone = 0,   // pulse box ticked, pulse length 0
  kModeOff = 1,    // same on and off time
  kModeOnOff = 2,  // on before off
  kModeOffOn = 3,  // off before on
  kModePulse = 4,  // pulse box ticked, pulse length above 0
};

}  // namespace tc

namespace tc::firmware {

inline constexpr int kIntervalCount = 8;
inline constexpr int kLastMinute = 23 * 60 + 59;  // 1439, 23:59
inline constexpr int kMaxPulse = 255;
inline constexpr int kMinCorrection = -99;  // what the three-character correction box can hold
inline constexpr int kMaxCorrection = 999;
inline constexpr double kSecondsPerStep = 2.6367;  // the factor the window shows, not 86400/32768
inline constexpr std::size_t kEepromSize = 48;

using EepromImage = std::array<std::uint8_t, kEepromSize>;

struct IntervalSettings {
  int on = 0;           // switch-on time, minutes since midnight
  int off = 0;          // switch-off time, minutes since midnight
  bool pulse = false;   // pulse box ticked
  int pulseLength = 0;  // seconds, 0..255

  bool operator==(const IntervalSettings&) const = default;
};

// Default-constructed settings are the window's start values.
struct TimerSettings {
  std::array<IntervalSettings, kIntervalCount> intervals{};
  int reset = 0;       // time at reset, minutes since midnight
  int correction = 0;  // clock correction N in steps

  bool operator==(const TimerSettings&) const = default;
};

IntervalMode modeOf(const IntervalSettings& interval);
const char* modeName(IntervalMode mode);

// Fails for a value the window could not hold (a time past 23:59, a pulse above 255, ...).
Result<EepromImage> encodeImage(const TimerSettings& settings);

// Source line of each EEPROM byte, so that a decoding error can name the line of the file.
using ByteLines = std::array<int, kEepromSize>;

// Fails for a time past 23:59, a correction word whose N lies outside -99..999, or a filler
// byte other than FF, naming the byte and the value.
Result<TimerSettings> decodeImage(const EepromImage& image, const ByteLines* lines = nullptr);

// "08:05": hours always with two digits.
std::string timeText(int minutes);
// N x 2.6367 written as the window's seconds label shows it ("-2.6367", "0", "263.67").
std::string secondsPerDayText(int correction);

// Readable lines for a person: each interval with its mode, the time at reset, the correction.
std::string describe(const TimerSettings& settings);

}  // namespace tc::firmware
