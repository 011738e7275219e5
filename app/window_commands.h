// The window's open and write commands: settings read from a saved or firmware file into the
// entries, and the current EEPROM records written into a firmware file. They reach the window
// through shortcuts, a context menu and dropped files, and add no control to it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "elements/controls.h"
#include "elements/ports.h"

namespace tc {

class TClassMainForm_2577B50;

inline constexpr const char* kOpenSettingsCaption = "Открыть настройки";
inline constexpr const char* kOpenSettingsItem = "Открыть настройки из файла…";
inline constexpr const char* kWriteFirmwareCaption = "Записать в файл прошивки";
inline constexpr const char* kWriteFirmwareItem = "Записать в файл прошивки…";
// The write dialog picks a file that will be written into, not opened.
inline constexpr const char* kWriteFirmwareAccept = "Записать";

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

// Every command a window offers beyond its controls, as each front end shows and answers it: the
// menu's items, the shortcuts and the windows they hold in all come from this table.
enum class Command { OpenSettings, WriteFirmware, DayChart, Manual, ContextMenu };

// The main window and the day chart's window.
enum class CommandWindow { Main, Chart };

// A key with its modifiers, the same on every platform; each front end maps it to its own keys.
struct Shortcut {
  enum class Key { Letter, F1, F10, Menu };
  Key key = Key::Letter;
  char letter = 0;  // 'A'..'Z' for a letter key
  bool ctrl = false, shift = false, alt = false;
  bool operator==(const Shortcut&) const = default;
  // As a menu shows it: "Ctrl+Shift+S", "F1", "Shift+F10", "Menu".
  std::string text() const;
  // The reverse of text(); nothing for anything else.
  static std::optional<Shortcut> parse(std::string_view text);
};

// What the command needs of the window to be there.
enum class CommandNeeds {
  Nothing,
  FormCommands,  // the form takes its commands (a handler is set)
  DayChart,      // the front end has a day chart
};

struct CommandSpec {
  Command command;
  const char* name;            // stable, for the page and the tests: "open-settings"...
  const char* item;            // the context menu's text; null where the command is not in the menu
  int menuGroup;               // the menu puts a separator between groups
  std::vector<Shortcut> keys;  // the first is the one the menu shows
  bool inMain, inChart;
  CommandNeeds needs;
  std::optional<WindowCommand> form;  // the form's own command it runs, if it is one
};

// What a window has at the moment.
struct CommandContext {
  bool formCommands = false;
  bool dayChart = false;
};

// In the menu's order.
const std::vector<CommandSpec>& commandTable();
const CommandSpec& commandSpec(Command command);
std::optional<Command> commandNamed(std::string_view name);
// The command holds in `window` and has what it needs there.
bool commandAvailable(Command command, CommandWindow window, const CommandContext& context);
// What `pressed` does in `window`, if anything.
std::optional<Command> commandForKey(CommandWindow window, const Shortcut& pressed,
                                     const CommandContext& context);

// An item of the context menu: a command with its text and its shortcut's, or a separator.
struct MenuEntry {
  std::optional<Command> command;
  std::string text, keys;
};
// The window's context menu; empty where it would have no item.
std::vector<MenuEntry> contextMenu(CommandWindow window, const CommandContext& context);

// The table as JSON, for the page's script: [{"name", "item", "group", "keys": [{"key",
// "ctrl", "shift", "alt"}], "main", "chart", "needs"}], keys named as text() names them.
std::string commandTableJson();

// What the window says when the firmware file changed while the EEPROM records were written into
// it; the page says the same when the browser's file changed meanwhile.
std::string firmwareChangedMessage(const std::string& path);

}  // namespace tc
