#include "TvdASCII85Stream.h"

#include "TvdPDLexer.h"

namespace vandrel::pdf {

namespace {

class TvdASCII85Decode final : public TvdDecode {
 public:
  using TvdDecode::TvdDecode;
  void Reset() override {
    FSource->Reset();
    FEnd = false;
  }
  size_t Decode(uint8_t* Out, size_t Count) override {
    size_t done = 0;
    // Whole groups only: a group gives at most four bytes.
    while (!FEnd && done + 4 <= Count) {
      int c = TvdPDLexer::NextNonWhite(*FSource);
      if (c < 0 || c == '~') {
        FEnd = true;
        break;
      }
      if (c == 'z') {
        for (int i = 0; i < 4; ++i) {
          Out[done++] = 0;
        }
        continue;
      }
      int chars[5];
      int n = 0;
      chars[n++] = c;
      while (n < 5) {
        c = TvdPDLexer::NextNonWhite(*FSource);
        if (c < 0 || c == '~') {
          break;
        }
        chars[n++] = c;
      }
      if (n < 5) {
        // A partial group is completed with "u"; it yields n - 1 bytes and ends the data.
        FEnd = true;
        if (n == 1) {
          break;
        }
      }
      uint64_t value = 0;
      for (int i = 0; i < 5; ++i) {
        value = value * 85 + static_cast<uint64_t>(i < n ? chars[i] - 33 : 84);
      }
      int bytes = n < 5 ? n - 1 : 4;
      for (int i = 0; i < bytes; ++i) {
        Out[done++] = static_cast<uint8_t>(value >> (24 - 8 * i));
      }
    }
    return done;
  }

 private:
  bool FEnd = false;
};

}  // namespace

TvdASCII85Stream::TvdASCII85Stream(std::unique_ptr<TvdStream> AStream)
    : TvdFilterStream(std::move(AStream), TvdStreamType::stASCII85) {
  SetDecoder(std::make_unique<TvdASCII85Decode>(FStream));
}

}  // namespace vandrel::pdf
