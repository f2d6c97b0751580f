#include "TvdDCTStream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "DCTDecoder.h"
#include "TvdCodecByteSource.h"
#include "TvdPDExceptions.h"

namespace vandrel::pdf {

namespace {

class TvdDCTDecode final : public TvdDecode {
 public:
  TvdDCTDecode(TvdStream* ASource, int AColorXForm) : TvdDecode(ASource), FColorXForm(AColorXForm) {}

  // Rewinds the source and reads the headers again (for progressive images, every scan).
  void Reset() override {
    FSource->Reset();
    FDecoder.reset();
    FRowLen = FRowPos = 0;
    FEnd = false;
    try {
      FByteSource = std::make_unique<TvdCodecByteSource>(FSource);
      codecs::DCTOptions options;
      options.ColorTransform = FColorXForm;
      FDecoder = std::make_unique<codecs::DCTDecoder>(*FByteSource, options);
      FEnd = !FDecoder->ReadHeader();
      if (!FEnd) {
        FRow.resize(FDecoder->RowBytes());
      }
    } catch (const std::bad_alloc&) {
      throw ExOutofMemory();
    }
  }

  size_t Decode(uint8_t* Out, size_t Count) override {
    size_t done = 0;
    while (done < Count) {
      if (FRowPos < FRowLen) {
        const size_t n = std::min(Count - done, FRowLen - FRowPos);
        std::memcpy(Out + done, FRow.data() + FRowPos, n);
        FRowPos += n;
        done += n;
        continue;
      }
      if (FEnd || !FDecoder) {
        break;
      }
      // Whole rows go straight to the caller; a partial one through the row buffer.
      const size_t rowBytes = FRow.size();
      const bool direct = Count - done >= rowBytes;
      if (!FDecoder->ReadRow(direct ? Out + done : FRow.data())) {
        FEnd = true;
        break;
      }
      if (direct) {
        done += rowBytes;
      } else {
        FRowLen = rowBytes;
        FRowPos = 0;
      }
    }
    return done;
  }

 private:
  int FColorXForm;
  std::unique_ptr<TvdCodecByteSource> FByteSource;
  std::unique_ptr<codecs::DCTDecoder> FDecoder;
  std::vector<uint8_t> FRow;
  size_t FRowLen = 0;
  size_t FRowPos = 0;
  bool FEnd = false;
};

}  // namespace

TvdDCTStream::TvdDCTStream(std::unique_ptr<TvdStream> AStream, int64_t AColorXForm)
    : TvdFilterStream(std::move(AStream), TvdStreamType::stDCT) {
  const int colorXForm = AColorXForm == static_cast<int>(AColorXForm) ? static_cast<int>(AColorXForm) : 1;
  SetDecoder(std::make_unique<TvdDCTDecode>(FStream, colorXForm));
}

}  // namespace vandrel::pdf
