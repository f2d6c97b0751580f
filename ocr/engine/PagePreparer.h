// Image preparation (recognition steps before zoning): turns a decoded page into
// the form the recogniser reads and measures its skew. The options of the run
// choose further steps, applied in this order: inversion, noise filter,
// orientation, deskewing, line removal, scaling, grey conversion and fixed
// threshold. The page is binarised once for all of them; enlarging comes last,
// so that the others work on the smaller page.
#pragma once

#include <functional>

#include "PixPtr.h"
#include "RecognitionSettings.h"
#include "Status.h"

namespace zidir {

struct PreparedPage {
  PixPtr pix;              // 1, 8 or 32 bits per pixel, no colour map, no alpha
  int skewHundredths = 0;  // measured skew in hundredths of a degree
  // The geometry the preparation changed: clockwise quarter turns, then
  // straightening by this skew (0: not straightened), then enlargement.
  int quarterTurns = 0;
  int straightenedHundredths = 0;
  double scale = 1.0;
};

class PagePreparer {
 public:
  // Without settings only the conversion and the skew measurement are done.
  PagePreparer() = default;
  explicit PagePreparer(const RecognitionSettings& settings) : settings_(settings) {}

  // Called between the steps with the share of the preparation done so far (0 ..
  // 100); answering true stops it with ZIDIR_ERR_JOB_STOPPED.
  using Checkpoint = std::function<bool(int percent)>;

  Status prepare(const Pix* page, PreparedPage& prepared, const Checkpoint& checkpoint = {}) const;

  // 1, 8 or 32 bits per pixel without colour map or alpha (composited on white;
  // a colour page whose pixels are all grey becomes 8 bits); null only when
  // memory runs out.
  static PixPtr normalise(const Pix* page);

  // Replaces a 32 bpp page whose pixels are all grey by its 8-bit form: the same
  // picture in a quarter of the memory. False only when memory runs out.
  static bool greyIfColourless(PixPtr& page);

  // Leptonica's skew finder on the page (binarised at a fixed level unless it is
  // bilevel already); 0 when it finds no confident angle.
  static int measureSkew(const Pix* page);

  // A bilevel copy (black = 1) by Otsu's threshold over large tiles, which copes
  // with pale or dark scans better than a fixed level; null when out of memory.
  static PixPtr binarise(const Pix* page);

 private:
  Status applySettings(PreparedPage& prepared, const Checkpoint& checkpoint) const;
  Status applyThreshold(PixPtr& page) const;

  RecognitionSettings settings_;
};

}  // namespace zidir
