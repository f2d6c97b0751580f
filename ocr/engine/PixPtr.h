// Sole ownership of a Leptonica image. Leptonica's reference count is not atomic,
// so a PixPtr is never shared with pixClone across threads: a thread that needs
// the pixels gets its own pixCopy.
#pragma once

#include <allheaders.h>

#include <memory>

namespace zidir {

struct PixDeleter {
  void operator()(Pix* pix) const { pixDestroy(&pix); }
};

using PixPtr = std::unique_ptr<Pix, PixDeleter>;

}  // namespace zidir
