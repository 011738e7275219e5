/*
 * Wires a network that cuts the image text into six pieces of 16 characters, turns each into a
 * data record, and sends the records through one shared checksum element. The instruction line
 * goes before them and the end record after them, both by the checksum element's pass-through
 * input. Control runs as a single chain, each record starting the next once its own line has been
 * handed out. A shared cell holds the current line number, which must be stored before the line
 * itself is sent on.
 */
#include "hex/hex_block.h"

#include <array>

#include "hex/record_builder.h"
#include "hex/record_checksum.h"

namespace tc {

void TClassMultiElement_3EE1F80::build() {
  // Index k of these arrays is record k + 1.
  std::array<THIHub*, 6> recordHubs{};
  // Slot 0 is the instruction line, 1 to 6 are the data records and 7 is the end record, so record
  // index r uses slot r + 1.
  std::array<THIDoData*, 8> indexEmitters{};  // by line number
  std::array<TDataRecordBuilder*, 6> builders{};
  std::array<THICopy*, 6> pieceCutters{};
  std::array<THIMemory*, 6> pieceCells{};
  // Makes the cutter and cell for piece r. Positions count from 1: piece 0 starts at 1, piece 1 at
  // 17 and piece 5 at 81, which together cover the 96 hex digits of 48 bytes.
  auto piece = [&](size_t r) {
    pieceCutters[r] = &make<THICopy>(net(), THICopy::From::Left, int32_t(16 * r + 1), 16);
    pieceCells[r] = &make<THIMemory>(net());
  };

  auto& startHub = make<THIHub>(net(), 1, 2);
  recordHubs[0] = &make<THIHub>(net(), 1, 3);
  recordHubs[1] = &make<THIHub>(net(), 1, 3);
  auto& recordLineMerge = make<THIHub>(net(), 6, 1);
  auto& recordLineCell = make<THIMemory>(net());
  indexEmitters[1] = &make<THIDoData>(net(), int32_t(1));
  indexEmitters[2] = &make<THIDoData>(net(), int32_t(2));
  auto& indexCell = make<THIMemory>(net());
  auto& indexEmitter = make<THIDoData>(net());
  auto& indexMerge = make<THIHub>(net(), 8, 1);
  auto& checksum = make<TClassMultiElement_3EE23A0>(net());
  recordHubs[2] = &make<THIHub>(net(), 1, 3);
  indexEmitters[3] = &make<THIDoData>(net(), int32_t(3));
  indexEmitters[0] = &make<THIDoData>(net(), int32_t(0));
  auto& blockHub = make<THIHub>(net(), 1, 3);
  auto& firstLineEmitter = make<THIDoData>(net());
  auto& firstLineCell = make<THIMemory>(net(), kHexFirstLine);
  builders[0] = &make<TClassMultiElement_409F330>(net());
  auto& endEmitter = make<THIDoData>(net());
  auto& endCell = make<THIMemory>(net(), kHexEndRecord);
  auto& endHub = make<THIHub>(net(), 1, 2);
  indexEmitters[7] = &make<THIDoData>(net(), int32_t(7));
  auto& passMerge = make<THIHub>(net(), 2, 1);
  piece(0);
  builders[1] = &make<TClassMultiElement_409F540>(net());
  piece(1);
  builders[2] = &make<TClassMultiElement_409F5F0>(net());
  piece(2);
  recordHubs[3] = &make<THIHub>(net(), 1, 3);
  indexEmitters[4] = &make<THIDoData>(net(), int32_t(4));
  builders[3] = &make<TClassMultiElement_409F750>(net());
  piece(3);
  recordHubs[4] = &make<THIHub>(net(), 1, 3);
  indexEmitters[5] = &make<THIDoData>(net(), int32_t(5));
  builders[4] = &make<TClassMultiElement_409F8B0>(net());
  piece(4);
  recordHubs[5] = &make<THIHub>(net(), 1, 3);
  indexEmitters[6] = &make<THIDoData>(net(), int32_t(6));
  builders[5] = &make<TClassMultiElement_409FA10>(net());
  piece(5);

  // The order of the hub outputs is the order of the pass: listeners on out 0 hear of the new
  // block before any line is made, then come number 0, the instruction line and the first piece.
  link(entry(0), startHub.in(0));
  link(startHub.out(0), exit(0));
  link(startHub.out(1), blockHub.in(0));
  link(blockHub.out(0), indexEmitters[0]->in(0));
  link(blockHub.out(1), firstLineEmitter.in(0));
  link(blockHub.out(2), pieceCutters[0]->in(0));

  // Eight sources share one cell, so it holds just the latest number. The index emitter reads it
  // when a line is finished.
  for (size_t k = 0; k < 8; ++k) link(indexEmitters[k]->out(0), indexMerge.in(k));
  link(indexMerge.out(0), indexCell.in(0));

  link(firstLineEmitter.din(0), firstLineCell.dout(0));
  link(firstLineEmitter.out(0), passMerge.in(1));
  link(endHub.out(0), indexEmitters[7]->in(0));
  link(endHub.out(1), passMerge.in(0));
  // These two lines bypass the summing: the instruction line is not a record, and the end record
  // already contains its checksum FF.
  link(passMerge.out(0), checksum.in(1));

  for (size_t r = 0; r < 6; ++r) {
    // Each cutter reads the whole image text at its own offset, not what an earlier cutter left
    // over.
    link(pieceCutters[r]->din(0), param(0));
    link(pieceCutters[r]->out(0), pieceCells[r]->in(0));
    link(pieceCells[r]->out(0), builders[r]->in(0));
    link(builders[r]->din(0), pieceCells[r]->dout(0));
    link(builders[r]->out(0), recordHubs[r]->in(0));
    // The number has to go out before the record text: sending the text runs the checksum and the
    // index emitter at once, and a late number would label this line with the previous one.
    link(recordHubs[r]->out(0), indexEmitters[r + 1]->in(0));
    link(recordHubs[r]->out(1), recordLineMerge.in(r));
    // This link is the only way on to the next piece, and after the sixth to the end record. A
    // piece that yields nothing therefore stops the rest of the pass.
    if (r + 1 < 6)
      link(recordHubs[r]->out(2), pieceCutters[r + 1]->in(0));
    else
      link(recordHubs[r]->out(2), endEmitter.in(0));
  }
  link(endEmitter.din(0), endCell.dout(0));
  link(endEmitter.out(0), endHub.in(0));

  link(recordLineMerge.out(0), recordLineCell.in(0));
  link(recordLineCell.out(0), checksum.in(0));
  link(checksum.din(0), recordLineCell.dout(0));
  link(checksum.out(0), indexEmitter.in(0));
  // The finished line only triggers this emitter; what leaves on out 1 is the stored number, while
  // the line waits on the checksum element's dout 0.
  link(indexEmitter.din(0), indexCell.dout(0));
  link(indexEmitter.out(0), exit(1));
  link(result(0), checksum.dout(0));

  // Inner schemas in the order they were created.
  checksum.build();
  for (TDataRecordBuilder* builder : builders) builder->build();
}

}  // namespace tc
