// A random user at the headless window, and the invariants that must hold after every action.
// Shared by the soak test and the entries fuzz target. The expected code and lines are computed
// from the texts the entries show by the plain encoder, without the network.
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
#include "tests/support/plain_encoder.h"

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

using plain::correctionValue;
using plain::decimal;
using plain::hexadecimal;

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
    plain::appendCode(scratch_, bytes);
    if (code != scratch_) return "code \"" + code + "\" but the entries say \"" + scratch_ + "\"";
    const std::vector<std::string>& lines = calc_.form().hexLines().lines();
    bool same = lines.size() == 8 && lines[0] == firstLine_ && lines[7] == plain::kEndLine;
    for (unsigned r = 0; same && r < 6; ++r) {
      scratch_.clear();
      plain::appendRecord(scratch_, bytes, r);
      same = lines[r + 1] == scratch_;
    }
    if (same) return std::nullopt;
    const std::vector<std::string> want = expectedLines(bytes);
    for (size_t i = 0; i < std::max(lines.size(), want.size()); ++i)
      if (i >= lines.size() || i >= want.size() || lines[i] != want[i])
        return "HEX line " + std::to_string(i + 1) + " is \"" + (i < lines.size() ? lines[i] : "") +
               "\", expected \"" + (i < want.size() ? want[i] : "") + "\"";
    return std::nullopt;
  }

  unsigned correctionWord() const { return plain::correctionWord(entries_[42].box->text()); }

 private:
  using Bytes = plain::Bytes;

  // The eight lines for the bytes: records with their checksums computed here.
  std::vector<std::string> expectedLines(const Bytes& bytes) const {
    std::vector<std::string> lines{firstLine_};
    for (unsigned r = 0; r < 6; ++r) {
      lines.emplace_back();
      plain::appendRecord(lines.back(), bytes, r);
    }
    lines.push_back(plain::kEndLine);
    return lines;
  }

  // The bytes for the texts the entries show, in the encoder's kept entries.
  Bytes bytesFor(unsigned correctionWord) const {
    for (size_t k = 0; k < 8; ++k) {
      plain_.onHours[k] = entries_[5 * k].box->text();
      plain_.onMinutes[k] = entries_[5 * k + 1].box->text();
      plain_.offHours[k] = entries_[5 * k + 2].box->text();
      plain_.offMinutes[k] = entries_[5 * k + 3].box->text();
      plain_.pulse[k] = entries_[5 * k + 4].box->text();
      plain_.ticked[k] = boxes_[k]->checked();
    }
    plain_.resetHours = entries_[40].box->text();
    plain_.resetMinutes = entries_[41].box->text();
    return plain::bytesOf(plain_, correctionWord);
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
  mutable plain::Entries plain_;
};

}  // namespace tc::usermodel
