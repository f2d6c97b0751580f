#include "TvdRunLengthStream.h"

#include <algorithm>
#include <cstring>

namespace vandrel::pdf {

namespace {

class TvdRunLengthDecode final : public TvdDecode {
 public:
  using TvdDecode::TvdDecode;
  void Reset() override {
    FSource->Reset();
    FEnd = false;
    FLen = FPos = 0;
  }
  size_t Decode(uint8_t* Out, size_t Count) override {
    size_t done = 0;
    while (done < Count) {
      if (FPos < FLen) {
        size_t n = std::min(Count - done, FLen - FPos);
        std::memcpy(Out + done, FBuf + FPos, n);
        FPos += n;
        done += n;
        continue;
      }
      if (FEnd || !Refill()) {
        FEnd = true;
        break;
      }
    }
    return done;
  }

 private:
  // One run into the 128-byte buffer; a byte missing at the end of the data is 255.
  bool Refill() {
    int l = FSource->GetChar();
    if (l < 0 || l == 128) {
      return false;
    }
    FPos = 0;
    if (l < 128) {
      FLen = static_cast<size_t>(l) + 1;
      for (size_t i = 0; i < FLen; ++i) {
        int c = FSource->GetChar();
        FBuf[i] = static_cast<uint8_t>(c < 0 ? 255 : c);
      }
    } else {
      FLen = static_cast<size_t>(257 - l);
      int c = FSource->GetChar();
      std::memset(FBuf, c < 0 ? 255 : c, FLen);
    }
    return true;
  }
  bool FEnd = false;
  uint8_t FBuf[128] = {};
  size_t FLen = 0;
  size_t FPos = 0;
};

}  // namespace

TvdRunLengthStream::TvdRunLengthStream(std::unique_ptr<TvdStream> AStream)
    : TvdFilterStream(std::move(AStream), TvdStreamType::stRunLength) {
  SetDecoder(std::make_unique<TvdRunLengthDecode>(FStream));
}

}  // namespace vandrel::pdf
