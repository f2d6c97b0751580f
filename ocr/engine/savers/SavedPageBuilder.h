// Turns a recognised page into a page of a saved document: the words are mapped
// from the prepared (possibly enlarged) page back onto the page as scanned, whose
// resolution the document keeps, and the formats with an image layer get the
// scanned picture as it was read, to be shown turned and straightened like the
// recognised page.
#pragma once

#include "ImageFile.h"
#include "PagePreparer.h"
#include "SavedPage.h"
#include "Status.h"

namespace zidir {

class SavedPageBuilder {
 public:
  // decoded: page `pageIndex` of `file` as read; prepared: what was recognised. The
  // file is asked for the page's own JPEG only when a picture is stored.
  static Status build(const Pix* decoded, const ImageFile& file, int pageIndex,
                      const PreparedPage& prepared, PageResult result, bool picture,
                      const SaverSettings& settings, SavedPage& page);
};

}  // namespace zidir
