#include "TvdCCITTStream.h"

#include <algorithm>
#include <cstdint>

#include "CCITTFaxDecoder.h"
#include "TvdRowDecode.h"

namespace vandrel::pdf {

TvdCCITTStream::TvdCCITTStream(std::unique_ptr<TvdStream> AStream,
                               int64_t AEncoding,
                               bool AEndOfLine,
                               bool AByteAlign,
                               int64_t AColumns,
                               int64_t ARows,
                               bool AEndOfBlock,
                               bool ABlack)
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
  SetDecoder(std::make_unique<TvdRowDecode<codecs::CCITTFaxDecoder, codecs::CCITTOptions>>(
      FStream, options));
}

}  // namespace vandrel::pdf
