#include "TvdCCITTStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "CCITTFaxDecoder.h"
#include "TvdCodecByteSource.h"
#include "TvdPDExceptions.h"

namespace vandrel::pdf {

namespace {

class TvdCCITTDecode final : public TvdDecode {
 public:
  TvdCCITTDecode(TvdStream* ASource, const codecs::CCITTOptions& AOptions)
      : TvdDecode(ASource), FOptions(AOptions) {}

  void Reset() override {
    FSource->Reset();
    FRowLen = FRowPos = 0;
    try {
      FByteSource = std::make_unique<TvdCodecByteSource>(FSource);
      FDecoder = std::make_unique<codecs::CCITTFaxDecoder>(*FByteSource, FOptions);
      FRow.resize(FDecoder->RowBytes());
    } catch (const std::bad_alloc&) {
      throw ExOutofMemory();
    }
  }

  size_t Decode(uint8_t* Out, size_t Count) override {
    size_t done = 0;
    try {
      while (done < Count && FDecoder) {
        if (FRowPos < FRowLen) {
          const size_t n = std::min(Count - done, FRowLen - FRowPos);
          std::memcpy(Out + done, FRow.data() + FRowPos, n);
          FRowPos += n;
          done += n;
          continue;
        }
        const size_t rowBytes = FRow.size();
        const bool direct = Count - done >= rowBytes;
        if (!FDecoder->ReadRow(direct ? Out + done : FRow.data())) {
          break;
        }
        if (direct) {
          done += rowBytes;
        } else {
          FRowLen = rowBytes;
          FRowPos = 0;
        }
      }
    } catch (const std::bad_alloc&) {
      throw ExOutofMemory();
    }
    return done;
  }

 private:
  codecs::CCITTOptions FOptions;
  std::unique_ptr<TvdCodecByteSource> FByteSource;
  std::unique_ptr<codecs::CCITTFaxDecoder> FDecoder;
  std::vector<uint8_t> FRow;
  size_t FRowLen = 0;
  size_t FRowPos = 0;
};

}  // namespace

TvdCCITTStream::TvdCCITTStream(std::unique_ptr<TvdStream> AStream, int64_t AEncoding,
                               bool AEndOfLine, bool AByteAlign, int64_t AColumns, int64_t ARows,
                               bool AEndOfBlock, bool ABlack)
    : TvdFilterStream(std::move(AStream), TvdStreamType::stCCITTFax) {
  codecs::CCITTOptions options;
  auto toInt = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  options.K = toInt(AEncoding);
  options.EndOfLine = AEndOfLine;
  options.EncodedByteAlign = AByteAlign;
  options.Columns = toInt(AColumns);
  options.Rows = toInt(ARows);
  options.EndOfBlock = AEndOfBlock;
  options.BlackIs1 = ABlack;
  SetDecoder(std::make_unique<TvdCCITTDecode>(FStream, options));
}

}  // namespace vandrel::pdf
