// DCTDecode: JPEG data (ITU-T T.81) decoded into 8-bit samples, row by row, each pixel's
// components in frame order. Decoding is done by the DCT core of pdf_codecs; an
// unreadable image yields no data and damaged data ends it early, without exceptions.
#pragma once

#include "TvdFilterStream.h"

namespace vandrel::pdf {

class TvdDCTStream final : public TvdFilterStream {
 public:
  // Owns AStream. AColorXForm is the ColorTransform decode parameter (-1 when absent;
  // values outside int count as "transform").
  TvdDCTStream(std::unique_ptr<TvdStream> AStream, int64_t AColorXForm);
};

}  // namespace vandrel::pdf
