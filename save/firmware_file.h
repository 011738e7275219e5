// Putting new EEPROM records into a firmware file: the one sequence that the window and the
// command line share.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "save/file_writer.h"

namespace tc {

// Puts the six EEPROM `records` into the firmware file whose bytes are `original` (read from
// `firmwareName`) and replaces `target` with the result: line for line where the file has the
// calculator's layout, otherwise cut out and appended; every other line byte for byte. The new
// file is read back and checked before it takes the target's place; on any failure the target is
// exactly as it was. `inPlace`, when given, tells which of the two ways was taken.
std::optional<FileFailure> writeRecordsIntoFirmware(std::string_view original,
                                                    const std::string& firmwareName,
                                                    const std::string& target,
                                                    std::span<const std::string> records,
                                                    bool* inPlace = nullptr);

}  // namespace tc
