/*
 * Completes a data record by adding up its bytes in a chain of twenty readers, then appending the
 * low byte of the negated sum as two hex digits. Each reader hands the line, the next position and
 * the running sum to its successor, so the readers share no state beyond these links. A second
 * input skips the sum and stores its text as the finished line. Both ways end in the same cell,
 * which is written before the output fires.
 */
#include "hex/record_checksum.h"

#include <array>

namespace tc {

// One link of the chain: reads the two digits at the position on din 1, adds their value to the
// sum on din 2, and offers the unchanged line, the position plus 2 and the new sum on its three
// results.
void TByteReader::build() {
  auto& pairCutter = make<THICopy>(net(), THICopy::From::Left, 2, 2);
  auto& pairValue = make<THIConvertor>(net(), THIConvertor::Mode::HexToInt);
  auto& pairCell = make<THIMemory>(net());
  auto& positionAdder = make<THIMath>(net(), THIMath::Op::Add, 0, 2.0, THIMath::Result::Integer);
  // The byte has to be kept, because the event that reaches the sum adder comes from the position
  // adder and carries the new position instead.
  auto& byteCell = make<THIMemory>(net());
  auto& sumAdder = make<THIMath>(net(), THIMath::Op::Add, 0, 0, THIMath::Result::Integer);

  link(entry(0), pairCutter.in(0));
  link(pairCutter.out(0), pairCell.in(0));
  link(pairCell.out(0), pairValue.in(0));
  link(pairValue.out(0), byteCell.in(0));
  link(byteCell.out(0), positionAdder.in(0));
  link(positionAdder.out(0), sumAdder.in(0));
  // Fires last, when position and sum are both up to date, because the next reader pulls them as
  // soon as it starts.
  link(sumAdder.out(0), exit(0));

  link(pairCutter.din(0), param(0));
  link(pairCutter.din(1), param(1));
  link(pairValue.din(0), pairCell.dout(0));
  link(positionAdder.din(0), param(1));
  link(sumAdder.din(0), param(2));
  link(sumAdder.din(1), byteCell.dout(0));

  link(result(0), param(0));
  link(result(1), positionAdder.dout(0));
  link(result(2), sumAdder.dout(0));
}

void TClassMultiElement_3EE23A0::build() {
  std::array<TByteReader*, 20> readers{};
  readers[0] = &make<TClassMultiElement_3EE2450>(net());
  // Positions count from 1 and character 1 is the colon, so the first byte starts at 2. The
  // twentieth reader starts at 40 and ends at 41, the last character of a record with 16 data
  // bytes and no checksum.
  auto& startPosition = make<THIMemory>(net(), int32_t(2));
  readers[1] = &make<TClassMultiElement_3EE2500>(net());
  readers[2] = &make<TClassMultiElement_409E4C0>(net());
  readers[3] = &make<TClassMultiElement_409E570>(net());
  readers[4] = &make<TClassMultiElement_409E620>(net());
  readers[5] = &make<TClassMultiElement_409E6D0>(net());
  readers[6] = &make<TClassMultiElement_409E780>(net());
  readers[7] = &make<TClassMultiElement_409E830>(net());
  readers[8] = &make<TClassMultiElement_409E8E0>(net());
  readers[9] = &make<TClassMultiElement_409E990>(net());
  readers[10] = &make<TClassMultiElement_409EA40>(net());
  readers[11] = &make<TClassMultiElement_409EAF0>(net());
  readers[12] = &make<TClassMultiElement_409EBA0>(net());
  readers[13] = &make<TClassMultiElement_409EC50>(net());
  readers[14] = &make<TClassMultiElement_409ED00>(net());
  readers[15] = &make<TClassMultiElement_409EDB0>(net());
  readers[16] = &make<TClassMultiElement_409EE60>(net());
  readers[17] = &make<TClassMultiElement_409EF10>(net());
  readers[18] = &make<TClassMultiElement_409EFC0>(net());
  readers[19] = &make<TClassMultiElement_409F070>(net());
  auto& startSum = make<THIMemory>(net(), int32_t(0));
  auto& negation = make<THIMath>(net(), THIMath::Op::Sub, 0, 0, THIMath::Result::Integer);
  auto& zero = make<THIMemory>(net());  // never written: reads as nothing, which counts as 0
  auto& negationEmitter = make<THIDoData>(net());
  auto& formatter = make<THIConvertor>(net(), THIConvertor::Mode::IntToHex, 2);
  auto& checksumCell = make<THIMemory>(net());
  auto& lineJoiner = make<THIStrCat>(net());
  // Keeps the low byte of the negated sum. For head ":10420000" and eight words "FF00" the sum is
  // 0x10 + 0x42 + 8 x 0xFF = 0x84A; its negation ends in B6, and 0x4A + 0xB6 = 0x100, so the
  // record's bytes add up to 0 modulo 256.
  auto& lastTwo = make<THICopy>(net(), THICopy::From::Right, 1, 2);
  auto& lineEmitter = make<THIDoData>(net());
  auto& lineCell = make<THIMemory>(net());
  auto& mergeHub = make<THIHub>(net(), 2, 1);

  link(entry(0), readers[0]->in(0));
  // The events follow the same chain as the data links below, so a reader runs only after its
  // predecessor has results to pull.
  for (size_t k = 0; k + 1 < readers.size(); ++k) link(readers[k]->out(0), readers[k + 1]->in(0));
  link(readers[19]->out(0), negation.in(0));

  link(readers[0]->din(0), param(0));
  link(readers[0]->din(1), startPosition.dout(0));
  link(readers[0]->din(2), startSum.dout(0));
  for (size_t k = 0; k + 1 < readers.size(); ++k)
    for (size_t d = 0; d < 3; ++d) link(readers[k + 1]->din(d), readers[k]->dout(d));

  link(negation.din(0), zero.dout(0));
  link(negation.din(1), readers[19]->dout(2));
  link(negationEmitter.din(0), negation.dout(0));
  link(lineJoiner.din(0), param(0));
  link(lineJoiner.din(1), checksumCell.dout(0));
  link(lineEmitter.din(0), lineJoiner.dout(0));

  link(negation.out(0), negationEmitter.in(0));
  link(negationEmitter.out(0), formatter.in(0));
  link(formatter.out(0), lastTwo.in(0));
  link(lastTwo.out(0), checksumCell.in(0));
  // The joiner runs only once the checksum is stored, since it pulls both the original line and
  // the two digits at that moment.
  link(checksumCell.out(0), lineJoiner.in(0));
  link(lineJoiner.out(0), lineEmitter.in(0));
  link(lineEmitter.out(0), mergeHub.in(1));
  // Text arriving on in 1 is stored as it stands, without passing a reader.
  link(entry(1), mergeHub.in(0));
  link(mergeHub.out(0), lineCell.in(0));
  // The exit comes after the store, so whoever handles the event finds the new line on dout 0.
  link(lineCell.out(0), exit(0));
  link(result(0), lineCell.dout(0));

  for (TByteReader* reader : readers) reader->build();
}

}  // namespace tc
