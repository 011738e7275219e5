/*
 * Wires a chain of eight steps, each cutting two characters from the piece and appending them and
 * "00" to the text built so far. The text grows from the head through the joiners, and is emitted
 * once, after the eighth step.
 */
#include "hex/record_builder.h"

#include <array>

namespace tc {

void TDataRecordBuilder::build() {
  std::array<THICopy*, 8> cutters{};
  std::array<THIMemory*, 8> cells{};
  std::array<THIStrCat*, 8> zeroJoiners{};
  std::array<THIStrCat*, 8> pairJoiners{};
  for (size_t j = 0; j < 8; ++j) {
    cutters[j] = &make<THICopy>(net(), THICopy::From::Left, int32_t(2 * j + 1), 2);
    cells[j] = &make<THIMemory>(net());
    zeroJoiners[j] = &make<THIStrCat>(net(), "", "00");
    // Only the first joiner starts from the head; the later ones take the previous step's text
    // through din 0. With head ":10420000" and a piece starting "0F12", the text becomes
    // ":104200000F00" and then ":104200000F001200".
    pairJoiners[j] = &make<THIStrCat>(net(), j == 0 ? head_ : std::string());
  }
  auto& lineEmitter = make<THIDoData>(net());

  link(entry(0), cutters[0]->in(0));
  for (size_t j = 0; j < 8; ++j) {
    link(cutters[j]->out(0), cells[j]->in(0));
    link(cells[j]->out(0), pairJoiners[j]->in(0));
    link(pairJoiners[j]->out(0), zeroJoiners[j]->in(0));
    if (j + 1 < 8) link(zeroJoiners[j]->out(0), cutters[j + 1]->in(0));

    link(cutters[j]->din(0), param(0));
    link(zeroJoiners[j]->din(0), pairJoiners[j]->dout(0));
    if (j > 0) link(pairJoiners[j]->din(0), zeroJoiners[j - 1]->dout(0));
    link(pairJoiners[j]->din(1), cells[j]->dout(0));
  }
  link(zeroJoiners[7]->out(0), lineEmitter.in(0));
  link(lineEmitter.din(0), zeroJoiners[7]->dout(0));
  link(lineEmitter.out(0), exit(0));
}

}  // namespace tc
