/*
 * Joins the sixteen interval times twice in one run: eight chained pair joiners make the text with
 * separators, then a concatenation makes the bare digits. The event and the growing text travel
 * the same chain, and the exit fires after both texts exist.
 */
#include "eeprom/interval_time_group.h"

#include <array>

namespace tc {

void TClassMultiElement_25E9080::build() {
  // Joiner 1's previous text: a cell that nothing writes, so it reads as nothing.
  auto& start = make<THIMemory>(net());
  std::array<TClassMultiBase*, 8> joiners = {
      &make<TClassMultiElement_25E9130>(net()), &make<TClassMultiElement_25E91E0>(net()),
      &make<TClassMultiElement_25E9290>(net()), &make<TClassMultiElement_25E9340>(net()),
      &make<TClassMultiElement_25E93F0>(net()), &make<TClassMultiElement_25E94A0>(net()),
      &make<TClassMultiElement_25E9550>(net()), &make<TClassMultiElement_25E9600>(net()),
  };
  auto& concat = make<TClassMultiElement_25E9760>(net());

  link(entry(0), joiners[0]->in(0));
  link(joiners[0]->din(0), start.dout(0));
  for (size_t k = 0; k < joiners.size(); ++k) {
    if (k > 0) {
      link(joiners[k - 1]->out(0), joiners[k]->in(0));
      link(joiners[k]->din(0), joiners[k - 1]->dout(0));
    }
    // Joiner k, counted from 0, takes the pair for interval k + 1: k = 2 reads inputs 4 and 5, the
    // times of interval 3.
    link(joiners[k]->din(1), param(2 * k));
    link(joiners[k]->din(2), param(2 * k + 1));
  }
  link(joiners.back()->out(0), concat.in(0));
  for (size_t i = 0; i < 16; ++i) link(concat.din(i), param(i));
  link(concat.out(0), exit(0));
  link(result(0), joiners.back()->dout(0));
  link(result(1), concat.dout(0));

  for (auto* joiner : joiners) joiner->build();
  concat.build();
}

}  // namespace tc
