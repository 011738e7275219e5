// The save dialog as an element, and a scripted dialog for runs without a window.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "elements/network.h"

namespace tc {

inline constexpr const char* kSaveCaption = "Сохранение конфигурации";
inline constexpr const char* kOfferedFileName = "Config_EEPROM_nolt.txt";

// The dialog that saves the configuration: opens in the current folder, offers the same name
// every time, asks before replacing, needs an existing folder, adds no extension.
SaveDialogRequest configSaveDialogRequest();

// in 0: execute: asks the platform's save dialog.
// out 0: chosen, with the full path as a string. out 1: cancel (or no dialog), with an empty value.
// din 0: the offered file name (unlinked or empty: the one in the settings).
class THISaveDialog : public Element {
 public:
  THISaveDialog(Network& net, SaveDialogRequest settings);
  const SaveDialogRequest& settings() const { return settings_; }

 private:
  SaveDialogRequest settings_;
};

// Answers from a script, in order: a path, or nothing for a cancel. Past the script it cancels.
// Keeps every request it was asked with.
class ScriptedSaveDialog : public SaveDialogPort {
 public:
  void answer(std::optional<std::string> path) { answers_.push_back(std::move(path)); }
  std::optional<std::string> askSavePath(const SaveDialogRequest& request) override;
  const std::vector<SaveDialogRequest>& requests() const { return requests_; }

 private:
  std::deque<std::optional<std::string>> answers_;
  std::vector<SaveDialogRequest> requests_;
};

}  // namespace tc
