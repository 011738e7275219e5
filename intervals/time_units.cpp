/*
 * Wires the range checks and text encoders behind the entries. A value above its limit leads to a
 * replacement number for the entry, and a value in range goes on; the encoders store their text
 * before they signal, so a listener reads the new one.
 */
#include "intervals/time_units.h"

#include "elements/kinds.h"

namespace tc {

void TimeOfDayUnit::build() {
  using Cmp = THICompare::Op;
  using Math = THIMath::Op;
  auto& hoursTest = make<THICompare>(net(), Cmp::GreaterEqual, int32_t(24));
  auto& hoursLimit = make<THIDoData>(net(), int32_t(23));
  auto& minutesTest = make<THICompare>(net(), Cmp::GreaterEqual, int32_t(60));
  auto& minutesLimit = make<THIDoData>(net(), int32_t(59));
  auto& clampJoin = make<THIEventJoin>(net(), 2);
  auto& hoursProduct = make<THIMath>(net(), Math::Mul, 0.0, 60.0, THIMath::Result::Integer);
  auto& minuteSum = make<THIMath>(net(), Math::Add, 0.0, 0.0, THIMath::Result::Integer);
  auto& hexWriter = make<THIConvertor>(net(), THIConvertor::Mode::IntToHex, 4);
  auto& textMemory = make<THIMemory>(net());

  link(entry(0), hoursTest.in(0));
  link(hoursTest.out(0), hoursLimit.in(0));
  // One limit per run: 25:70 gives only 23 for the hours, and the minutes are tested in a run with
  // hours below 24.
  link(hoursTest.out(1), minutesTest.in(0));
  link(hoursLimit.out(0), clampJoin.in(0));
  link(minutesTest.out(0), minutesLimit.in(0));
  link(minutesTest.out(1), hoursProduct.in(0));
  link(minutesLimit.out(0), clampJoin.in(1));
  link(clampJoin.out(0), exit(1));
  link(hoursProduct.out(0), minuteSum.in(0));
  link(minuteSum.out(0), hexWriter.in(0));
  link(hexWriter.out(0), textMemory.in(0));
  link(textMemory.out(0), exit(0));

  link(hoursTest.din(0), param(1));
  link(minutesTest.din(0), param(0));
  link(hoursProduct.din(0), param(1));
  link(minuteSum.din(0), param(0));
  // Reads the product, which must therefore be computed first. 17:04 gives 1020 + 4 = 1024, text
  // 0400.
  link(minuteSum.din(1), hoursProduct.dout(0));
  link(hexWriter.din(0), minuteSum.dout(0));
  // A run that ends in a limit leaves both results at their earlier values.
  link(result(0), minuteSum.dout(0));
  link(result(1), textMemory.dout(0));
}

void PulseLimitUnit::build() {
  auto& limitTest = make<THICompare>(net(), THICompare::Op::Greater, int32_t(255));
  auto& limitValue = make<THIDoData>(net(), int32_t(255));

  link(entry(0), limitTest.in(0));
  // 300 sends 255 to exit 1 and nothing to exit 0.
  link(limitTest.out(0), limitValue.in(0));
  link(limitTest.out(1), exit(0));
  link(limitValue.out(0), exit(1));
  link(limitTest.din(0), param(0));
}

void PulseTextUnit::build() {
  auto& hexWriter = make<THIConvertor>(net(), THIConvertor::Mode::IntToHex, 2);
  auto& textMemory = make<THIMemory>(net());

  link(entry(0), hexWriter.in(0));
  link(hexWriter.out(0), textMemory.in(0));
  link(textMemory.out(0), exit(0));
  link(hexWriter.din(0), param(0));
  link(result(0), textMemory.dout(0));
}

}  // namespace tc
