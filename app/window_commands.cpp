#include "app/window_commands.h"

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
                           "."};
}

OpenDialogRequest writeFirmwareRequest() {
  return OpenDialogRequest{kWriteFirmwareCaption, "Прошивка|*.hex|Все файлы|*", "."};
}

WindowCommands::WindowCommands(TClassMainForm_2577B50& form) : form_(form) {
  form_.window().setCommandHandler(this);
}

WindowCommands::~WindowCommands() { form_.window().setCommandHandler(nullptr); }

void WindowCommands::tell(const std::string& text, const char* caption) {
  if (MessagePort* messages = form_.net().platform().messages) messages->showMessage(text, caption);
}

void WindowCommands::command(WindowCommand command) {
  OpenDialogPort* dialog = form_.net().platform().openDialog;
  if (!dialog || busy_) return;
  const bool opening = command == WindowCommand::OpenSettings;
  busy_ = true;
  std::optional<std::string> path =
      dialog->askOpenPath(opening ? openSettingsRequest() : writeFirmwareRequest());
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
    enterSettings(form_, *settings);
  }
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
  bool inPlace = false;
  const auto error =
      writeRecordsIntoFirmware(std::move(*original), path, path, records, &inPlace, &claim);
  if (error && error->changed)
    return "Файл прошивки " + quoted(path) +
           " изменился, пока в него записывались записи EEPROM; ничего не записано.\n\n"
           "Изменения, сделанные в нём другой программой, сохранены; чтобы записать записи "
           "EEPROM, повторите команду.";
  if (error) return failed + error->message;
  return "Записи EEPROM записаны в файл прошивки " + quoted(path) +
         (inPlace ? " на место прежних."
                  : ": прежние вырезаны, новые добавлены перед концом файла.");
}

std::optional<std::string> ScriptedOpenDialog::askOpenPath(const OpenDialogRequest& request) {
  requests_.push_back(request);
  if (answers_.empty()) return std::nullopt;
  std::optional<std::string> a = std::move(answers_.front());
  answers_.pop_front();
  return a;
}

}  // namespace tc
