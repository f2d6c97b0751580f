#include "PicturePlacement.h"

#include <cmath>
#include <utility>

namespace zidir {
namespace {

// An affine map of the plane, x' = a x + c y + e, y' = b x + d y + f, in the
// order of the PDF matrix.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  // This map applied after `first`.
  Affine after(const Affine& first) const {
    return {a * first.a + c * first.b,     b * first.a + d * first.b,
            a * first.c + c * first.d,     b * first.c + d * first.d,
            a * first.e + c * first.f + e, b * first.e + d * first.f + f};
  }
};

Affine translation(double x, double y) {
  return {1, 0, 0, 1, x, y};
}

}  // namespace

// Built in the page's pixels with y pointing up, where the picture is first set
// at its own size with its lower left corner at the origin.
std::array<double, 6> pictureMatrix(const SavedPage& page) {
  const int turns = ((page.quarterTurns % 4) + 4) % 4;
  const double pageWidth = page.result.width;
  const double pageHeight = page.result.height;
  double width = turns % 2 == 0 ? pageWidth : pageHeight;  // the picture as stored
  double height = turns % 2 == 0 ? pageHeight : pageWidth;
  Affine m{width, 0, 0, height, 0, 0};
  for (int i = 0; i < turns; ++i) {
    // A clockwise quarter turn of a width × height picture: the left edge becomes
    // the top edge of a height × width one.
    m = Affine{0, -1, 1, 0, 0, width}.after(m);
    std::swap(width, height);
  }
  if (page.straightenedHundredths != 0) {
    // The page was turned back by its skew (clockwise skew positive) about the
    // centre the straightening used, that of pixel (width / 2, height / 2) counted
    // from the top left.
    const double angle = page.straightenedHundredths / 100.0 * M_PI / 180.0;
    const double cx = std::floor(pageWidth / 2) + 0.5;
    const double cy = pageHeight - std::floor(pageHeight / 2) - 0.5;
    const Affine rotation{std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0,
                          0};
    m = translation(cx, cy).after(rotation.after(translation(-cx, -cy).after(m)));
  }
  const Affine toPoints{72.0 / page.dpiX, 0, 0, 72.0 / page.dpiY, 0, 0};
  m = toPoints.after(m);
  return {m.a, m.b, m.c, m.d, m.e, m.f};
}

}  // namespace zidir
