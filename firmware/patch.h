// Puts new EEPROM records into a firmware HEX file, leaving everything else as it was.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "firmware/intel_hex.h"
#include "firmware/result.h"

namespace tc::firmware {

struct PatchResult {
  std::string bytes;     // the whole new file
  bool inPlace = false;  // the old records had our layout and were replaced line for line
};

// `records` are the six data record lines for 4200..425F with their checksums and without line
// ends, as the calculator writes them. Lines that hold no EEPROM byte stay byte-identical. The
// result has been read back and checked (checkPatched) before it is returned; a file without an
// end-of-file record, or with a malformed record, gives an error and no bytes.
Result<PatchResult> patchFirmware(std::string_view firmware, std::span<const std::string> records);

// The same for a file already scanned with its digest, so that a caller that has read the
// settings it holds does not read it again. The new text is read once more and checked
// (checkPatched) before it is returned.
Result<PatchResult> patchFirmware(const FileScan& firmware, std::span<const std::string> records);

// patchFirmware, with the new text made in `file`'s own memory, which `scanned` views: where the
// file has our layout with lines as long as the new records, they are written over the old ones
// in place, so that a large file is patched without a second copy of it. Otherwise `file` is
// replaced with patchFirmware's text. Gives whether the records went in line for line. On an
// error `file` may hold anything; either way `scanned` views nothing useful afterwards.
Result<bool> patchFirmwareInPlace(std::string& file, const FileScan& scanned,
                                  std::span<const std::string> records);

// Checks text made by patching the scanned `original`, without reading the original again: the
// text reads as a whole file, the EEPROM region holds exactly the records' bytes, each given once,
// and every other byte is given at the same address and in the same order as in the original.
std::optional<Error> checkPatched(const FileScan& original, std::string_view patched,
                                  std::span<const std::string> records);

}  // namespace tc::firmware
