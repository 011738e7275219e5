/*
 * Builds the correction panel's controls and wires the network behind them. A change in the box or
 * a run on in 0 starts one chain, which negates N, shows N times the seconds per step, adds 32768
 * to -N and keeps the sum as four hexadecimal digits for dout 0.
 */
#include "correction/correction_panel.h"

#include "firmware/settings.h"

namespace tc {

namespace {
const FontSpec kFrameFont{"MS Sans Serif", 8, false, 1};
const FontSpec kTextFont{"Arial", 9, false, 204};
}  // namespace

// The accessors dereference pointers that stay null until this has run.
void TClassChildGroupBox_3EE0560::build() {
  using Op = THIMath::Op;
  using Result = THIMath::Result;
  frame_ = &make<THIGroupBox>(net(), parent_, Rect{610, 310, 350, 35}, "", kFrameFont);
  frame_->setName("CorrectionFrame");
  titleLabel_ = &make<THILabel>(net(), frame_, Rect{15, 12, 95, 19}, "Коррекция хода", kTextFont,
                                Align::Left, true);
  entryBox_ = &make<THIEditNumber>(net(), frame_, Rect{118, 10, 50, 21}, kTextFont, 3,
                                   THIEditNumber::Syntax::Integer);
  entryBox_->setName("CorrectionBox");
  secondsLabel_ =
      &make<THILabel>(net(), frame_, Rect{185, 12, 56, 19}, "0", kTextFont, Align::Right, false);
  secondsLabel_->setName("CorrectionSecondsLabel");
  unitLabel_ = &make<THILabel>(net(), frame_, Rect{250, 12, 83, 19}, "секунд в сутки", kTextFont,
                               Align::Left, true);
  auto& trigger = make<THIHub>(net(), 2, 1);
  auto& negated = make<THIMath>(net(), Op::Mul, 0, -1.0, Result::Integer);
  auto& seconds = make<THIMath>(net(), Op::Mul, 0, firmware::kSecondsPerStep, Result::Real);
  auto& results = make<THIHub>(net(), 1, 2);
  auto& offset = make<THIMath>(net(), Op::Add, 0, 32768.0, Result::Integer);
  auto& hex = make<THIConvertor>(net(), THIConvertor::Mode::IntToHex, 4);
  auto& correction = make<THIMemory>(net());

  // A half-typed number ("-", "$") has no value and counts as 0 here.
  link(entryBox_->out(0), trigger.in(0));
  link(entry(0), trigger.in(1));
  link(trigger.out(0), negated.in(0));
  link(negated.din(0), entryBox_->dout(0));
  link(negated.out(0), seconds.in(0));
  // Reads the box and not the negated value, so the label keeps the sign of N.
  link(seconds.din(0), entryBox_->dout(0));
  link(seconds.out(0), results.in(0));
  link(results.out(0), secondsLabel_->in(0));
  link(results.out(1), offset.in(0));
  // Pulls -N from negated, which has to have run earlier in the chain. N = 5 gives 32768 - 5 =
  // 32763, 7FFB in hexadecimal; N = -5 gives 32773, 8005.
  link(offset.din(0), negated.dout(0));
  link(offset.out(0), hex.in(0));
  link(hex.din(0), offset.dout(0));
  link(hex.out(0), correction.in(0));
  link(correction.out(0), exit(0));

  link(result(0), correction.dout(0));
}

}  // namespace tc
