#include "TvdASCIIHexStream.h"

#include <algorithm>

#include "TvdPDLexer.h"

namespace vandrel::pdf {

namespace {

// Any character that is not a hex digit counts as 0.
int HexDigit(int c) {
  return std::max(0, TvdPDLexer::HexValue(c));
}

class TvdASCIIHexDecode final : public TvdDecode {
 public:
  using TvdDecode::TvdDecode;
  void Reset() override {
    FSource->Reset();
    FEnd = false;
  }
  size_t Decode(uint8_t* Out, size_t Count) override {
    size_t done = 0;
    while (!FEnd && done < Count) {
      int hi = TvdPDLexer::NextNonWhite(*FSource);
      if (hi < 0 || hi == '>') {
        FEnd = true;
        break;
      }
      int lo = TvdPDLexer::NextNonWhite(*FSource);
      if (lo < 0) {
        // The data ends inside the byte: it is delivered as 0.
        FEnd = true;
        Out[done++] = 0;
        break;
      }
      if (lo == '>') {
        FEnd = true;
        lo = '0';
      }
      Out[done++] = static_cast<uint8_t>(HexDigit(hi) * 16 + HexDigit(lo));
    }
    return done;
  }

 private:
  bool FEnd = false;
};

}  // namespace

TvdASCIIHexStream::TvdASCIIHexStream(std::unique_ptr<TvdStream> AStream)
    : TvdFilterStream(std::move(AStream), TvdStreamType::stASCIIHex) {
  SetDecoder(std::make_unique<TvdASCIIHexDecode>(FStream));
}

}  // namespace vandrel::pdf
