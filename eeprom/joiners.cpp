/*
 * Wires string joiners in series, so that one event on in 0 builds a text piece by piece and then
 * fires out 0. A joiner's left input is the text of the one before it, which is why the event
 * links must follow the same order as the data links; otherwise a joiner would read a text from
 * the previous run.
 */
#include "eeprom/joiners.h"

#include <stdexcept>
#include <vector>

#include "eeprom/layout.h"

namespace tc {

void TPairJoiner::build() {
  auto& first = make<THIStrCat>(net());
  auto& gap = make<THIStrCat>(net(), "", eeprom::kS2);
  auto& second = make<THIStrCat>(net());
  auto& tail = make<THIStrCat>(net(), "", tail_);

  link(entry(0), first.in(0));
  link(first.din(0), param(0));
  link(first.din(1), param(1));
  link(first.out(0), gap.in(0));
  link(gap.din(0), first.dout(0));
  link(gap.out(0), second.in(0));
  link(second.din(0), gap.dout(0));
  link(second.din(1), param(2));
  link(second.out(0), tail.in(0));
  link(tail.din(0), second.dout(0));
  link(tail.out(0), exit(0));
  link(result(0), tail.dout(0));
}

void TSingleJoiner::build() {
  auto& value = make<THIStrCat>(net());
  auto& tail = make<THIStrCat>(net(), "", tail_);

  link(entry(0), value.in(0));
  link(value.din(0), param(0));
  link(value.din(1), param(1));
  link(value.out(0), tail.in(0));
  link(tail.din(0), value.dout(0));
  link(tail.out(0), exit(0));
  link(result(0), tail.dout(0));
}

void TConcatenation::build() {
  const size_t wires = dataInputCount();
  // With fewer than two wires the chain would be empty, and chain[0] below would not exist.
  if (wires < 2) throw std::logic_error("a concatenation joins at least two wires");
  std::vector<THIStrCat*> chain;
  for (size_t i = 1; i < wires; ++i) chain.push_back(&make<THIStrCat>(net()));

  link(entry(0), chain[0]->in(0));
  link(chain[0]->din(0), param(0));
  for (size_t i = 0; i < chain.size(); ++i) {
    if (i > 0) {
      link(chain[i - 1]->out(0), chain[i]->in(0));
      link(chain[i]->din(0), chain[i - 1]->dout(0));
    }
    // Joiner 0 takes wires 0 and 1, and later ones add a single wire: three wires need two
    // joiners, the second adding wire 2 to the first one's text.
    link(chain[i]->din(1), param(i + 1));
  }
  link(chain.back()->out(0), exit(0));
  link(result(0), chain.back()->dout(0));
}

}  // namespace tc
