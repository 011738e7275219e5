// What each control of the window says to a screen reader, and where it stands when the keyboard
// walks the window: one table that every front end publishes as it is.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "elements/controls.h"
#include "intervals/mode_units.h"

namespace tc {

class TClassMainForm_2577B50;

struct AccessibleEntry {
  // The control, by the names that reach it from the window: "interval3/onHours", "CodeBox".
  std::string key;
  std::string name;
  // As at start; empty where the name says enough.
  std::string description;
  // The place in the focus order from 0; -1 for a control that is no stop.
  int focus = -1;
};

// The focus stops in focus order (panel by panel, then the reset time, the correction, the code
// and the save button), then the groups and the mode pictures, as they speak at start.
const std::vector<AccessibleEntry>& accessibleTable();

// The control a table key names under `window`, or null.
Control* findByKey(Control& window, std::string_view key);

// A mode picture's words, appended to `s` or as a string: the mode of panel n with the times it
// shows, "Интервал 3: импульс в 07:05, 10 с". Times are minutes since midnight.
void appendModeSpeech(std::string& s, int panel, IntervalMode mode, int onMinutes, int offMinutes,
                      int pulseSeconds);
std::string modeSpeech(int panel, IntervalMode mode, int onMinutes, int offMinutes,
                       int pulseSeconds);

// The correction box's description: the seconds a day that its steps make.
std::string secondsSpeech(const std::string& seconds);

// Gives the window's controls their words and focus places from the table, and keeps current the
// words that follow the entries: each mode picture's name and the correction box's description.
// Must go before the controls do.
class AccessibleNames final : private ControlView {
 public:
  explicit AccessibleNames(TClassMainForm_2577B50& form);
  ~AccessibleNames() override;
  AccessibleNames(const AccessibleNames&) = delete;
  AccessibleNames& operator=(const AccessibleNames&) = delete;

 private:
  void refresh(const Control& changed) override;
  void released(const Control& gone) override;
  void watch(Control& c);
  void namePicture(int panel, IntervalMode mode);

  TClassMainForm_2577B50& form_;
  struct Watched {
    int panel;  // 0 for the seconds label
    IntervalMode mode;
  };
  std::map<const Control*, Watched> watchedAs_;
  std::vector<Control*> watched_;
  std::string speech_;
};

}  // namespace tc
