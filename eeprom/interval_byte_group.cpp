/*
 * Joins the eight pulse lengths twice: through five chained joiners for the text with separators,
 * then through one concatenation for the bare digits. A joiner takes its predecessor's text as its
 * first input, so the text grows from left to right as the event passes along.
 */
#include "eeprom/interval_byte_group.h"

namespace tc {

void TClassMultiElement_25E9A20::build() {
  // Joiner 1's previous text: a cell that nothing writes, so it reads as nothing.
  auto& start = make<THIMemory>(net());
  auto& joiner1 = make<TClassMultiElement_25E9AD0>(net());
  auto& joiner2 = make<TClassMultiElement_25E9B80>(net());
  auto& joiner3 = make<TClassMultiElement_25E9C30>(net());
  auto& joiner4 = make<TClassMultiElement_25E9CE0>(net());
  auto& joiner5 = make<TClassMultiElement_25E9D90>(net());
  auto& concat = make<TClassMultiElement_25E9EF0>(net());

  link(entry(0), joiner1.in(0));
  link(joiner1.out(0), joiner2.in(0));
  link(joiner2.out(0), joiner3.in(0));
  link(joiner3.out(0), joiner4.in(0));
  link(joiner4.out(0), joiner5.in(0));
  // The bare text is made after the separated one and before the exit, so both are up to date when
  // out 0 fires.
  link(joiner5.out(0), concat.in(0));
  link(concat.out(0), exit(0));

  link(joiner1.din(0), start.dout(0));
  link(joiner1.din(1), param(0));
  link(joiner1.din(2), param(1));
  link(joiner2.din(0), joiner1.dout(0));
  link(joiner2.din(1), param(2));
  link(joiner2.din(2), param(3));
  link(joiner3.din(0), joiner2.dout(0));
  link(joiner3.din(1), param(4));
  link(joiner3.din(2), param(5));
  // Values 7 and 8 are joined singly because different separators follow them: S2 after the
  // seventh, S3 after the eighth, which ends the group.
  link(joiner4.din(0), joiner3.dout(0));
  link(joiner4.din(1), param(6));
  link(joiner5.din(0), joiner4.dout(0));
  link(joiner5.din(1), param(7));
  for (size_t i = 0; i < 8; ++i) link(concat.din(i), param(i));
  link(result(0), joiner5.dout(0));
  link(result(1), concat.dout(0));

  joiner1.build();
  joiner2.build();
  joiner3.build();
  joiner4.build();
  joiner5.build();
  concat.build();
}

}  // namespace tc
