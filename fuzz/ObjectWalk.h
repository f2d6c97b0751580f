// The object walk of the PDF fuzz targets: every object of the cross-reference table
// is fetched (directly and through the document's cache) and every stream decoded, up
// to 16 MB of decoded bytes over all streams.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "TvdPDDocument.h"
#include "TvdPDStream.h"

namespace vandrel::pdf::fuzz {

inline void walkObjects(TvdPDDocument& doc) {
  TvdPDReader* reader = doc.GetBaseDoc()->GetReader();
  std::vector<uint8_t> buf(4096);
  size_t budget = 16 << 20;
  for (int32_t n : reader->GetXRef()->GetObjectNumbers()) {
    auto obj = reader->Fetch(n);
    if (auto* s = As<TvdPDStream>(obj.get()); s && budget > 0) {
      s->Reset();
      for (size_t got; budget > 0 && (got = s->GetStream()->Read(buf)) > 0;) {
        budget -= std::min(budget, got);
      }
    }
    (void)doc.GetBaseDoc()->GetObject(n);
  }
}

}  // namespace vandrel::pdf::fuzz
