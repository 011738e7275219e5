// The EEPROM bytes, the code text and the eight lines written straight from the entries' texts,
// with no network: what the soak test and the entries fuzz target expect of the window, and the
// yardstick the benchmarks time a keystroke by.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tc::plain {

// Upper-case hexadecimal, zero-padded to `digits`, never cut (as "%0*X"), appended to `out`.
inline void appendHexDigits(std::string& out, unsigned v, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  int n = 1;
  while (n < 8 && (v >> (4 * n)) != 0) ++n;
  if (n < digits) out.append(size_t(digits - n), '0');
  for (int i = n - 1; i >= 0; --i) out += kDigits[(v >> (4 * i)) & 0xF];
}

inline std::optional<int> decimal(std::string_view text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

inline std::optional<int> hexadecimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int v = 0;
  for (char c : text) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return std::nullopt;
    v = v * 16 + d;
  }
  return v;
}

// The correction box's number: decimal, "+n", "-n", "$hex" or "0xhex".
inline std::optional<int> correctionValue(std::string_view text) {
  if (text.starts_with('$')) return hexadecimal(text.substr(1));
  if (text.starts_with('+')) return decimal(text.substr(1));
  if (text.starts_with('-')) {
    auto v = decimal(text.substr(1));
    return v ? std::optional<int>(-*v) : std::nullopt;
  }
  if (text.size() > 1 && (text.starts_with("0x") || text.starts_with("0X")))
    return hexadecimal(text.substr(2));
  return decimal(text);
}

inline unsigned correctionWord(std::string_view text) {
  return unsigned(32768 - correctionValue(text).value_or(0));
}

// The texts of the entries, all "0" and no box ticked at the start.
struct Entries {
  std::array<std::string, 8> onHours, onMinutes, offHours, offMinutes, pulse;
  std::array<bool, 8> ticked{};
  std::string resetHours = "0", resetMinutes = "0", correction = "0";
  Entries() {
    for (auto* a : {&onHours, &onMinutes, &offHours, &offMinutes, &pulse}) a->fill("0");
  }
};

using Bytes = std::array<unsigned, 48>;

// `correctionWord` stands in for the correction box's value, which a lone sign or prefix does
// not give.
inline Bytes bytesOf(const Entries& e, unsigned correctionWord) {
  auto value = [](const std::string& t) { return unsigned(decimal(t).value_or(0)); };
  Bytes b{};
  auto word = [&b](size_t at, unsigned w) {
    b[at] = w >> 8;
    b[at + 1] = w & 0xFF;
  };
  unsigned flags = 0;
  for (size_t k = 0; k < 8; ++k) {
    word(4 * k, value(e.onHours[k]) * 60 + value(e.onMinutes[k]));
    word(4 * k + 2, value(e.offHours[k]) * 60 + value(e.offMinutes[k]));
    b[32 + k] = value(e.pulse[k]);
    if (e.ticked[k]) flags |= 1u << k;
  }
  b[40] = flags;
  word(41, value(e.resetHours) * 60 + value(e.resetMinutes));
  word(43, correctionWord);
  b[45] = b[46] = b[47] = 0xFF;
  return b;
}

inline void appendCode(std::string& code, const Bytes& b) {
  for (size_t k = 0; k < 8; ++k) {
    appendHexDigits(code, b[4 * k] << 8 | b[4 * k + 1], 4);
    code += "  ";
    appendHexDigits(code, b[4 * k + 2] << 8 | b[4 * k + 3], 4);
    code += " | ";
  }
  for (size_t k = 0; k < 8; ++k) {
    appendHexDigits(code, b[32 + k], 2);
    code += k < 7 ? "  " : " | ";
  }
  appendHexDigits(code, b[40], 2);
  code += " | ";
  appendHexDigits(code, b[41] << 8 | b[42], 4);
  code += " | ";
  appendHexDigits(code, b[43] << 8 | b[44], 4);
}

// Record r of the six: 16 bytes from 0x4200 + 16 r, each value byte followed by a zero.
inline void appendRecord(std::string& line, const Bytes& b, unsigned r) {
  const unsigned address = 0x4200 + 16 * r;
  line += ":10";
  appendHexDigits(line, address, 4);
  line += "00";
  unsigned sum = 0x10 + (address >> 8) + (address & 0xFF);
  for (unsigned j = 0; j < 8; ++j) {
    appendHexDigits(line, b[r * 8 + j], 2);
    line += "00";
    sum += b[r * 8 + j];
  }
  appendHexDigits(line, (0x100 - (sum & 0xFF)) & 0xFF, 2);
}

inline constexpr const char* kEndLine = ":00000001FF";

struct Output {
  std::string code;
  std::array<std::string, 8> lines;
};

// Into `out`'s own buffers, so that a run again allocates nothing.
inline void encode(const Entries& e, Output& out, const std::string& firstLine) {
  const Bytes b = bytesOf(e, correctionWord(e.correction));
  out.code.clear();
  appendCode(out.code, b);
  out.lines[0] = firstLine;
  for (unsigned r = 0; r < 6; ++r) {
    out.lines[r + 1].clear();
    appendRecord(out.lines[r + 1], b, r);
  }
  out.lines[7] = kEndLine;
}

}  // namespace tc::plain
