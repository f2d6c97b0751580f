/*
 * Decodes integers and symbol IDs bit by bit from an adaptive arithmetic-coded stream. The
 * constructor primes the code register, then the integer and ID decoders draw bits from the one
 * decoder passed to them, each choosing a context from the bits it has already read. Contexts
 * persist between calls, so values must be decoded in stream order.
 */
#include "JBIG2ArithmeticDecoder.h"

#include <algorithm>
#include <array>

namespace vandrel::codecs {

namespace {

// Table E.1: Qe value, next index after an MPS, after an LPS, and whether an LPS
// switches the sense of the MPS.
struct QeEntry {
  uint16_t Qe;
  uint8_t NMPS;
  uint8_t NLPS;
  uint8_t SWITCH;
};

constexpr std::array<QeEntry, 47> kQe = {{
    {0x5601, 1, 1, 1},   {0x3401, 2, 6, 0},   {0x1801, 3, 9, 0},   {0x0AC1, 4, 12, 0},
    {0x0521, 5, 29, 0},  {0x0221, 38, 33, 0}, {0x5601, 7, 6, 1},   {0x5401, 8, 14, 0},
    {0x4801, 9, 14, 0},  {0x3801, 10, 14, 0}, {0x3001, 11, 17, 0}, {0x2401, 12, 18, 0},
    {0x1C01, 13, 20, 0}, {0x1601, 29, 21, 0}, {0x5601, 15, 14, 1}, {0x5401, 16, 14, 0},
    {0x5101, 17, 15, 0}, {0x4801, 18, 16, 0}, {0x3801, 19, 17, 0}, {0x3401, 20, 18, 0},
    {0x3001, 21, 19, 0}, {0x2801, 22, 19, 0}, {0x2401, 23, 20, 0}, {0x2201, 24, 21, 0},
    {0x1C01, 25, 22, 0}, {0x1801, 26, 23, 0}, {0x1601, 27, 24, 0}, {0x1401, 28, 25, 0},
    {0x1201, 29, 26, 0}, {0x1101, 30, 27, 0}, {0x0AC1, 31, 28, 0}, {0x09C1, 32, 29, 0},
    {0x08A1, 33, 30, 0}, {0x0521, 34, 31, 0}, {0x0441, 35, 32, 0}, {0x02A1, 36, 33, 0},
    {0x0221, 37, 34, 0}, {0x0141, 38, 35, 0}, {0x0111, 39, 36, 0}, {0x0085, 40, 37, 0},
    {0x0049, 41, 38, 0}, {0x0025, 42, 39, 0}, {0x0015, 43, 40, 0}, {0x0009, 44, 41, 0},
    {0x0005, 45, 42, 0}, {0x0001, 45, 43, 0}, {0x5601, 46, 46, 0},
}};

constexpr std::array<JBIG2ArithState, 256> arithStates() {
  std::array<JBIG2ArithState, 256> states{};
  for (int s = 0; s < 256; ++s) {
    // Indexes beyond the table never occur; they behave as the last entry.
    const QeEntry& e = kQe[std::min<size_t>(s & 0x7F, kQe.size() - 1)];
    const int mps = s >> 7;
    // State 0x80 (index 0, MPS 1) becomes 0x81 after an MPS, but 0x01 after an LPS, because entry
    // 0 switches the sense.
    states[static_cast<size_t>(s)] = {e.Qe, static_cast<uint8_t>(e.NMPS | (mps << 7)),
                                      static_cast<uint8_t>(e.NLPS | ((mps ^ e.SWITCH) << 7))};
  }
  return states;
}

}  // namespace

constexpr std::array<JBIG2ArithState, 256> kJBIG2ArithStates = arithStates();

JBIG2ArithmeticDecoder::JBIG2ArithmeticDecoder(std::span<const uint8_t> data) : FData(data) {
  // INITDEC
  FC = static_cast<uint32_t>(ByteAt(0)) << 16;
  ByteIn();
  // Seven of the bits just loaded are used up here, so FCT drops from 8 or 7 to 1 or 0.
  FC <<= 7;
  FCT -= 7;
  FA = 0x8000;
}

std::optional<int32_t> JBIG2IntegerDecoder::Decode(JBIG2ArithmeticDecoder& decoder) {
  uint32_t prev = 1;
  auto bit = [&]() {
    const int d = decoder.Decode(FContexts, prev);
    // The leading 1 keeps prefixes of different lengths apart. From nine bits on, bit 8 stays set
    // above the last eight decoded bits, so the index never reaches 512.
    prev = prev < 256 ? ((prev << 1) | static_cast<uint32_t>(d))
                      : ((((prev << 1) | static_cast<uint32_t>(d)) & 511) | 256);
    return d;
  };
  auto bits = [&](int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      v = (v << 1) | static_cast<uint32_t>(bit());
    }
    return v;
  };
  const int s = bit();
  uint64_t v;
  // Each further 1 bit selects a wider range that starts where the previous one ended: 0-3, 4-19,
  // 20-83 and so on. Sign 1, prefix 10 and bits 0011 give 3 + 4, hence -7.
  if (!bit()) {
    v = bits(2);
  } else if (!bit()) {
    v = bits(4) + 4;
  } else if (!bit()) {
    v = bits(6) + 20;
  } else if (!bit()) {
    v = bits(8) + 84;
  } else if (!bit()) {
    v = bits(12) + 340;
  } else {
    // Widened first, as adding 4436 to a 32-bit value could wrap.
    v = static_cast<uint64_t>(bits(32)) + 4436;
  }
  // Negative zero is the out-of-band code.
  if (s && v == 0) {
    return std::nullopt;
  }
  // Values beyond the 32-bit range cannot be meant; they count as out of band.
  if (v > INT32_MAX) {
    return std::nullopt;
  }
  return s ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
}

uint32_t JBIG2IdDecoder::Decode(JBIG2ArithmeticDecoder& decoder) {
  uint32_t prev = 1;
  for (int i = 0; i < FCodeLength; ++i) {
    prev = (prev << 1) | static_cast<uint32_t>(decoder.Decode(FContexts, prev));
  }
  // Removes the leading 1: three bits 101 leave prev at 13, and 13 - 8 = 5. A zero code length
  // reads nothing and returns 0.
  return prev - (uint32_t{1} << FCodeLength);
}

}  // namespace vandrel::codecs
