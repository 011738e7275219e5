#include "firmware/settings.h"

#include <cstdio>
#include <optional>

#include "elements/tdata.h"

namespace tc::firmware {
namespace {

// EEPROM addresses of the map.
constexpr std::size_t kPulseBytes = 32;
// One bit for each interval, bit 0 for interval 1: pulses ticked for intervals 1 and 3 give 05.
constexpr std::size_t kFlagsByte = 40;
constexpr std::size_t kResetByte = 41;
constexpr std::size_t kCorrectionByte = 43;
constexpr std::size_t kFillerByte = 45;

std::string hex2(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFFu);
  return buf;
}

std::string hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFFu);
  return buf;
}

// The high byte goes first: 1439 is 059F and is stored as 05, 9F.
void putWord(EepromImage& image, std::size_t at, unsigned word) {
  image[at] = static_cast<std::uint8_t>(word >> 8);
  image[at + 1] = static_cast<std::uint8_t>(word & 0xFF);
}

unsigned word(const EepromImage& image, std::size_t at) {
  return unsigned(image[at]) << 8 | image[at + 1];
}

std::string byteRange(std::size_t at, std::size_t count) {
  // Both ends are included, so two bytes at 41 read "EEPROM bytes 41-42".
  return count == 1 ? "EEPROM byte " + std::to_string(at)
                    : "EEPROM bytes " + std::to_string(at) + "-" + std::to_string(at + count - 1);
}

bool timeInRange(int minutes) { return minutes >= 0 && minutes <= kLastMinute; }

}  // namespace

IntervalMode modeOf(const IntervalSettings& i) {
  if (i.pulse) return i.pulseLength > 0 ? kModePulse : kModeNone;
  if (i.on == i.off) return kModeOff;
  return i.on < i.off ? kModeOnOff : kModeOffOn;
}

const char* modeName(IntervalMode mode) {
  switch (mode) {
    case kModeNone:
      return "none";
    case kModeOff:
      return "off";
    case kModeOnOff:
      return "on, then off";
    case kModeOffOn:
      return "off, then on";
    case kModePulse:
      return "pulse";
  }
  return "";
}

Result<EepromImage> encodeImage(const TimerSettings& s) {
  auto badTime = [](const std::string& what, int minutes) {
    return Error{what + " is " + std::to_string(minutes) +
                 " minutes; a time of day lies between 0 (00:00) and 1439 (23:59)"};
  };
  EepromImage image{};
  unsigned flags = 0;
  for (int k = 0; k < kIntervalCount; ++k) {
    const IntervalSettings& i = s.intervals[k];
    const std::string name = "interval " + std::to_string(k + 1);
    // The checks come before the values are stored because the casts to a byte keep just the low
    // eight bits: a pulse of 256 s would turn into 0.
    if (!timeInRange(i.on)) return badTime(name + " switch-on time", i.on);
    if (!timeInRange(i.off)) return badTime(name + " switch-off time", i.off);
    if (i.pulseLength < 0 || i.pulseLength > kMaxPulse)
      return Error{name + " pulse length is " + std::to_string(i.pulseLength) +
                   " s; it lies between 0 and 255"};
    putWord(image, 4 * k, i.on);
    putWord(image, 4 * k + 2, i.off);
    image[kPulseBytes + k] = static_cast<std::uint8_t>(i.pulseLength);
    if (i.pulse) flags |= 1u << k;
  }
  if (!timeInRange(s.reset)) return badTime("time at reset", s.reset);
  if (s.correction < kMinCorrection || s.correction > kMaxCorrection)
    return Error{"correction is " + std::to_string(s.correction) +
                 " steps; it lies between -99 and 999"};
  image[kFlagsByte] = static_cast<std::uint8_t>(flags);
  putWord(image, kResetByte, s.reset);
  // The word falls as the correction rises: 0 gives 8000, 999 gives 31769 = 7C19 and -99 gives
  // 32867 = 8063.
  putWord(image, kCorrectionByte, 32768 - s.correction);
  // decodeImage refuses any other filler, so these bytes cannot stay at the zero that image starts
  // with.
  for (std::size_t n = kFillerByte; n < kEepromSize; ++n) image[n] = 0xFF;
  return image;
}

