/*
 * Wires two small networks: one turns the minute counts, the pulse box and the pulse length into a
 * mode signal, the other turns a mode index into show and hide values for ten pictures. Both send
 * the neutral answer first (no mode, all hidden) and the specific one after it, so they depend on
 * a hub firing its outputs in ascending order.
 */
#include "intervals/mode_units.h"

#include <array>

#include "elements/kinds.h"

namespace tc {

void ModeDecisionUnit::build() {
  using Op = THICompare::Op;
  auto& startHub = make<THIHub>(net(), 1, 7);
  auto& sameTimeTest = make<THICompare>(net(), Op::Equal, TData());
  auto& sameTimeBoxTest = make<THICompare>(net(), Op::Equal, int32_t(0));
  auto& differentTimeTest = make<THICompare>(net(), Op::NotEqual, TData());
  auto& differentTimeBoxTest = make<THICompare>(net(), Op::Equal, int32_t(0));
  auto& orderTest = make<THICompare>(net(), Op::Less, TData());
  auto& pulseLengthTest = make<THICompare>(net(), Op::Greater, int32_t(0));
  auto& pulseBoxTest = make<THICompare>(net(), Op::Equal, int32_t(1));

  link(entry(0), startHub.in(0));
  link(startHub.out(0), exit(kModeNone));
  link(startHub.out(1), sameTimeTest.in(0));
  link(startHub.out(2), differentTimeTest.in(0));
  link(startHub.out(3), pulseLengthTest.in(0));
  // Equal times count only with the box unticked; a ticked box leaves the choice to the pulse
  // branch.
  link(sameTimeTest.out(0), sameTimeBoxTest.in(0));
  link(sameTimeBoxTest.out(0), exit(kModeOff));
  link(differentTimeTest.out(0), differentTimeBoxTest.in(0));
  link(differentTimeBoxTest.out(0), orderTest.in(0));
  // On 480 and off 1200 give mode 2; swapped, the test fails and out 1 gives mode 3. Equal times
  // never get this far.
  link(orderTest.out(0), exit(kModeOnOff));
  link(orderTest.out(1), exit(kModeOffOn));
  link(pulseLengthTest.out(0), pulseBoxTest.in(0));
  link(pulseBoxTest.out(0), exit(kModePulse));

  link(sameTimeTest.din(0), param(0));
  link(sameTimeTest.din(1), param(1));
  link(sameTimeBoxTest.din(0), param(2));
  link(differentTimeTest.din(0), param(0));
  link(differentTimeTest.din(1), param(1));
  link(differentTimeBoxTest.din(0), param(2));
  link(orderTest.din(0), param(0));
  link(orderTest.din(1), param(1));
  link(pulseLengthTest.din(0), param(3));
  link(pulseBoxTest.din(0), param(2));
}

void PictureSelector::build() {
  auto& firstHub = make<THIHub>(net(), 1, kOutputs + 1);
  auto& secondHub = make<THIHub>(net(), 1, kOutputs);
  std::array<THICompare*, kOutputs> tests{};
  std::array<THIChanelToIndex*, kOutputs> states{};
  for (size_t k = 0; k < kOutputs; ++k)
    tests[k] = &make<THICompare>(net(), THICompare::Op::Equal, int32_t(k));
  for (size_t k = 0; k < kOutputs; ++k) states[k] = &make<THIChanelToIndex>(net(), 2);

  link(entry(0), firstHub.in(0));
  for (size_t k = 0; k < kOutputs; ++k) link(firstHub.out(k), states[k]->in(0));  // hide
  // Comes after all ten hides, so no hide can undo the show. Index 4 gives ten zeros, then a 1 on
  // exit 4.
  link(firstHub.out(kOutputs), secondHub.in(0));
  for (size_t k = 0; k < kOutputs; ++k) {
    link(secondHub.out(k), tests[k]->in(0));
    // The input number is the value sent: in 0 sends 0, in 1 sends 1.
    link(tests[k]->out(0), states[k]->in(1));  // show
    link(states[k]->out(0), exit(k));
    link(tests[k]->din(0), param(0));
  }
}

}  // namespace tc
