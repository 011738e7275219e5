// Putting new EEPROM records into a firmware file: the one sequence that every front end takes.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "firmware/intel_hex.h"
#include "firmware/result.h"
#include "save/file_io.h"

namespace tc {

// How the records went into a firmware file.
enum class RecordsPut {
  LineForLine,     // over the old records, which had the calculator's layout
  CutAndAppended,  // the old records cut out, the new ones added before the end record
  Added,           // the file held no EEPROM byte: the new records added before the end record
};

// Puts the six EEPROM `records` into the firmware file `scan` views (scanned with its digest;
// `original` holds its bytes, and `shownName` names it in messages) and replaces `target` with
// the result: line for line where the file has the calculator's layout, otherwise cut out and
// appended; every other line byte for byte. The new text is made in `original`'s place, so that
// a large file is held once, and checked as it is made; the bytes read back from the disk must be
// exactly that text before they take the target's place. On any failure the target is exactly as
// it was. `put`, when given, tells which way was taken. `claim`, when given, holds
// the target as it was when `original` was read (readFileToReplace) or before (claimFile): if
// anyone else has changed it since, it keeps their change, nothing is written and the failure
// says it `changed`.
std::optional<FileFailure> writeRecordsIntoFirmware(
    std::string& original, const firmware::Result<firmware::FileScan>& scan,
    const std::string& shownName, const std::string& target, std::span<const std::string> records,
    RecordsPut* put = nullptr, const FileClaim* claim = nullptr);

// The same for a file not scanned yet.
std::optional<FileFailure> writeRecordsIntoFirmware(std::string original,
                                                    const std::string& shownName,
                                                    const std::string& target,
                                                    std::span<const std::string> records,
                                                    RecordsPut* put = nullptr,
                                                    const FileClaim* claim = nullptr);

}  // namespace tc
