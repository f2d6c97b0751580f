// The adaptive binary arithmetic decoder of ITU-T T.88 Annex E (the MQ decoder) and the
// integer decoders of Annex A built on it.
//
// The decoder reads from a byte range it borrows; past its end it reads 0xFF bytes, as
// E.3.4 prescribes, so damaged data decodes to something but never reads out of range.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vandrel::codecs {

// One adaptive context table: a probability state index and the sense of the more
// probable symbol per context.
class JBIG2ArithContexts {
 public:
  JBIG2ArithContexts() = default;
  explicit JBIG2ArithContexts(size_t count) : FState(count, 0) {}
  void Reset(size_t count) { FState.assign(count, 0); }
  size_t Size() const { return FState.size(); }
  // Bits 0-6: index into the Qe table; bit 7: MPS.
  uint8_t& operator[](size_t cx) { return FState[cx]; }
  uint8_t* Data() { return FState.data(); }

 private:
  std::vector<uint8_t> FState;
};

class JBIG2ArithmeticDecoder {
 public:
  // `data` is borrowed and must outlive the decoder. INITDEC (E.3.5) is run here.
  explicit JBIG2ArithmeticDecoder(std::span<const uint8_t> data);

  // DECODE (E.3.2) with context `cx` of `contexts`; cx must be below contexts.Size().
  int Decode(JBIG2ArithContexts& contexts, uint32_t cx) { return Decode(contexts[cx]); }
  // DECODE with the state of one context, which it updates. Inline: the region
  // decoders call it once per pixel.
  int Decode(uint8_t& state);

  // Bytes consumed so far (the position of the next byte to read).
  size_t Position() const { return FPos; }

 private:
  uint8_t ByteAt(size_t i) const { return i < FData.size() ? FData[i] : 0xFF; }
  // BYTEIN (E.3.4): a 0xFF followed by a byte above 0x8F is a marker; it is not consumed
  // and 1 bits are fed from then on.
  void ByteIn() {
    const uint8_t b = ByteAt(FPos);
    if (b == 0xFF) {
      if (ByteAt(FPos + 1) > 0x8F) {
        FC += 0xFF00;
        FCT = 8;
      } else {
        ++FPos;
        FC += static_cast<uint32_t>(ByteAt(FPos)) << 9;
        FCT = 7;
      }
    } else {
      ++FPos;
      FC += static_cast<uint32_t>(ByteAt(FPos)) << 8;
      FCT = 8;
    }
  }

  std::span<const uint8_t> FData;
  size_t FPos = 0;
  uint32_t FC = 0;
  uint32_t FA = 0;
  int FCT = 0;
};

// Table E.1 by context state (index | MPS << 7): Qe, and the states after a more and
// after a less probable symbol, the latter with the sense of the MPS switched where the
// table says so.
struct JBIG2ArithState {
  uint16_t Qe;
  uint8_t NextMps;
  uint8_t NextLps;
};
extern const std::array<JBIG2ArithState, 256> kJBIG2ArithStates;

inline int JBIG2ArithmeticDecoder::Decode(uint8_t& state) {
  const JBIG2ArithState& e = kJBIG2ArithStates[state];
  const uint32_t qe = e.Qe;
  const int mps = state >> 7;
  FA -= qe;
  bool decodedMps;
  // The less probable symbol's interval [0, Qe) lies below the more probable one's.
  if ((FC >> 16) < qe) {
    // LPS_EXCHANGE
    decodedMps = FA < qe;
    FA = qe;
  } else {
    FC -= qe << 16;
    if (FA & 0x8000) {
      return mps;
    }
    // MPS_EXCHANGE
    decodedMps = FA >= qe;
  }
  state = decodedMps ? e.NextMps : e.NextLps;
  // RENORMD: FA is below 0x8000 and at least 1; it is doubled until bit 15 is set, with
  // a byte read in whenever CT has run out.
  int shifts = std::countl_zero(FA) - 16;
  while (shifts > FCT) {
    FA <<= FCT;
    FC <<= FCT;
    shifts -= FCT;
    ByteIn();
  }
  FA <<= shifts;
  FC <<= shifts;
  FCT -= shifts;
  return decodedMps ? mps : 1 - mps;
}

// The integer decoders IAx of A.2: each owns its 512 contexts.
class JBIG2IntegerDecoder {
 public:
  JBIG2IntegerDecoder() : FContexts(512) {}
  // The decoded value, or nothing for OOB.
  std::optional<int32_t> Decode(JBIG2ArithmeticDecoder& decoder);
  void Reset() { FContexts.Reset(512); }

 private:
  JBIG2ArithContexts FContexts;
};

// The symbol ID decoder IAID of A.3 for codes of `codeLength` bits.
class JBIG2IdDecoder {
 public:
  explicit JBIG2IdDecoder(int codeLength = 0)
      : FCodeLength(codeLength), FContexts(size_t{1} << codeLength) {}
  uint32_t Decode(JBIG2ArithmeticDecoder& decoder);

 private:
  int FCodeLength;
  JBIG2ArithContexts FContexts;
};

}  // namespace vandrel::codecs
