// LZWDecode (ISO 32000-1 7.4.4), with the optional TIFF or PNG predictor.
#pragma once

#include "TvdFilterStream.h"

namespace vandrel::pdf {

class TvdLZWStream final : public TvdFilterStream {
 public:
  TvdLZWStream(std::unique_ptr<TvdStream> AStream, int64_t APredictor = 1, int64_t AColumns = 1,
               int64_t AColor = 1, int64_t ABits = 8, int64_t AEarlyChange = 1);
};

}  // namespace vandrel::pdf
