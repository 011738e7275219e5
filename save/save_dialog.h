// The save dialog as an element, and a scripted dialog for runs without a window.
#pragma once

#include <optional>
#include <string>

#include "elements/network.h"
#include "elements/ports.h"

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

// The save dialog of runs without a window.
class ScriptedSaveDialog final : public SaveDialogPort, public ScriptedAnswers<SaveDialogRequest> {
 public:
  std::optional<std::string> askSavePath(const SaveDialogRequest& request) override {
    return next(request);
  }
};

}  // namespace tc
