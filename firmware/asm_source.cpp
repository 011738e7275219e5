#include "firmware/asm_source.h"

#include <cstdio>

namespace tc::firmware {

std::string asmSource(const EepromImage& image, std::string_view named) {
  std::string text = "; timer EEPROM settings: " +
                     (named.empty() ? std::string("the start values") : std::string(named)) + "\n";
  char line[32];
  std::snprintf(line, sizeof line, "\tORG\t0x%04X\n", kEepromOrigin);
  text += line;
  for (std::size_t n = 0; n < kEepromSize; ++n) {
    text += n % 8 == 0 ? "\tDE\t" : ", ";
    std::snprintf(line, sizeof line, "0x%02X", unsigned(image[n]));
    text += line;
    if (n % 8 == 7) text += "\n";
  }
  return text;
}

}  // namespace tc::firmware
