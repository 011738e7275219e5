// A random user at the headless window, and the invariants that must hold after every action.
// Shared by the soak test and the entries fuzz target. The expected code and lines are computed
// here straight from the texts the entries show, without the network.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless.h"
#include "correction/correction_panel.h"
#include "correction/reset_panel.h"
#include "intervals/interval_panel.h"
#include "save/str_list.h"

namespace tc::usermodel {

// Where the random choices come from: a seeded generator or a fuzzer's bytes.
class Choices {
 public:
  virtual ~Choices() = default;
  // A number from 0 to n - 1.
  virtual unsigned pick(unsigned n) = 0;
};

// Choices from a seeded generator, so that a run can be repeated from its seed.
class SeededChoices : public Choices {
 public:
  explicit SeededChoices(std::uint32_t seed) : gen_(seed) {}
  unsigned pick(unsigned n) override {
    return n == 0 ? 0 : std::uniform_int_distribution<unsigned>(0, n - 1)(gen_);
  }

 private:
  std::mt19937 gen_;
};

// Upper-case hexadecimal, zero-padded to `digits`, never cut (as "%0*X"), appended to `out`.
inline void appendHexDigits(std::string& out, unsigned v, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  int n = 1;
  while (n < 8 && (v >> (4 * n)) != 0) ++n;
  if (n < digits) out.append(size_t(digits - n), '0');
  for (int i = n - 1; i >= 0; --i) out += kDigits[(v >> (4 * i)) & 0xF];
}

inline std::string hexDigits(unsigned v, int digits) {
  std::string out;
  appendHexDigits(out, v, digits);
  return out;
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

inline bool lonePrefix(std::string_view text) {
  return text == "-" || text == "+" || text == "$" || text == "0x" || text == "0X";
}

struct Entry {
  THIEditNumber* box;
  int limit;  // the largest value the box may show
  bool correction;
  const char* name;
};

class Model {
 public:
  explicit Model(HeadlessCalculator& calc) : calc_(calc) {
    auto& f = calc.form();
    for (int k = 1; k <= 8; ++k) {
      IntervalPanel& p = f.interval(k);
      entries_.push_back({&p.onHours(), 23, false, "on hours"});
      entries_.push_back({&p.onMinutes(), 59, false, "on minutes"});
      entries_.push_back({&p.offHours(), 23, false, "off hours"});
      entries_.push_back({&p.offMinutes(), 59, false, "off minutes"});
      entries_.push_back({&p.pulse(), 255, false, "pulse"});
      boxes_.push_back(&p.pulseBox());
    }
    entries_.push_back({&f.resetPanel().hoursBox(), 23, false, "reset hours"});
    entries_.push_back({&f.resetPanel().minutesBox(), 59, false, "reset minutes"});
    entries_.push_back({&f.correctionPanel().entryBox(), 999, true, "correction"});
    firstLine_ = calc.lines().at(0);
  }

  // The instruction line as the saved file holds it (Windows-1251), for comparing saved files.
  void setSavedFirstLine(std::string bytes) { savedFirstLine_ = std::move(bytes); }
  void setSaveFolder(std::filesystem::path folder) { folder_ = std::move(folder); }

  // One random action, described for a failure report.
  std::string act(Choices& c) {
    const unsigned what = c.pick(100);
    if (what < 8) {
      THICheckBox& box = *boxes_[c.pick(8)];
      box.userClick();
      return "click pulse box";
    }
    if (what < 10 && !folder_.empty()) return save(c);
    Entry& e = entries_[c.pick(unsigned(entries_.size()))];
    if (!e.box->enabled()) return std::string("nothing (") + e.name + " is disabled)";
    const std::string old = e.box->text();
    std::string text;
    int caret = 0;
    std::string label;
    if (what < 14) {
      label = "empty";
    } else {
      // A selection (possibly empty) replaced by typed or pasted characters, or deleted.
      const unsigned a = c.pick(unsigned(old.size()) + 1);
      const unsigned b = a + c.pick(unsigned(old.size()) - a + 1);
      std::string insert;
      if (what < 70) {
        insert = pickChar(c);
        label = "type";
      } else if (what < 85) {
        const unsigned n = c.pick(5);
        for (unsigned i = 0; i < n; ++i) insert += pickChar(c);
        label = "paste";
        // The edit control cuts a paste to the room left.
        const size_t room = e.box->maxLength() - (old.size() - (b - a));
        if (insert.size() > room) insert.resize(room);
      } else {
        label = "delete";
      }
      text = old.substr(0, a) + insert + old.substr(b);
      caret = int(a + insert.size());
      // The edit control refuses typing past its limit.
      if (text.size() > e.box->maxLength()) return label + " refused by the limit";
      label += " \"" + insert + "\" over [" + std::to_string(a) + "," + std::to_string(b) + ")";
    }
    // An edit that leaves the text as it was is no change for the control.
    if (text == old) return label + " (no change)";
    e.box->userEdit(text, caret);
    return label + " in " + e.name + ": \"" + old + "\" -> \"" + text + "\" shows \"" +
           e.box->text() + "\"";
  }

  // The first invariant that does not hold, described; nothing when all hold.
  std::optional<std::string> broken() const {
    for (const Entry& e : entries_) {
      const std::string& t = e.box->text();
      if (t.size() > e.box->maxLength())
        return std::string(e.name) + " holds \"" + t + "\", longer than its limit";
      if (e.correction) {
        if (lonePrefix(t)) continue;
        auto v = correctionValue(t);
        if (!v || *v < -99 || *v > e.limit)
          return std::string("correction shows \"") + t + "\", not a number in range";
      } else {
        auto v = decimal(t);
        if (!v || *v > e.limit)
          return std::string(e.name) + " shows \"" + t + "\", not a number up to " +
                 std::to_string(e.limit);
      }
    }
    if (problem_) return problem_;
    // Compared in place, against texts built into kept buffers: the check runs after every action.
    const std::string& code = calc_.form().codeBox().text();
    if (code.size() != 153)
      return "the code text has " + std::to_string(code.size()) + " characters";
    // While the correction box shows a lone sign or prefix the network may still hold the last
    // value or 0; the word is taken from the code text then.
    const bool pending = lonePrefix(entries_[42].box->text());
    unsigned word = 0;
    if (pending) {
      auto w = hexadecimal(std::string_view(code).substr(149));
      if (!w) return "the code text ends in \"" + code.substr(149) + "\"";
      word = unsigned(*w);
    } else {
      word = correctionWord();
    }
    const Bytes bytes = bytesFor(word);
    scratch_.clear();
    appendCode(scratch_, bytes.data());
    if (code != scratch_) return "code \"" + code + "\" but the entries say \"" + scratch_ + "\"";
    const std::vector<std::string>& lines = calc_.form().hexLines().lines();
    bool same = lines.size() == 8 && lines[0] == firstLine_ && lines[7] == kEndLine;
    for (unsigned r = 0; same && r < 6; ++r) {
      scratch_.clear();
      appendRecord(scratch_, bytes.data(), r);
      same = lines[r + 1] == scratch_;
    }
    if (same) return std::nullopt;
    const std::vector<unsigned> all(bytes.begin(), bytes.end());
    const std::vector<std::string> want = expectedLines(all);
    for (size_t i = 0; i < std::max(lines.size(), want.size()); ++i)
      if (i >= lines.size() || i >= want.size() || lines[i] != want[i])
        return "HEX line " + std::to_string(i + 1) + " is \"" + (i < lines.size() ? lines[i] : "") +
               "\", expected \"" + (i < want.size() ? want[i] : "") + "\"";
    return std::nullopt;
  }

  // The 48 EEPROM bytes the entries stand for; `correctionWord` stands in for the correction
  // box's value while it shows a lone sign or prefix.
  std::vector<unsigned> expectedBytes(unsigned correctionWord) const {
    const Bytes b = bytesFor(correctionWord);
    return std::vector<unsigned>(b.begin(), b.end());
  }

  unsigned correctionWord() const {
    return unsigned(32768 - *correctionValue(entries_[42].box->text()));
  }

  static std::string codeText(const std::vector<unsigned>& b) {
    std::string code;
    appendCode(code, b.data());
    return code;
  }

  // The eight lines for the bytes: records with their checksums computed here.
  std::vector<std::string> expectedLines(const std::vector<unsigned>& bytes) const {
    std::vector<std::string> lines{firstLine_};
    for (unsigned r = 0; r < 6; ++r) {
      lines.emplace_back();
      appendRecord(lines.back(), bytes.data(), r);
    }
    lines.push_back(kEndLine);
    return lines;
  }

 private:
  using Bytes = std::array<unsigned, 48>;
  static constexpr const char* kEndLine = ":00000001FF";

  Bytes bytesFor(unsigned correctionWord) const {
    auto value = [&](size_t i) { return unsigned(*decimal(entries_[i].box->text())); };
    Bytes bytes{};
    size_t at = 0;
    auto word = [&](unsigned w) {
      bytes[at++] = w >> 8;
      bytes[at++] = w & 0xFF;
    };
    for (size_t k = 0; k < 8; ++k) {
      word(value(5 * k) * 60 + value(5 * k + 1));
      word(value(5 * k + 2) * 60 + value(5 * k + 3));
    }
    unsigned flags = 0;
    for (size_t k = 0; k < 8; ++k) {
      bytes[at++] = value(5 * k + 4);
      if (boxes_[k]->checked()) flags |= 1u << k;
    }
    bytes[at++] = flags;
    word(value(40) * 60 + value(41));
    word(correctionWord);
    for (unsigned i = 0; i < 3; ++i) bytes[at++] = 0xFF;
    return bytes;
  }

  static void appendCode(std::string& code, const unsigned* b) {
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
  static void appendRecord(std::string& line, const unsigned* bytes, unsigned r) {
    const unsigned address = 0x4200 + 16 * r;
    line += ":10";
    appendHexDigits(line, address, 4);
    line += "00";
    unsigned sum = 0x10 + (address >> 8) + (address & 0xFF);
    for (unsigned j = 0; j < 8; ++j) {
      appendHexDigits(line, bytes[r * 8 + j], 2);
      line += "00";
      sum += bytes[r * 8 + j];
    }
    appendHexDigits(line, (0x100 - (sum & 0xFF)) & 0xFF, 2);
  }

  static char pickChar(Choices& c) {
    static const char kOthers[] = "abcdefxX$+- .g\xD0";
    if (c.pick(4) != 0) return char('0' + c.pick(10));
    return kOthers[c.pick(sizeof kOthers - 1)];
  }

  std::string save(Choices& c) {
    const std::string path = (folder_ / ("saved" + std::to_string(c.pick(3)) + ".txt")).string();
    if (c.pick(4) == 0) {
      calc_.cancelSave();
      for (const auto& [file, bytes] : saved_)
        if (readWhole(file) != bytes) problem_ = "a cancelled save changed " + file;
      return "save cancelled";
    }
    std::string bytes = savedFirstLine_ + "\r\n";
    const std::vector<std::string> lines = calc_.lines();
    for (size_t i = 1; i < lines.size(); ++i) bytes += lines[i] + "\r\n";
    if (auto message = calc_.save(path))
      problem_ = "saving to " + path + " failed: " + *message;
    else if (readWhole(path) != bytes)
      problem_ = path + " does not hold the lines shown at the moment of saving";
    saved_[path] = bytes;
    return "save to " + path;
  }

  static std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  HeadlessCalculator& calc_;
  std::vector<Entry> entries_;
  std::vector<THICheckBox*> boxes_;
  std::string firstLine_;
  std::string savedFirstLine_;
  std::filesystem::path folder_;
  std::map<std::string, std::string> saved_;
  std::optional<std::string> problem_;
  mutable std::string scratch_;  // the expected code, then each record, rebuilt in place
};

}  // namespace tc::usermodel
