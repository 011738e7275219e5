// The main window's network without a window: scripted ports and a clock that only moves when
// told. Entries are made through the control models exactly as a user makes them, so what comes
// out is what the window shows and saves for the same entries.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "firmware/settings.h"
#include "save/save_dialog.h"

namespace tc {

class HeadlessCalculator {
 public:
  // Built, made live and started; the panels' start-up timers have ticked.
  HeadlessCalculator();
  // The same with `settings` in every entry. They are entered before the network is made live,
  // so its start-up computes the lines once from what the entries hold, rather than once for
  // every entry changed: the same lines and code text as setAll() after the start.
  explicit HeadlessCalculator(const firmware::TimerSettings& settings);
  ~HeadlessCalculator();

  TClassMainForm_2577B50& form() { return form_; }
  ManualClock& clock() { return clock_; }

  // Replaces the whole text of an entry, as a user pasting over a selection does.
  static void type(THIEditNumber& entry, const std::string& text);

  // Interval k (1 to 8): switch-on and switch-off time.
  void setTimes(int k, int onHours, int onMinutes, int offHours, int offMinutes);
  // Interval k's pulse length, and whether its pulse box ends up ticked. The entry takes typing
  // only while the box is ticked, so the box is ticked for the typing as a user would.
  void setPulse(int k, int seconds, bool ticked);
  void setReset(int hours, int minutes);
  // The correction entry's text as typed ("-5", "$ff", ...).
  void setCorrection(const std::string& text);
  // Every entry, whatever it held, as the window's open command enters them.
  void setAll(const firmware::TimerSettings& settings);

  std::string code() const;
  std::vector<std::string> lines() const;

  // Saves through the save button with the dialog answering `path`; gives the message shown on
  // a failure, nothing on success.
  std::optional<std::string> save(const std::string& path);
  // Clicks the save button with the dialog answering a cancel.
  void cancelSave();

 private:
  class Messages : public MessagePort {
   public:
    void showMessage(const std::string& text, const std::string& caption) override;
    std::vector<std::string> shown;
  };

  ManualClock clock_;
  Messages messages_;
  ScriptedSaveDialog dialog_;
  Network net_;
  TClassMainForm_2577B50 form_;
};

}  // namespace tc
