// The window's open and write commands: settings read from a saved or firmware file into the
// entries, and the current EEPROM records written into a firmware file. They reach the window
// through shortcuts, a context menu and dropped files, and add no control to it.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "elements/controls.h"
#include "elements/ports.h"

namespace tc {

class TClassMainForm_2577B50;

inline constexpr const char* kOpenSettingsCaption = "Открыть настройки";
inline constexpr const char* kOpenSettingsItem = "Открыть настройки из файла…";
inline constexpr const char* kWriteFirmwareCaption = "Записать в файл прошивки";
inline constexpr const char* kWriteFirmwareItem = "Записать в файл прошивки…";

// Both dialogs open in the process's current folder.
OpenDialogRequest openSettingsRequest();
OpenDialogRequest writeFirmwareRequest();

class WindowCommands final : public WindowCommandHandler {
 public:
  // Takes the window's commands for as long as it lives. The dialogs and messages go through the
  // form's platform ports; without an open dialog port the dialog commands do nothing.
  explicit WindowCommands(TClassMainForm_2577B50& form);
  ~WindowCommands() override;
  WindowCommands(const WindowCommands&) = delete;
  WindowCommands& operator=(const WindowCommands&) = delete;

  void command(WindowCommand command) override;

  // Reads and checks the whole file; only a good file's values go into the entries, typed as a
  // user types them. A bad file changes nothing and a message names the line and the problem.
  void openFile(const std::string& path) override;

  // Puts the current six EEPROM records into the firmware file at `path` in its place; a message
  // says how it went. On a failure the file is exactly as it was.
  void writeIntoFirmware(const std::string& path);

 private:
  void tell(const std::string& text, const char* caption);
  // writeIntoFirmware's work; the message that says how it went.
  std::string writtenIntoFirmware(const std::string& path);

  TClassMainForm_2577B50& form_;
  bool busy_ = false;  // a command runs; a second one (a shortcut in a dialog) waits its turn
};

// Answers from a script, in order: a path, or nothing for a cancel. Past the script it cancels.
// Keeps every request it was asked with.
class ScriptedOpenDialog : public OpenDialogPort {
 public:
  void answer(std::optional<std::string> path) { answers_.push_back(std::move(path)); }
  std::optional<std::string> askOpenPath(const OpenDialogRequest& request) override;
  const std::vector<OpenDialogRequest>& requests() const { return requests_; }

 private:
  std::deque<std::optional<std::string>> answers_;
  std::vector<OpenDialogRequest> requests_;
};

}  // namespace tc
