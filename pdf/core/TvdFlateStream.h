// FlateDecode: zlib (RFC 1950) around Deflate (RFC 1951) data, with the optional TIFF or
// PNG predictor.
#pragma once

#include "TvdFilterStream.h"

namespace vandrel::pdf {

class TvdFlateStream final : public TvdFilterStream {
 public:
  TvdFlateStream(std::unique_ptr<TvdStream> AStream, int64_t APredictor = 1, int64_t AColumns = 1,
                 int64_t AColors = 1, int64_t ABits = 8);
};

}  // namespace vandrel::pdf
