// The adaptive binary arithmetic decoder of ITU-T T.88 Annex E (the MQ decoder) and the
// integer decoders of Annex A built on it.
//
// The decoder reads from a byte range it borrows; past its end it reads 0xFF bytes, as
// E.3.4 prescribes, so damaged data decodes to something but never reads out of range.
#pragma once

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

 private:
  std::vector<uint8_t> FState;
};

class JBIG2ArithmeticDecoder {
 public:
  // `data` is borrowed and must outlive the decoder. INITDEC (E.3.5) is run here.
  explicit JBIG2ArithmeticDecoder(std::span<const uint8_t> data);

  // DECODE (E.3.2) with context `cx` of `contexts`; cx must be below contexts.Size().
  int Decode(JBIG2ArithContexts& contexts, uint32_t cx);

  // Bytes consumed so far (the position of the next byte to read).
  size_t Position() const { return FPos; }

 private:
  uint8_t ByteAt(size_t i) const { return i < FData.size() ? FData[i] : 0xFF; }
  void ByteIn();

  std::span<const uint8_t> FData;
  size_t FPos = 0;
  uint32_t FC = 0;
  uint32_t FA = 0;
  int FCT = 0;
};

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
