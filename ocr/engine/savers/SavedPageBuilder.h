// Turns a recognised page into a page of a saved document: the words are mapped
// from the prepared (possibly enlarged) page back onto the page as scanned, whose
// resolution the document keeps, and the formats with an image layer get the
// scanned picture as it was read, to be shown turned and straightened like the
// recognised page.
#pragma once

#include <cstdint>
#include <span>

#include "PagePreparer.h"
#include "SavedPage.h"
#include "Status.h"

namespace zidir {

class SavedPageBuilder {
 public:
  // decoded: the page as read from the file; sourceJpeg: the JPEG it was decoded
  // from, or empty; prepared: what was recognised.
  static Status build(const Pix* decoded, std::span<const uint8_t> sourceJpeg,
                      const PreparedPage& prepared, PageResult result, bool picture,
                      const SaverSettings& settings, SavedPage& page);
};

}  // namespace zidir
