// The two text forms of the timer's 48 EEPROM bytes.
//
// Bytes, most significant first where a value takes two:
//   0..31   interval k (1..8) at 4(k-1): on-time, off-time, 16-bit minutes since midnight
//   32..39  pulse length of interval k, seconds
//   40      pulse flags, bit k-1 for interval k
//   41, 42  time at reset, minutes since midnight
//   43, 44  clock correction word, 32768 - steps
//   45..47  filler FF
//
// The code text shows them with separators; the image text is the bare digits plus the filler.
#pragma once

#include <cstddef>

namespace tc::eeprom {

inline constexpr const char* kS2 = "  ";   // between the values of one group
inline constexpr const char* kS3 = " | ";  // after each group
inline constexpr const char* kFiller = "FFFFFF";

inline constexpr size_t kBytes = 48;
inline constexpr size_t kCodeTextLength = 153;
inline constexpr size_t kImageTextLength = 2 * kBytes;

}  // namespace tc::eeprom
