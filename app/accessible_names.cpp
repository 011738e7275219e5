#include "app/accessible_names.h"

#include <cstdio>

#include "app/main_form.h"
#include "correction/correction_panel.h"
#include "intervals/interval_panel.h"

namespace tc {

namespace {

const char* const kHours = "от 0 до 23";
const char* const kMinutes = "от 0 до 59";

std::string clock(int minutes) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", (minutes / 60) % 100, minutes % 60);
  return text;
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
    static constexpr IntervalMode kModes[] = {kModeOff, kModeOnOff, kModePulse, kModeNone,
                                              kModeOffOn};
    for (size_t i = 0; i < IntervalPanel::kPictureNames.size(); ++i)
      table.push_back(
          {key + "/" + IntervalPanel::kPictureNames[i], modeSpeech(n, kModes[i], 0, 0, 0), {}, -1});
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
    at = at->find(std::string(key.substr(0, slash)));
    key = slash == std::string_view::npos ? std::string_view() : key.substr(slash + 1);
  }
  return at;
}

std::string modeSpeech(int panel, IntervalMode mode, int onMinutes, int offMinutes,
                       int pulseSeconds) {
  std::string s = IntervalPanel::captionOf(panel) + ": ";
  switch (mode) {
    case kModeNone:
      return s + "без действия";
    case kModeOff:
      return s + "отключение в " + clock(offMinutes);
    case kModeOnOff:
      return s + "включение в " + clock(onMinutes) + ", отключение в " + clock(offMinutes);
    case kModeOffOn:
      return s + "отключение в " + clock(offMinutes) + ", включение в " + clock(onMinutes);
    case kModePulse:
      return s + "импульс в " + clock(onMinutes) + ", " + std::to_string(pulseSeconds) + " с";
  }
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
  for (int n = 1; n <= IntervalPanel::kPanels; ++n) {
    for (THIImage* picture : form.interval(n).pictures()) {
      panelOf_[picture] = n;
      watch(*picture);
    }
  }
  Control& seconds = form.correctionPanel().secondsLabel();
  panelOf_[&seconds] = 0;
  watch(seconds);
}

AccessibleNames::~AccessibleNames() {
  for (Control* c : watched_) c->removeWatcher(this);
}

void AccessibleNames::watch(Control& c) {
  c.addWatcher(this);
  watched_.push_back(&c);
}

void AccessibleNames::released(const Control& gone) { std::erase(watched_, &gone); }

// A pass of a panel ends by showing the picture of its mode, with every entry in place.
void AccessibleNames::refresh(const Control& changed) {
  const auto it = panelOf_.find(&changed);
  if (it == panelOf_.end()) return;
  if (it->second > 0) {
    namePictures(it->second);
  } else {
    auto& correction = form_.correctionPanel();
    correction.entryBox().setAccessibleDescription(
        secondsSpeech(correction.secondsLabel().caption()));
  }
}

void AccessibleNames::namePictures(int n) {
  const IntervalPanel& panel = form_.interval(n);
  auto minutes = [](const THIEditNumber& hours, const THIEditNumber& mins) {
    return hours.value().value_or(0) * 60 + mins.value().value_or(0);
  };
  const int on = minutes(panel.onHours(), panel.onMinutes());
  const int off = minutes(panel.offHours(), panel.offMinutes());
  const int pulse = panel.pulse().value().value_or(0);
  for (int32_t m = kModeNone; m <= kModePulse; ++m) {
    const auto mode = IntervalMode(m);
    panel.picture(mode).setAccessibleName(modeSpeech(n, mode, on, off, pulse));
  }
}

}  // namespace tc
