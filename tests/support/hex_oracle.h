// A plain Intel HEX reader for the tests: every data byte of a file at its address, byte by byte
// into a map, written apart from the product's one-pass reader so that each checks the other. It
// refuses what the product refuses, but says only which line is wrong, not why; the one message
// it shares is a byte given twice with different values. Also a whole-file check of a patch,
// built on it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "firmware/intel_hex.h"
#include "firmware/result.h"

namespace tc::firmware {

using AddressMap = std::map<std::uint32_t, std::uint8_t>;

struct OracleMemory {
  std::map<std::uint32_t, std::pair<std::uint8_t, int>> bytes;  // value and the line that gave it
  bool sawEnd = false;

  std::optional<std::uint8_t> at(std::uint32_t a) const {
    auto it = bytes.find(a);
    return it == bytes.end() ? std::nullopt : std::optional<std::uint8_t>(it->second.first);
  }
  int lineOf(std::uint32_t a) const {
    auto it = bytes.find(a);
    return it == bytes.end() ? 0 : it->second.second;
  }
  AddressMap values() const {
    AddressMap m;
    for (const auto& [a, v] : bytes) m.emplace_hint(m.end(), a, v.first);
    return m;
  }
};

namespace oracle_detail {

inline int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

struct Line {
  std::vector<std::uint8_t> bytes;  // count, address, type, data, checksum
  int number;
};

// The record on a line, or an error naming the line; nothing for a text line.
inline Result<std::optional<Line>> recordOn(std::string_view text, int number) {
  const Error bad{"not a valid record", number};
  if (text.empty()) return std::optional<Line>();
  if (text[0] != ':') {
    for (char c : text) {
      if (c == ':') return bad;
      if (c != ' ' && c != '\t') break;
    }
    return std::optional<Line>();
  }
  if ((text.size() - 1) % 2 != 0 || text.size() < 11) return bad;
  Line line{{}, number};
  for (std::size_t i = 1; i < text.size(); i += 2) {
    const int hi = hexValue(text[i]), lo = hexValue(text[i + 1]);
    if (hi < 0 || lo < 0) return bad;
    line.bytes.push_back(std::uint8_t(hi * 16 + lo));
  }
  const std::vector<std::uint8_t>& b = line.bytes;
  unsigned sum = 0;
  for (std::uint8_t v : b) sum += v;
  const std::size_t held = b.size() - 5;
  if (b[0] != held || sum % 256 != 0) return bad;
  const unsigned type = b[3], address = unsigned(b[1]) << 8 | b[2];
  const std::size_t want[] = {held, 0, 2, 4, 2, 4};
  if (type > 5 || held != want[type] || (type >= 2 && address != 0)) return bad;
  return std::optional<Line>(line);
}

}  // namespace oracle_detail

// Every data byte of the file. Lines are split at "\n", with a "\r" before it dropped; a UTF-8
// byte-order mark is skipped and UTF-16 refused; reading stops at the end-of-file record. A byte
// given again with the same value keeps its first line.
inline Result<OracleMemory> oracleRead(std::string_view text) {
  using namespace oracle_detail;
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return Error{"UTF-16"};
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<Line> records;
  bool sawEnd = false;
  int number = 0;
  while (!text.empty() && !sawEnd) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (nl != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    auto r = recordOn(line, ++number);
    if (!r) return r.error();
    if (!*r) continue;
    sawEnd = (**r).bytes[3] == 0x01;
    records.push_back(std::move(**r));
  }
  if (records.empty()) return Error{"no records"};

  OracleMemory m;
  m.sawEnd = sawEnd;
  std::uint32_t base = 0;
  bool segmented = false;
  for (const Line& r : records) {
    const std::uint8_t* b = r.bytes.data();
    if (b[3] == 0x02 || b[3] == 0x04) {  // two data bytes, checked above
      const std::uint32_t high = std::uint32_t(b[4]) << 8 | b[5];
      segmented = b[3] == 0x02;
      base = segmented ? high * 16 : high << 16;
    }
    if (b[3] != 0x00) continue;
    const std::uint32_t offset = std::uint32_t(b[1]) << 8 | b[2];
    for (std::uint32_t i = 0; i < b[0]; ++i) {
      const std::uint32_t a = segmented ? base + ((offset + i) & 0xFFFF) : base + offset + i;
      const std::uint8_t v = b[4 + i];
      auto [it, fresh] = m.bytes.try_emplace(a, v, r.number);
      if (!fresh && it->second.first != v)
        return Error{"address " + hexAddress(a) + " holds " + hexByte(v) + " here but " +
                         hexByte(it->second.first) + " on line " +
                         std::to_string(it->second.second),
                     r.number};
    }
  }
  return m;
}

// The first difference between two address maps, for a person; nullopt when equal.
inline std::optional<std::string> compareMaps(const AddressMap& expected,
                                              const AddressMap& actual) {
  auto e = expected.begin(), a = actual.begin();
  while (e != expected.end() || a != actual.end()) {
    if (a == actual.end() || (e != expected.end() && e->first < a->first))
      return "address " + hexAddress(e->first) + " should hold " + hexByte(e->second) +
             " but holds nothing";
    if (e == expected.end() || a->first < e->first)
      return "address " + hexAddress(a->first) + " holds " + hexByte(a->second) +
             " but should hold nothing";
    if (e->second != a->second)
      return "address " + hexAddress(e->first) + " holds " + hexByte(a->second) +
             " but should hold " + hexByte(e->second);
    ++e;
    ++a;
  }
  return std::nullopt;
}

// A patched file against its original: the EEPROM region holds exactly the records' bytes and
// every other address exactly what it held before, nothing added or lost.
inline std::optional<Error> verifyPatch(std::string_view original, std::string_view patched,
                                        std::span<const std::string> records) {
  std::string text;
  for (const std::string& r : records) text += r + "\n";
  auto ours = oracleRead(text);
  if (!ours || records.size() != std::size_t(kRecordCount))
    return Error{"the new records do not read"};
  auto read = [](std::string_view bytes, const std::string& which) -> Result<AddressMap> {
    auto m = oracleRead(bytes);
    if (!m) return Error{which + ": " + m.error().text()};
    if (!m->sawEnd) return Error{which + " has no end-of-file record"};
    return m->values();
  };
  auto before = read(original, "the original file");
  if (!before) return before.error();
  auto after = read(patched, "the patched file");
  if (!after) return after.error();
  AddressMap expected = *before;
  std::erase_if(expected,
                [](const auto& kv) { return kv.first >= kRegionStart && kv.first < kRegionEnd; });
  expected.merge(ours->values());
  if (auto diff = compareMaps(expected, *after))
    return Error{"the patched file is wrong: " + *diff};
  return std::nullopt;
}

}  // namespace tc::firmware
