// Entries made in the main window's network as a user makes them: whole texts typed into the
// entry boxes and clicks on the pulse boxes, so that every pass, picture, enabled state and the
// code text follow as they do for typing. The window's open command and the headless calculator
// both enter values this way.
#pragma once

#include <string>

#include "firmware/settings.h"

namespace tc {

class TClassMainForm_2577B50;
class THIEditNumber;

// Replaces the whole text of an entry, as a user pasting over a selection does.
void typeInto(THIEditNumber& entry, const std::string& text);

// Interval k (1 to 8): switch-on and switch-off time.
void enterTimes(TClassMainForm_2577B50& form, int k, int onHours, int onMinutes, int offHours,
                int offMinutes);
// Interval k's pulse length, and whether its pulse box ends up ticked. The entry takes typing
// only while the box is ticked, so the box is ticked for the typing as a user would.
void enterPulse(TClassMainForm_2577B50& form, int k, int seconds, bool ticked);
void enterReset(TClassMainForm_2577B50& form, int hours, int minutes);
// The correction entry's text as typed ("-5", "$ff", ...).
void enterCorrection(TClassMainForm_2577B50& form, const std::string& text);

// Every entry of the window set to `settings`, whatever the entries held before. The switch-off
// time is greyed out while the pulse box is ticked, so a ticked box is unticked first, as a user
// would, and ticked again after. The settings must lie within the entries' limits (decoded
// settings do).
void enterSettings(TClassMainForm_2577B50& form, const firmware::TimerSettings& settings);

}  // namespace tc
