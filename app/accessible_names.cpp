#include "app/accessible_names.h"

#include "app/main_form.h"
#include "correction/correction_panel.h"
#include "intervals/interval_panel.h"

namespace tc {

namespace {

const char* const kHours = "от 0 до 23";
const char* const kMinutes = "от 0 до 59";

// "07:05"; written by hand because it runs on every keystroke.
std::string clock(int minutes) {
  // Takes minutes of zero or more. The hours are cut to two digits so that each character stays a
  // digit: 425 gives 7 and 5, hence "07:05", while 6000 gives "00:00".
  const int h = (minutes / 60) % 100, m = minutes % 60;
  return {char('0' + h / 10), char('0' + h % 10), ':', char('0' + m / 10), char('0' + m % 10)};
}

std::vector<AccessibleEntry> makeTable() {
  std::vector<AccessibleEntry> table;
  auto stop = [&](std::string key, std::string name, std::string description = {}) {
    const int focus = int(table.size());
    table.push_back({std::move(key), std::move(name), std::move(description), focus});
  };
  for (int n = 1; n <= IntervalPanel::kPanels; ++n) {
    const std::string key = "interval" + std::to_string(n) + "/";
    const std::string panel = IntervalPanel::captionOf(n) + ", ";
    stop(key + "onHours", panel + "включить в, часов", kHours);
    stop(key + "onMinutes", panel + "включить в, минут", kMinutes);
    stop(key + "offHours", panel + "отключить в, часов", kHours);
    stop(key + "offMinutes", panel + "отключить в, минут", kMinutes);
    stop(key + "pulseBox", panel + "импульс", "импульс вместо времени отключения");
    stop(key + "pulse", panel + "длительность импульса, сек", "от 0 до 255");
  }
  stop("ResetHoursBox", "Время при сбросе, часов", kHours);
  stop("ResetMinutesBox", "Время при сбросе, минут", kMinutes);
  stop("CorrectionBox", "Коррекция хода, шагов", secondsSpeech("0"));
  stop("CodeBox", "Код EEPROM");
  stop("SaveButton", "Сохранить HEX код для файла прошивки");

  for (int n = 1; n <= IntervalPanel::kPanels; ++n) {
    const std::string key = "interval" + std::to_string(n);
    table.push_back({key, IntervalPanel::captionOf(n), {}, -1});
    // At start every entry is 0 and the box not ticked.
    for (const auto& picture : IntervalPanel::kPictures)
      table.push_back({key + "/" + picture.name, modeSpeech(n, picture.mode, 0, 0, 0), {}, -1});
  }
  table.push_back({"ResetFrame", "Время при сбросе", {}, -1});
  table.push_back({"CorrectionFrame", "Коррекция хода", {}, -1});
  return table;
}

}  // namespace

const std::vector<AccessibleEntry>& accessibleTable() {
  static const std::vector<AccessibleEntry> table = makeTable();
  return table;
}

Control* findByKey(Control& window, std::string_view key) {
  Control* at = &window;
  while (at && !key.empty()) {
    const size_t slash = key.find('/');
    // Each turn goes one name deeper: "interval3/onHours" finds interval3, then onHours from
    // there. Without a slash, substr takes the whole rest. A name that is not found ends the loop
    // with null, and an empty key gives the window itself.
    at = at->find(key.substr(0, slash));
    key = slash == std::string_view::npos ? std::string_view() : key.substr(slash + 1);
  }
  return at;
}

void appendModeSpeech(std::string& s, int panel, IntervalMode mode, int onMinutes, int offMinutes,
                      int pulseSeconds) {
  // Piece by piece, so that a kept buffer needs no allocation.
  s += IntervalPanel::kCaptionWord;
  s += std::to_string(panel);
  s += ": ";
  // Each mode speaks just the times it uses; the others may hold anything. With 425 and 480,
  // kModeOnOff says on at 07:05, then off at 08:00, and kModeOffOn says the same two times the
  // other way round.
  switch (mode) {
    case kModeNone:
      s += "без действия";
      return;
    case kModeOff:
      s += "отключение в ";
      s += clock(offMinutes);
      return;
    case kModeOnOff:
      s += "включение в ";
      s += clock(onMinutes);
      s += ", отключение в ";
      s += clock(offMinutes);
      return;
    case kModeOffOn:
      s += "отключение в ";
      s += clock(offMinutes);
      s += ", включение в ";
      s += clock(onMinutes);
      return;
    case kModePulse:
      s += "импульс в ";
      s += clock(onMinutes);
      s += ", ";
      s += std::to_string(pulseSeconds);
      s += " с";
      return;
  }
}

std::string modeSpeech(int panel, IntervalMode mode, int onMinutes, int offMinutes,
                       int pulseSeconds) {
  std::string s;
  appendModeSpeech(s, panel, mode, onMinutes, offMinutes, pulseSeconds);
  return s;
}

std::string secondsSpeech(const std::string& seconds) { return seconds + " секунд в сутки"; }

AccessibleNames::AccessibleNames(TClassMainForm_2577B50& form) : form_(form) {
  Control& window = form.window();
  for (const AccessibleEntry& e : accessibleTable()) {
    if (Control* c = findByKey(window, e.key)) {
      c->setAccessibleName(e.name);
      c->setAccessibleDescription(e.description);
      c->setFocusIndex(e.focus);
    }
  }
  // Every caption's words are in the names and descriptions of the entries it stands by (the
  // seconds a day in the correction box's description): read on its own as well, a caption
  // would come out of order or say a number without its meaning.
  window.forEach([](Control& c) {
    if (c.kind() == Control::Kind::Label) c.setAccessibleHidden(true);
  });
  for (int n = 1; n <= IntervalPanel::kPanels; ++n) {
    for (int32_t m = kModeNone; m <= kModePulse; ++m) {
      THIImage& picture = form.interval(n).picture(IntervalMode(m));
      watchedAs_[&picture] = {n, IntervalMode(m)};
      watch(picture);
    }
  }
  Control& seconds = form.correctionPanel().secondsLabel();
  watchedAs_[&seconds] = {0, kModeNone};
  watch(seconds);
}

AccessibleNames::~AccessibleNames() {
  for (Control* c : watched_) c->removeWatcher(this);
}

void AccessibleNames::watch(Control& c) {
  c.addWatcher(this);
  watched_.push_back(&c);
}

// Dropping a freed control here keeps the destructor from calling removeWatcher on it.
void AccessibleNames::released(const Control& gone) { std::erase(watched_, &gone); }

// A pass of a panel ends by showing the picture of its mode, with every entry in place. Only the
// shown picture is named: a hidden one is out of a screen reader's reach, and is named as it shows.
void AccessibleNames::refresh(const Control& changed) {
  const auto it = watchedAs_.find(&changed);
  if (it == watchedAs_.end()) return;
  if (it->second.panel > 0) {
    if (changed.visible()) namePicture(it->second.panel, it->second.mode);
  } else {
    auto& correction = form_.correctionPanel();
    correction.entryBox().setAccessibleDescription(
        secondsSpeech(correction.secondsLabel().caption()));
  }
}

void AccessibleNames::namePicture(int n, IntervalMode mode) {
  const IntervalPanel& panel = form_.interval(n);
  auto minutes = [](const THIEditNumber& hours, const THIEditNumber& mins) {
    // An entry without a value counts as 0, so hours 7 with no minutes give 420.
    return hours.value().value_or(0) * 60 + mins.value().value_or(0);
  };
  // Built in a kept buffer, since this runs on every keystroke; the watcher is told of the name it
  // sets, and the same words again change nothing.
  speech_.clear();
  appendModeSpeech(speech_, n, mode, minutes(panel.onHours(), panel.onMinutes()),
                   minutes(panel.offHours(), panel.offMinutes()),
                   panel.pulse().value().value_or(0));
  THIImage& picture = panel.picture(mode);
  if (picture.accessibleName() != speech_) picture.setAccessibleName(speech_);
}

}  // namespace tc
