// ASCII85Decode: base-85 text, four bytes per five characters.
#pragma once

#include "TvdFilterStream.h"

namespace vandrel::pdf {

class TvdASCII85Stream final : public TvdFilterStream {
 public:
  explicit TvdASCII85Stream(std::unique_ptr<TvdStream> AStream);
};

}  // namespace vandrel::pdf
