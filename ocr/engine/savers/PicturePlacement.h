// Where a page's picture is drawn on its PDF page. The picture is stored as it was
// scanned (no second resampling, and a JPEG scan can keep its own data); the
// quarter turns and the straightening the recognised page went through are made by
// the matrix that draws it (ISO 32000-1 8.3.4), so the page looks as it was
// recognised and the text layer, placed in the recognised page's pixels, lies on
// its words.
#pragma once

#include <array>

#include "SavedPage.h"

namespace zidir {

// The matrix [a b c d e f] of the cm operator that maps the picture's unit square
// onto a page of page.result's pixel size at page.dpiX × page.dpiY.
std::array<double, 6> pictureMatrix(const SavedPage& page);

}  // namespace zidir
