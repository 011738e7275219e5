/*
 * Chains five joins so that one event runs them in order, each appending a piece to the text kept
 * by the join before it.
 */
#include "app/eeprom_text_joiner.h"

#include "eeprom/layout.h"

namespace tc {

void TClassMultiElement_3EE1ED0::build() {
  auto& j1 = make<THIStrCat>(net());
  auto& j2 = make<THIStrCat>(net());
  auto& j3 = make<THIStrCat>(net());
  auto& j4 = make<THIStrCat>(net());
  // Its second data input stays unlinked, so the kFiller given here is what it appends.
  auto& j5 = make<THIStrCat>(net(), "", eeprom::kFiller);

  link(entry(0), j1.in(0));
  link(j1.out(0), j2.in(0));
  link(j2.out(0), j3.in(0));
  link(j3.out(0), j4.in(0));
  link(j4.out(0), j5.in(0));
  link(j5.out(0), exit(0));

  link(j1.din(0), param(0));
  link(j1.din(1), param(1));
  link(j2.din(0), j1.dout(0));
  link(j2.din(1), param(2));
  link(j3.din(0), j2.dout(0));
  link(j3.din(1), param(3));
  link(j4.din(0), j3.dout(0));
  link(j4.din(1), param(4));
  link(j5.din(0), j4.dout(0));
  link(result(0), j5.dout(0));
}

}  // namespace tc
