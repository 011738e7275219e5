#include "save/firmware_file.h"

#include "firmware/messages_ru.h"
#include "firmware/patch.h"

namespace tc {

std::optional<FileFailure> writeRecordsIntoFirmware(std::string_view original,
                                                    const std::string& firmwareName,
                                                    const std::string& target,
                                                    std::span<const std::string> records,
                                                    bool* inPlace) {
  auto patched = firmware::patchFirmware(original, records);
  if (!patched)
    return FileFailure{firmware::russianText(patched.error()),
                       firmwareName + ": " + patched.error().text() + "; nothing written"};

  auto verify = [&](const std::string& written) -> std::optional<std::string> {
    if (auto error = firmware::verifyPatch(original, written, records)) return error->text();
    return std::nullopt;
  };
  if (auto failure = writeBytesFile(target, patched->bytes, verify))
    return FileFailure{firmware::russianMessage(failure->message),
                       failure->english + "; nothing written"};
  if (inPlace) *inPlace = patched->inPlace;
  return std::nullopt;
}

}  // namespace tc
