// ASCIIHexDecode: two hex digits per byte, up to ">".
#pragma once

#include "TvdFilterStream.h"

namespace vandrel::pdf {

class TvdASCIIHexStream final : public TvdFilterStream {
 public:
  explicit TvdASCIIHexStream(std::unique_ptr<TvdStream> AStream);
};

}  // namespace vandrel::pdf
