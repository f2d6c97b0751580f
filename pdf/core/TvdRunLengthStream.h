// RunLengthDecode: length byte, then a literal run or one repeated byte.
#pragma once

#include "TvdFilterStream.h"

namespace vandrel::pdf {

class TvdRunLengthStream final : public TvdFilterStream {
 public:
  explicit TvdRunLengthStream(std::unique_ptr<TvdStream> AStream);
};

}  // namespace vandrel::pdf
