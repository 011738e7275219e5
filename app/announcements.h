// What a screen reader hears once after the user's action, beyond the control acted on: an
// interval's new mode, a value the chain replaced by its limit, a refused key, the seconds a day
// that a new correction makes. Every front end speaks the window's status; the words are built
// here.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "elements/controls.h"
#include "intervals/mode_units.h"

namespace tc {

class TClassMainForm_2577B50;

// The words for an entry's value that the chain replaced: "59, наибольшее значение".
std::string limitSpeech(int32_t shown, int32_t typed);
// The words for typing an entry refused.
std::string refusedSpeech(const THIEditNumber& box);
// The words for typing more than an entry holds: "Не больше 2 цифр".
std::string tooLongSpeech(const THIEditNumber& box);

// Watches the user's actions on the window and sets its status after each one that changed
// something worth saying. Must go after the accessible names, whose words it repeats.
class Announcements final : private UserActionWatcher {
 public:
  explicit Announcements(TClassMainForm_2577B50& form);
  ~Announcements() override;
  Announcements(const Announcements&) = delete;
  Announcements& operator=(const Announcements&) = delete;

 private:
  void before(const Control& target) override;
  void after(const Control& target, std::string_view typed) override;
  int shownMode(int panel) const;

  TClassMainForm_2577B50& form_;
  // Actions nest where the chain acts for the user (a settings file); only the outermost speaks.
  int depth_ = 0;
  std::array<int, 8> modes_{};
  std::string seconds_;
};

}  // namespace tc
