#include "TvdDCTStream.h"

#include "DCTDecoder.h"
#include "TvdRowDecode.h"

namespace vandrel::pdf {

TvdDCTStream::TvdDCTStream(std::unique_ptr<TvdStream> AStream, int64_t AColorXForm)
    : TvdFilterStream(std::move(AStream), TvdStreamType::stDCT) {
  codecs::DCTOptions options;
  options.ColorTransform =
      AColorXForm == static_cast<int>(AColorXForm) ? static_cast<int>(AColorXForm) : 1;
  SetDecoder(
      std::make_unique<TvdRowDecode<codecs::DCTDecoder, codecs::DCTOptions>>(FStream, options));
}

}  // namespace vandrel::pdf
