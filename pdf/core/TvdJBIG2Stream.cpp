#include "TvdJBIG2Stream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "JBIG2Decoder.h"
#include "TvdPDExceptions.h"

namespace vandrel::pdf {

class TvdJBIG2Decoder final : public TvdDecode {
 public:
  TvdJBIG2Decoder(TvdStream* ASource, std::vector<uint8_t> AGlobals)
      : TvdDecode(ASource), FGlobalCTX(std::move(AGlobals)) {}

  // Rewinds to the first decoded byte; a page once decoded is kept.
  void Reset() override {
    FBytePos = 0;
    if (!FIsDecoded) {
      FSource->Reset();
    }
  }

  size_t Decode(uint8_t* Out, size_t Count) override {
    if (!FIsDecoded) {
      DecodePage();
    }
    const size_t n = static_cast<size_t>(FBytePos) < FbyteArray.size()
                         ? std::min(Count, FbyteArray.size() - static_cast<size_t>(FBytePos))
                         : 0;
    if (n > 0) {
      std::memcpy(Out, FbyteArray.data() + FBytePos, n);
      FBytePos += static_cast<int64_t>(n);
    }
    return n;
  }

  std::string FError;
  uint32_t FWidth = 0;
  uint32_t FHeight = 0;

 private:
  void DecodePage() {
    FIsDecoded = true;
    try {
      for (;;) {
        const std::span<const uint8_t> avail = FSource->Peek();
        if (avail.empty()) {
          break;
        }
        FJBIG2Stream.insert(FJBIG2Stream.end(), avail.begin(), avail.end());
        FSource->Consume(avail.size());
      }
      codecs::JBIG2Decoder decoder(FJBIG2Stream, FGlobalCTX);
      if (!decoder.Decode()) {
        FError = decoder.Error();
      }
      const codecs::JBIG2Bitmap& page = decoder.Page();
      FWidth = page.Width();
      FHeight = page.Height();
      // 1 = black in the page, 0 = black in the image data handed on. The unused low
      // bits of each row's last byte come out as 0 too, as a full row of black would.
      FbyteArray = page.Bytes();
      const size_t stride = page.RowStride();
      const auto padding = static_cast<uint8_t>(0xFFu >> (((FWidth + 7) % 8) + 1));
      for (size_t i = 0; i < FbyteArray.size(); ++i) {
        uint8_t b = FbyteArray[i];
        if (i % stride == stride - 1) {
          b = static_cast<uint8_t>(b | padding);
        }
        FbyteArray[i] = static_cast<uint8_t>(b ^ 0xFF);
      }
    } catch (const std::bad_alloc&) {
      throw ExOutofMemory();
    }
  }

  std::vector<uint8_t> FJBIG2Stream;
  std::vector<uint8_t> FGlobalCTX;
  bool FIsDecoded = false;
  std::vector<uint8_t> FbyteArray;
  int64_t FBytePos = 0;
};

TvdJBIG2Stream::TvdJBIG2Stream(std::unique_ptr<TvdStream> AStream, std::vector<uint8_t> AGlobals)
    : TvdFilterStream(std::move(AStream), TvdStreamType::stJBIG2) {
  auto decoder = std::make_unique<TvdJBIG2Decoder>(FStream, std::move(AGlobals));
  FJBIG2Decoder = decoder.get();
  SetDecoder(std::move(decoder));
}

const std::string& TvdJBIG2Stream::GetError() const {
  return FJBIG2Decoder->FError;
}
uint32_t TvdJBIG2Stream::GetWidth() const {
  return FJBIG2Decoder->FWidth;
}
uint32_t TvdJBIG2Stream::GetHeight() const {
  return FJBIG2Decoder->FHeight;
}

}  // namespace vandrel::pdf
