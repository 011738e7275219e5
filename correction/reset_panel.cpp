/*
 * Builds the boxes for the reset time and wires the network that turns them into digits. A box
 * change first passes a limit test; once within range it starts one chain that computes hours * 60
 * + minutes, converts the sum to four hexadecimal digits, keeps them, joins the separator on and
 * fires out 0.
 */
#include "correction/reset_panel.h"

#include "eeprom/layout.h"

namespace tc {

namespace {
const FontSpec kFrameFont{"MS Sans Serif", 8, false, 1};
const FontSpec kTextFont{"Arial", 9, false, 204};
const FontSpec kColonFont{"Arial", 12, true, 204};
}  // namespace

void TClassChildGroupBox_3EE0400::build() {
  using Syntax = THIEditNumber::Syntax;
  frame_ = &make<THIGroupBox>(net(), parent_, Rect{335, 310, 265, 35}, "", kFrameFont);
  frame_->setName("ResetFrame");
  titleLabel_ = &make<THILabel>(net(), frame_, Rect{10, 12, 109, 19}, "Время при сбросе", kTextFont,
                                Align::Left, true);
  hoursBox_ =
      &make<THIEditNumber>(net(), frame_, Rect{130, 9, 50, 21}, kTextFont, 3, Syntax::Digits);
  hoursBox_->setName("ResetHoursBox");
  colonLabel_ =
      &make<THILabel>(net(), frame_, Rect{185, 9, 10, 23}, ":", kColonFont, Align::Center, true);
  minutesBox_ =
      &make<THIEditNumber>(net(), frame_, Rect{200, 9, 50, 21}, kTextFont, 3, Syntax::Digits);
  minutesBox_->setName("ResetMinutesBox");
  auto& hoursTest = make<THICompare>(net(), THICompare::Op::Greater, int32_t(23));
  auto& hoursLimit = make<THIDoData>(net(), int32_t(23));
  auto& minutesTest = make<THICompare>(net(), THICompare::Op::Greater, int32_t(59));
  auto& minutesLimit = make<THIDoData>(net(), int32_t(59));
  auto& trigger = make<THIHub>(net(), 3, 1);
  auto& hoursProduct = make<THIMath>(net(), THIMath::Op::Mul, 0, 60.0, THIMath::Result::Integer);
  auto& minutesSum = make<THIMath>(net(), THIMath::Op::Add, 0, 0, THIMath::Result::Integer);
  auto& hex = make<THIConvertor>(net(), THIConvertor::Mode::IntToHex, 4);
  auto& time = make<THIMemory>(net());
  auto& separator = make<THIStrCat>(net(), "", eeprom::kS3);

  // Writing a limit back into a box is itself a change: it comes round the test again, now
  // within range, and computes once with the limited value.
  link(hoursBox_->out(0), hoursTest.in(0));
  link(hoursTest.din(0), hoursBox_->dout(0));
  // Out 0 is taken when the value is above 23 and out 1 otherwise: 25 is replaced by 23, and this
  // test reaches the trigger only through out 1.
  link(hoursTest.out(0), hoursLimit.in(0));
  link(hoursLimit.out(0), hoursBox_->in(0));
  link(hoursTest.out(1), trigger.in(0));

  link(minutesBox_->out(0), minutesTest.in(0));
  link(minutesTest.din(0), minutesBox_->dout(0));
  link(minutesTest.out(0), minutesLimit.in(0));
  link(minutesLimit.out(0), minutesBox_->in(0));
  link(minutesTest.out(1), trigger.in(1));

  // A run on in 0 goes straight to the trigger, past both tests, and uses the boxes as they stand.
  link(entry(0), trigger.in(2));
  link(trigger.out(0), hoursProduct.in(0));
  link(hoursProduct.din(0), hoursBox_->dout(0));
  link(hoursProduct.out(0), minutesSum.in(0));
  link(minutesSum.din(0), hoursProduct.dout(0));
  // 8:30 gives 480 + 30 = 510, 01FE in hexadecimal; the latest time, 23:59, gives 1439, 059F.
  link(minutesSum.din(1), minutesBox_->dout(0));
  link(minutesSum.out(0), hex.in(0));
  link(hex.din(0), minutesSum.dout(0));
  link(hex.out(0), time.in(0));
  link(time.out(0), separator.in(0));
  link(separator.din(0), time.dout(0));
  link(separator.out(0), exit(0));

  // The bare digits come from the memory, ahead of the separator, and both texts are up to date
  // when out 0 fires.
  link(result(0), separator.dout(0));
  link(result(1), time.dout(0));
}

}  // namespace tc
