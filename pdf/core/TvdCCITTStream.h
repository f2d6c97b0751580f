// CCITTFaxDecode: T.4 and T.6 fax data decoded into rows of packed 1-bit pixels (white
// as 1 unless BlackIs1). Decoding is done by the CCITT fax core of pdf_codecs; damaged
// data is repaired or ends the image, without exceptions.
#pragma once

#include "TvdFilterStream.h"

namespace vandrel::pdf {

class TvdCCITTStream final : public TvdFilterStream {
 public:
  // Owns AStream. The parameters are the decode parameters of the same names:
  // K, EndOfLine, EncodedByteAlign, Columns, Rows, EndOfBlock, BlackIs1; integers
  // outside the range of int are clamped to it.
  TvdCCITTStream(std::unique_ptr<TvdStream> AStream, int64_t AEncoding, bool AEndOfLine,
                 bool AByteAlign, int64_t AColumns, int64_t ARows, bool AEndOfBlock,
                 bool ABlack);
};

}  // namespace vandrel::pdf
