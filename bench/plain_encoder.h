// The yardstick for the keystroke: the same work written straight, with no network. Entry texts
// in, the 48 EEPROM bytes, the code text and the eight lines out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bench {

// Entries are kept as text, so that parsing counts as part of the measured work. Index 0 is
// interval 1.
struct PlainEntries {
  std::array<std::string, 8> onHours, onMinutes, offHours, offMinutes, pulse;
  std::array<bool, 8> ticked{};
  std::string resetHours = "0", resetMinutes = "0", correction = "0";
  PlainEntries() {
    for (auto* a : {&onHours, &onMinutes, &offHours, &offMinutes, &pulse}) a->fill("0");
  }
};

struct PlainOutput {
  std::string code;
  std::array<std::string, 8> lines;
};

// Expects digits only and checks nothing; an empty text gives 0.
inline int decimalOf(std::string_view t) {
  int v = 0;
  for (char c : t) v = v * 10 + (c - '0');
  return v;
}

// "$ff" and "0xff" give 255, "-5" gives -5. A sign is followed by decimal digits only.
inline int correctionOf(std::string_view t) {
  auto hex = [](std::string_view h) {
    int v = 0;
    // The 0x20 bit folds capitals to small letters: 'F' becomes 'f' and yields 15.
    for (char c : h) v = v * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    return v;
  };
  if (t.starts_with('$')) return hex(t.substr(1));
  if (t.starts_with("0x")) return hex(t.substr(2));
  if (t.starts_with('-')) return -decimalOf(t.substr(1));
  if (t.starts_with('+')) return decimalOf(t.substr(1));
  return decimalOf(t);
}

// Appends exactly the given number of digits, highest first, and drops higher bits: 1439 in four
// digits is 059F.
inline void putHex(std::string& s, unsigned v, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int d = digits - 1; d >= 0; --d) s += kDigits[(v >> (4 * d)) & 0xF];
}

// Fills the bytes first, then derives both texts from them. Bytes 0 to 31 hold the on and off
// times, 32 to 39 the pulse lengths, 40 the ticks, 41 and 42 the reset time, 43 and 44 the
// correction.
inline void encode(const PlainEntries& e, PlainOutput& out, const std::string& firstLine) {
  std::array<std::uint8_t, 48> b{};
  // High byte first.
  auto word = [&b](int at, unsigned w) {
    b[size_t(at)] = std::uint8_t(w >> 8);
    b[size_t(at) + 1] = std::uint8_t(w);
  };
  unsigned flags = 0;
  for (int k = 0; k < 8; ++k) {
    word(4 * k, unsigned(decimalOf(e.onHours[k]) * 60 + decimalOf(e.onMinutes[k])));
    word(4 * k + 2, unsigned(decimalOf(e.offHours[k]) * 60 + decimalOf(e.offMinutes[k])));
    b[size_t(32 + k)] = std::uint8_t(decimalOf(e.pulse[k]));
    // Interval 1 is bit 0: ticks on intervals 1 and 3 give 05.
    if (e.ticked[size_t(k)]) flags |= 1u << k;
  }
  b[40] = std::uint8_t(flags);
  word(41, unsigned(decimalOf(e.resetHours) * 60 + decimalOf(e.resetMinutes)));
  // Stored as a distance from 32768: 5 gives 7FFB and -5 gives 8005.
  word(43, unsigned(32768 - correctionOf(e.correction)));
  b[45] = b[46] = b[47] = 0xFF;

  std::string& c = out.code;
  c.clear();
  for (int k = 0; k < 8; ++k) {
    putHex(c, unsigned(b[4 * k] << 8 | b[4 * k + 1]), 4);
    c += "  ";
    putHex(c, unsigned(b[4 * k + 2] << 8 | b[4 * k + 3]), 4);
    c += " | ";
  }
  for (int k = 0; k < 8; ++k) {
    putHex(c, b[size_t(32 + k)], 2);
    c += k < 7 ? "  " : " | ";
  }
  putHex(c, b[40], 2);
  c += " | ";
  putHex(c, unsigned(b[41] << 8 | b[42]), 4);
  c += " | ";
  putHex(c, unsigned(b[43] << 8 | b[44]), 4);

  out.lines[0] = firstLine;
  for (unsigned r = 0; r < 6; ++r) {
    std::string& l = out.lines[r + 1];
    // Eight bytes, each followed by 00, make 16 data bytes, so addresses step by 16 from 4200 to
    // 4250. The zeros add nothing to the sum.
    const unsigned address = 0x4200 + 16 * r;
    l = ":10";
    putHex(l, address, 4);
    l += "00";
    unsigned sum = 0x10 + (address >> 8) + (address & 0xFF);
    for (unsigned j = 0; j < 8; ++j) {
      putHex(l, b[8 * r + j], 2);
      l += "00";
      sum += b[8 * r + j];
    }
    // Makes the record's bytes sum to 0 modulo 256: with all-zero data the first record's sum is
    // 52 and the checksum AE. The last mask turns 100 into 00.
    putHex(l, (0x100 - (sum & 0xFF)) & 0xFF, 2);
  }
  out.lines[7] = ":00000001FF";
}

}  // namespace bench
