#include "app/window_commands.h"

#include "app/day_chart_feed.h"
#include "app/json_text.h"
#include "app/main_form.h"
#include "app/settings_entry.h"
#include "firmware/intel_hex.h"
#include "firmware/messages_ru.h"
#include "save/firmware_file.h"
#include "save/str_list.h"

namespace tc {

namespace {

std::string quoted(const std::string& path) { return "«" + path + "»"; }

// The shared reader takes "-" for standard input; here every path names a file.
std::string fileOf(const std::string& path) { return path == "-" ? "./-" : path; }

// The HEX block's lines: the instruction line, the six records, the end record.
constexpr std::size_t kBlockLines = 8;

}  // namespace

OpenDialogRequest openSettingsRequest() {
  return OpenDialogRequest{kOpenSettingsCaption, "Настройки и прошивка|*.txt *.hex|Все файлы|*",
                           ".", ""};  // the system's own accept text
}

OpenDialogRequest writeFirmwareRequest() {
  return OpenDialogRequest{kWriteFirmwareCaption, "Прошивка|*.hex|Все файлы|*", ".",
                           kWriteFirmwareAccept};
}

WindowCommands::WindowCommands(TClassMainForm_2577B50& form) : form_(form) {
  form_.window().setCommandHandler(this);
}

// Unregisters, so that the window keeps no pointer to a destroyed handler.
WindowCommands::~WindowCommands() { form_.window().setCommandHandler(nullptr); }

void WindowCommands::tell(const std::string& text, const char* caption) {
  // Without a message port the text is dropped and the command still runs to its end.
  if (MessagePort* messages = form_.net().platform().messages) messages->showMessage(text, caption);
}

void WindowCommands::command(WindowCommand command) {
  OpenDialogPort* dialog = form_.net().platform().openDialog;
  if (!dialog || busy_) return;
  const bool opening = command == WindowCommand::OpenSettings;
  busy_ = true;
  std::optional<std::string> path =
      dialog->askOpenPath(opening ? openSettingsRequest() : writeFirmwareRequest());
  // Cleared before the path is used, because openFile and writeIntoFirmware return at once while
  // the flag is set.
  busy_ = false;
  if (!path) return;  // cancelled: nothing happens, as with the save dialog
  if (opening)
    openFile(*path);
  else
    writeIntoFirmware(*path);
}

void WindowCommands::openFile(const std::string& path) {
  if (busy_) return;
  busy_ = true;
  const std::string failed = "Настройки из файла " + quoted(path) + " не открыты:\n";
  const std::string kept = "\n\nЗначения в окне остались прежними.";
  FileFailure failure;
  std::optional<std::string> bytes = readInputFile(fileOf(path), failure);
  if (!bytes) {
    tell(failed + failure.message + kept, kOpenSettingsCaption);
  } else if (auto settings = firmware::decodeFile(*bytes); !settings) {
    tell(failed + firmware::russianText(settings.error()) + kept, kOpenSettingsCaption);
  } else {
    // Reached only after the whole file has been decoded, so a bad file cannot leave the entries
    // half changed.
    enterSettings(form_, *settings);
  }
  // The flag falls only after the message call has returned, which keeps a second command out
  // while a message is open.
  busy_ = false;
}

void WindowCommands::writeIntoFirmware(const std::string& path) {
  if (busy_) return;
  busy_ = true;
  const std::string said = writtenIntoFirmware(path);
  tell(said, kWriteFirmwareCaption);
  busy_ = false;
}

std::string WindowCommands::writtenIntoFirmware(const std::string& path) {
  const std::string failed = "Файл прошивки " + quoted(path) + " не изменён:\n";
  const std::vector<std::string> lines = form_.hexLines().lines();
  // Only in the first moments after start, before the first computation.
  if (lines.size() != kBlockLines) return failed + "записи EEPROM ещё не рассчитаны";
  // Held from the read to the replacement, so that a change by anyone else meanwhile is refused,
  // and let go before the message is shown, so that no other writer waits for the user.
  FileClaim claim;
  FileFailure failure;
  std::optional<std::string> original = readFileToReplace(fileOf(path), claim, failure);
  if (!original) return failed + failure.message;
  const std::vector<std::string> records(lines.begin() + 1,
                                         lines.begin() + 1 + firmware::kRecordCount);
  RecordsPut put = RecordsPut::LineForLine;
  const auto error =
      writeRecordsIntoFirmware(std::move(*original), path, path, records, &put, &claim);
  if (error && error->changed) return firmwareChangedMessage(path);
  if (error) return failed + error->message;
  const std::string written = "Записи EEPROM записаны в файл прошивки " + quoted(path);
  switch (put) {
    case RecordsPut::LineForLine:
      return written + " на место прежних.";
    case RecordsPut::CutAndAppended:
      return written + ": прежние вырезаны, новые добавлены перед концом файла.";
    case RecordsPut::Added:
      return written +
             ": прежних записей EEPROM в нём не было, новые добавлены перед концом файла.";
  }
  return written + ".";
}

std::string firmwareChangedMessage(const std::string& path) {
  return "Файл прошивки " + quoted(path) +
         " изменился, пока в него записывались записи EEPROM; ничего не записано.\n\n"
         "Изменения, сделанные в нём другой программой, сохранены; чтобы записать записи "
         "EEPROM, повторите команду.";
}

std::string Shortcut::text() const {
  std::string t;
  if (ctrl) t += "Ctrl+";
  if (shift) t += "Shift+";
  if (alt) t += "Alt+";
  switch (key) {
    case Key::Letter:
      return t + letter;
    case Key::F1:
      return t + "F1";
    case Key::F10:
      return t + "F10";
    case Key::Menu:
      return t + "Menu";
  }
  return t;
}

std::optional<Shortcut> Shortcut::parse(std::string_view text) {
  Shortcut s;
  for (;;) {
    auto take = [&](std::string_view prefix, bool& flag) {
      if (text.substr(0, prefix.size()) != prefix || flag) return false;
      flag = true;
      text.remove_prefix(prefix.size());
      return true;
    };
    if (!take("Ctrl+", s.ctrl) && !take("Shift+", s.shift) && !take("Alt+", s.alt)) break;
  }
  if (text.size() == 1 && text[0] >= 'A' && text[0] <= 'Z') {
    s.letter = text[0];
  } else if (text == "F1") {
    s.key = Key::F1;
  } else if (text == "F10") {
    s.key = Key::F10;
  } else if (text == "Menu") {
    s.key = Key::Menu;
  } else {
    return std::nullopt;
  }
  return s;
}

namespace {

Shortcut ctrl(char letter, bool shift = false) {
  Shortcut s;
  s.letter = letter;
  s.ctrl = true;
  s.shift = shift;
  return s;
}

Shortcut named(Shortcut::Key key, bool shift = false) {
  Shortcut s;
  s.key = key;
  s.shift = shift;
  return s;
}

}  // namespace

const std::vector<CommandSpec>& commandTable() {
  // Opening settings, writing the records and the manual make as much sense over the chart as
  // over the entries; Ctrl+G there brings the chart to the front. The chart has no menu of its
  // own: the menu keys ask the control with the focus for its menu, and the chart has no controls.
  static const std::vector<CommandSpec> table{
      {Command::OpenSettings,
       "open-settings",
       kOpenSettingsItem,
       0,
       {ctrl('O')},
       true,
       true,
       CommandNeeds::FormCommands,
       WindowCommand::OpenSettings},
      {Command::WriteFirmware,
       "write-firmware",
       kWriteFirmwareItem,
       0,
       {ctrl('S', true)},
       true,
       true,
       CommandNeeds::FormCommands,
       WindowCommand::WriteFirmware},
      {Command::DayChart,
       "day-chart",
       kDayChartItem,
       1,
       {ctrl('G')},
       true,
       true,
       CommandNeeds::DayChart,
       std::nullopt},
      {Command::Manual,
       "manual",
       nullptr,
       2,
       {named(Shortcut::Key::F1)},
       true,
       true,
       CommandNeeds::Nothing,
       std::nullopt},
      {Command::ContextMenu,
       "context-menu",
       nullptr,
       3,
       {named(Shortcut::Key::F10, true), named(Shortcut::Key::Menu)},
       true,
       false,
       CommandNeeds::Nothing,
       std::nullopt},
  };
  return table;
}

const CommandSpec& commandSpec(Command command) {
  for (const CommandSpec& spec : commandTable())
    if (spec.command == command) return spec;
  return commandTable().front();  // every command has its line
}

std::optional<Command> commandNamed(std::string_view name) {
  for (const CommandSpec& spec : commandTable())
    if (spec.name == name) return spec.command;
  return std::nullopt;
}

bool commandAvailable(Command command, CommandWindow window, const CommandContext& context) {
  const CommandSpec& spec = commandSpec(command);
  if (!(window == CommandWindow::Main ? spec.inMain : spec.inChart)) return false;
  switch (spec.needs) {
    case CommandNeeds::FormCommands:
      return context.formCommands;
    case CommandNeeds::DayChart:
      return context.dayChart;
    case CommandNeeds::Nothing:
      break;
  }
  return true;
}

std::optional<Command> commandForKey(CommandWindow window, const Shortcut& pressed,
                                     const CommandContext& context) {
  for (const CommandSpec& spec : commandTable())
    for (const Shortcut& key : spec.keys)
      if (key == pressed && commandAvailable(spec.command, window, context)) return spec.command;
  return std::nullopt;
}

std::vector<MenuEntry> contextMenu(CommandWindow window, const CommandContext& context) {
  std::vector<MenuEntry> menu;
  if (!commandAvailable(Command::ContextMenu, window, context)) return menu;
  int group = -1;
  for (const CommandSpec& spec : commandTable()) {
    if (!spec.item || !commandAvailable(spec.command, window, context)) continue;
    if (group >= 0 && spec.menuGroup != group) menu.push_back({});
    group = spec.menuGroup;
    menu.push_back({spec.command, spec.item, spec.keys.empty() ? "" : spec.keys.front().text()});
  }
  return menu;
}

namespace {

const char* jsonBool(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string commandTableJson() {
  std::string json = "[";
  for (const CommandSpec& spec : commandTable()) {
    if (json.size() > 1) json += ",";
    json += "{\"name\":" + jsonString(spec.name) +
            ",\"item\":" + (spec.item ? jsonString(spec.item) : std::string("null")) +
            ",\"group\":" + std::to_string(spec.menuGroup) + ",\"keys\":[";
    for (size_t i = 0; i < spec.keys.size(); ++i) {
      const Shortcut& k = spec.keys[i];
      const std::string key = k.key == Shortcut::Key::Letter ? std::string(1, k.letter)
                              : k.key == Shortcut::Key::F1   ? "F1"
                              : k.key == Shortcut::Key::F10  ? "F10"
                                                             : "Menu";
      json += std::string(i ? "," : "") + "{\"key\":" + jsonString(key) +
              ",\"ctrl\":" + jsonBool(k.ctrl) + ",\"shift\":" + jsonBool(k.shift) +
              ",\"alt\":" + jsonBool(k.alt) + ",\"text\":" + jsonString(k.text()) + "}";
    }
    const char* needs = spec.needs == CommandNeeds::FormCommands ? "form-commands"
                        : spec.needs == CommandNeeds::DayChart   ? "day-chart"
                                                                 : "nothing";
    json += std::string("],\"main\":") + jsonBool(spec.inMain) +
            ",\"chart\":" + jsonBool(spec.inChart) + ",\"needs\":" + jsonString(needs) + "}";
  }
  return json + "]";
}

}  // namespace tc
