// Reading a settings or firmware file for the window, and putting new EEPROM records into a
// firmware file: the one sequence that the window and the command line share.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "save/file_writer.h"

namespace tc {

// Far beyond any firmware file of the timer's chip; a larger file is not one of ours.
inline constexpr std::size_t kMaxInputFileBytes = std::size_t(64) << 20;

// The whole of a regular file of at most kMaxInputFileBytes. A folder, a pipe or a device is
// refused before anything is read from it, so choosing one never hangs the window. On a failure,
// `failure` says why (Russian and English) and nothing is returned.
std::optional<std::string> readInputFile(const std::string& path, WriteFailure& failure);

// Puts the six EEPROM `records` into the firmware file whose bytes are `original` (read from
// `firmwareName`) and replaces `target` with the result: line for line where the file has the
// calculator's layout, otherwise cut out and appended; every other line byte for byte. The new
// file is read back and checked before it takes the target's place; on any failure the target is
// exactly as it was. `inPlace`, when given, tells which of the two ways was taken.
std::optional<WriteFailure> writeRecordsIntoFirmware(std::string_view original,
                                                     const std::string& firmwareName,
                                                     const std::string& target,
                                                     std::span<const std::string> records,
                                                     bool* inPlace = nullptr);

}  // namespace tc
