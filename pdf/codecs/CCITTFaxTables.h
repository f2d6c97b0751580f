// Code tables of ITU-T T.4 (terminating, make-up and extended make-up codes of both
// colours, two-dimensional mode codes), expanded into direct lookup tables.
#pragma once

#include <cstdint>

namespace vandrel::codecs {

struct CCITTCodeEntry {
  uint8_t Length = 0;  // bits of the code; 0 for no code
  int16_t Value = 0;   // run length, or the mode for mode codes
};

enum CCITTMode : int16_t {
  kModePass,
  kModeHorizontal,
  kModeV0,
  kModeVR1,
  kModeVR2,
  kModeVR3,
  kModeVL1,
  kModeVL2,
  kModeVL3,
};

inline constexpr int kCCITTWhiteBits = 12;
inline constexpr int kCCITTBlackBits = 13;
inline constexpr int kCCITTModeBits = 7;

// Tables indexed by the next 12 (white), 13 (black) or 7 (mode) bits.
const CCITTCodeEntry* CCITTWhiteTable();
const CCITTCodeEntry* CCITTBlackTable();
const CCITTCodeEntry* CCITTModeTable();

}  // namespace vandrel::codecs