Result<TimerSettings> decodeImage(const EepromImage& image, const ByteLines* lines) {
  auto fail = [&](std::size_t at, std::string message) {
    // A two-byte value is reported at the line of its first byte. Without a line table the line is
    // 0, which Error::text leaves out.
    return Error{std::move(message), lines ? (*lines)[at] : 0};
  };
  auto checkTime = [&](std::size_t at, const std::string& what) -> std::optional<Error> {
    const unsigned w = word(image, at);
    if (w <= unsigned(kLastMinute)) return std::nullopt;
    return fail(at, what + " (" + byteRange(at, 2) + ") is " + hex4(w) + " = " + std::to_string(w) +
                        " minutes, past 23:59 (059F = 1439)");
  };

  TimerSettings s;
  for (int k = 0; k < kIntervalCount; ++k) {
    const std::string name = "interval " + std::to_string(k + 1);
    if (auto e = checkTime(4 * k, name + " switch-on time")) return *e;
    if (auto e = checkTime(4 * k + 2, name + " switch-off time")) return *e;
    IntervalSettings& i = s.intervals[k];
    i.on = int(word(image, 4 * k));
    i.off = int(word(image, 4 * k + 2));
    // Any byte is a valid length, as 0 to 255 is the whole range, so nothing is checked here.
    i.pulseLength = image[kPulseBytes + k];
    i.pulse = (image[kFlagsByte] >> k) & 1;
  }
  if (auto e = checkTime(kResetByte, "time at reset")) return *e;
  s.reset = int(word(image, kResetByte));

  const unsigned cw = word(image, kCorrectionByte);
  // The word becomes an int first, so that one above 8000 gives a negative number: 8063 gives -99.
  const int n = 32768 - int(cw);
  if (n < kMinCorrection || n > kMaxCorrection)
    return fail(kCorrectionByte, "correction word (" + byteRange(kCorrectionByte, 2) + ") is " +
                                     hex4(cw) + ", which means " + std::to_string(n) +
                                     " steps; the correction lies between -99 (8063) and 999 "
                                     "(7C19)");
  s.correction = n;

  for (std::size_t at = kFillerByte; at < kEepromSize; ++at)
    if (image[at] != 0xFF)
      return fail(at, "filler " + byteRange(at, 1) + " is " + hex2(image[at]) + ", expected FF");
  return s;
}

std::string timeText(int minutes) {
  char buf[16];
  // 480 gives "08:00", a form that parseTime reads back.
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60, minutes % 60);
  return buf;
}

std::string secondsPerDayText(int correction) { return formatReal(correction * kSecondsPerStep); }

std::string describe(const TimerSettings& s) {
  std::string out;
  char buf[160];
  for (int k = 0; k < kIntervalCount; ++k) {
    const IntervalSettings& i = s.intervals[k];
    // The strings from timeText are temporaries that live until this call is over, so their
    // c_str() pointers must not be kept beyond it.
    std::snprintf(buf, sizeof buf, "Interval %d: on %s  off %s  pulse %3d s %-11s mode: %s\n",
                  k + 1, timeText(i.on).c_str(), timeText(i.off).c_str(), i.pulseLength,
                  i.pulse ? "(ticked)" : "", modeName(modeOf(i)));
    out += buf;
  }
  out += "Time at reset: " + timeText(s.reset) + "\n";
  out += "Correction: " + std::to_string(s.correction) +
         (s.correction == 1 || s.correction == -1 ? " step" : " steps") + " = " +
         secondsPerDayText(s.correction) + " seconds per day\n";
  return out;
}

}  // namespace tc::firmware
