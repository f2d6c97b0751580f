#include "TvdLZWStream.h"

#include <algorithm>
#include <cstring>

#include "TvdStreamPredictor.h"

namespace vandrel::pdf {

namespace {

class TvdLZWDecode final : public TvdDecode {
 public:
  TvdLZWDecode(TvdStream* ASource, int64_t AEarlyChange)
      : TvdDecode(ASource), FEarly(AEarlyChange) {}

  void Reset() override {
    FSource->Reset();
    FBitBuf = 0;
    FBitCnt = 0;
    FEnd = false;
    Clear();
    FPrevCode = -1;
  }

  size_t Decode(uint8_t* Out, size_t Count) override {
    size_t done = 0;
    while (done < Count) {
      if (FSeqPos < FSeqLen) {
        size_t n = std::min(Count - done, FSeqLen - FSeqPos);
        std::memcpy(Out + done, FSeq + FSeqPos, n);
        FSeqPos += n;
        done += n;
        continue;
      }
      if (FEnd || !NextCode()) {
        FEnd = true;
        break;
      }
    }
    return done;
  }

 private:
  struct Entry {
    uint16_t Length;
    uint16_t Head;
    uint8_t Tail;
  };

  void Clear() {
    FNextCode = 258;
    FCodeLen = 9;
    FSeqLen = FSeqPos = 0;
    FFirst = true;
  }

  int ReadCode() {
    while (FBitCnt < FCodeLen) {
      int c = FSource->GetChar();
      if (c < 0) {
        return -1;
      }
      FBitBuf = (FBitBuf << 8) | static_cast<uint32_t>(c);
      FBitCnt += 8;
    }
    FBitCnt -= FCodeLen;
    return static_cast<int>((FBitBuf >> FBitCnt) & ((1u << FCodeLen) - 1));
  }

  // Decodes the next code into FSeq; false at the end of the data.
  bool NextCode() {
    int code;
    for (;;) {
      code = ReadCode();
      if (code < 0 || code == 257) {
        return false;
      }
      if (code != 256) {
        break;
      }
      Clear();
    }
    size_t prevLen = FSeqLen;
    if (code < 256) {
      FSeq[0] = static_cast<uint8_t>(code);
      FSeqLen = 1;
    } else if (code < FNextCode) {
      size_t len = FTable[code].Length;
      int c = code;
      for (size_t i = len; i-- > 1;) {
        FSeq[i] = FTable[c].Tail;
        c = FTable[c].Head;
      }
      FSeq[0] = static_cast<uint8_t>(c);
      FSeqLen = len;
    } else if (code == FNextCode && !FFirst && prevLen > 0) {
      // The previous sequence plus its own first byte; FSeq still holds it.
      FSeq[prevLen] = FSeq[0];
      FSeqLen = prevLen + 1;
    } else {
      return false;
    }
    FSeqPos = 0;
    if (!FFirst && FNextCode < 4096) {
      // With a full table the code width stays at 12 bits and nothing is added.
      FTable[FNextCode] = {static_cast<uint16_t>(prevLen + 1), static_cast<uint16_t>(FPrevCode),
                           FSeq[0]};
      ++FNextCode;
    }
    int64_t next = FNextCode + FEarly;
    FCodeLen = next >= 2048 ? 12 : next >= 1024 ? 11 : next >= 512 ? 10 : 9;
    FFirst = false;
    FPrevCode = code;
    return true;
  }

  int64_t FEarly;
  uint32_t FBitBuf = 0;
  int FBitCnt = 0;
  bool FEnd = false;
  int FNextCode = 258;
  int FCodeLen = 9;
  bool FFirst = true;
  int FPrevCode = -1;
  Entry FTable[4096] = {};
  uint8_t FSeq[4097] = {};
  size_t FSeqLen = 0;
  size_t FSeqPos = 0;
};

}  // namespace

TvdLZWStream::TvdLZWStream(std::unique_ptr<TvdStream> AStream, int64_t APredictor,
                           int64_t AColumns, int64_t AColor, int64_t ABits, int64_t AEarlyChange)
    : TvdFilterStream(std::move(AStream), TvdStreamType::stLZW) {
  SetDecoder(MakePredicted(std::make_unique<TvdLZWDecode>(FStream, AEarlyChange), APredictor,
                           AColumns, AColor, ABits));
}

}  // namespace vandrel::pdf
