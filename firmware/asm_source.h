// The EEPROM image as PIC assembler source, for firmware built from its own source rather than
// patched as a HEX file.
#pragma once

#include <string>
#include <string_view>

#include "firmware/settings.h"

namespace tc::firmware {

// The data EEPROM's place in the PIC's program address space; a HEX file shows it doubled (0x4200).
inline constexpr unsigned kEepromOrigin = 0x2100;

// A comment line naming the settings as `named` gives them (empty for the start values), ORG
// 0x2100, then six DE lines of eight bytes each, "0x" hexadecimal; every line ends with "\n".
// Directives are indented, as both gpasm and the vendor's assembler want them.
std::string asmSource(const EepromImage& image, std::string_view named);

}  // namespace tc::firmware
