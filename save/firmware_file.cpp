#include "save/firmware_file.h"

#include "firmware/messages_ru.h"
#include "firmware/patch.h"
#include "save/file_replace.h"

namespace tc {

std::optional<FileFailure> writeRecordsIntoFirmware(
    std::string& original, const firmware::Result<firmware::FileScan>& scan,
    const std::string& shownName, const std::string& target, std::span<const std::string> records,
    RecordsPut* put, const FileClaim* claim) {
  const bool heldRecords = scan && !scan->covering.empty();  // the patch leaves `scan` useless
  // The new text takes the original's place in memory: a large file is held once, not twice.
  auto patched = scan ? firmware::patchFirmwareInPlace(original, *scan, records)
                      : firmware::Result<bool>(scan.error());
  if (!patched)
    return FileFailure{firmware::russianText(patched.error()),
                       shownName + ": " + patched.error().text() + "; nothing written"};

  // The text was checked as it was made; what comes back from the disk must be exactly that text.
  if (auto failure = writeBytesFileReadBack(target, original, claim)) {
    if (failure->changed && failure->english == detail::changedMeanwhile(target).english)
      return FileFailure{"файл прошивки «" + target +
                             "» изменился, пока в него записывались записи EEPROM; ничего не "
                             "записано",
                         target + " changed while being " +
                             (target == shownName ? "patched" : "written") + "; nothing written",
                         true};
    // A change that could not be put back says itself what is where.
    if (failure->changed) return FileFailure{failure->message, failure->english};
    return FileFailure{firmware::russianMessage(failure->message),
                       failure->english + "; nothing written"};
  }
  if (put)
    *put = *patched      ? RecordsPut::LineForLine
           : heldRecords ? RecordsPut::CutAndAppended
                         : RecordsPut::Added;
  return std::nullopt;
}

std::optional<FileFailure> writeRecordsIntoFirmware(std::string original,
                                                    const std::string& shownName,
                                                    const std::string& target,
                                                    std::span<const std::string> records,
                                                    RecordsPut* put, const FileClaim* claim) {
  const auto scan = firmware::scanFile(original, true);
  return writeRecordsIntoFirmware(original, scan, shownName, target, records, put, claim);
}

}  // namespace tc
