/*
 * Turns the number on din 0 into two hexadecimal digits, stores them, then joins the separator
 * behind the stored digits, so both results come from the same run.
 */
#include "eeprom/flags_group.h"

#include "eeprom/layout.h"

namespace tc {

void TClassMultiElement_25EA050::build() {
  auto& hex = make<THIConvertor>(net(), THIConvertor::Mode::IntToHex, 2);
  auto& flags = make<THIMemory>(net());
  auto& separator = make<THIStrCat>(net(), "", eeprom::kS3);

  link(entry(0), hex.in(0));
  link(hex.din(0), param(0));
  link(hex.out(0), flags.in(0));
  link(flags.out(0), separator.in(0));
  link(separator.din(0), flags.dout(0));
  link(separator.out(0), exit(0));
  link(result(0), separator.dout(0));
  link(result(1), flags.dout(0));
}

}  // namespace tc
