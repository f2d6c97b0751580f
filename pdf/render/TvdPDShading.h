// Smooth shadings (ISO 32000-1 8.7.4.5), types 1 to 7. MakeShading reads a
// shading dictionary (types 1-3) or stream (types 4-7); Paint fills the area
// it is given with the shading through Cairo.
//
// Colours: the shading's /Function (one function, or an array of one-output
// functions, one per colour component) maps the parametric values to colour
// components of the shading's /ColorSpace, which converts them to RGB. Without
// a function (types 4-7) the components come from the mesh data.
#pragma once

#include <cairo.h>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "TvdColor.h"

namespace vandrel::pdf {

class TvdPDBaseObject;
class TvdPDColorSpace;
class TvdPDDictionary;
class TvdPDFunction;

// A colour ready for Cairo: red, green, blue in [0, 1].
struct TvdShadingRGB {
  double R = 0;
  double G = 0;
  double B = 0;
};

class TvdPDShading {
 public:
  // Builds a shading from a dictionary or stream (borrowed; a stream's data is
  // read here, within size caps). Returns nullptr when the object is not a
  // usable shading (unknown type, no colour space, a function that does not fit
  // the colour space, missing coordinates). Never throws on malformed input;
  // damaged mesh data keeps the patches read before the damage.
  static std::unique_ptr<TvdPDShading> MakeShading(const TvdPDBaseObject* aObject);

  virtual ~TvdPDShading();
  TvdPDShading(const TvdPDShading&) = delete;
  TvdPDShading& operator=(const TvdPDShading&) = delete;

  int GetShadingType() const { return FShadingType; }
  // Never nullptr for a made shading; owned by the shading.
  const TvdPDColorSpace* GetColorSpace() const { return FColorSpace.get(); }

  // Paints the shading. cr's current transform maps shading space to device
  // pixels and cr's clip is the area to fill; the shading covers the clip (or
  // its part inside /BBox), and only what the shading type defines there.
  // aUseBackground: a pattern fill, where /Background fills the rest of the
  // area first (sh never paints it). aTolerance is the device accuracy in
  // pixels (0.1 to 1 is usual). Leaves cr's state as it was, never puts cr
  // into an error state, never throws, and bounds its work (capped steps,
  // patches and raster sizes).
  void Paint(cairo_t* cr, double aTolerance, bool aUseBackground) const;

  // The colour of one point of the shading, for tests and the device's solid
  // approximations: values are the function inputs when the shading has a
  // function, else colour components.
  TvdShadingRGB ColorOf(std::span<const double> aValues) const;

 protected:
  TvdPDShading();

  // Reads /ShadingType, /ColorSpace, /Function, /Background, /BBox.
  // functionInputs is the number of inputs a function of this type takes (2
  // for type 1, else 1). False when the shading is not usable.
  bool ReadCommon(const TvdPDDictionary& aDict, bool aFunctionRequired, int aFunctionInputs);

  // Fills cr's clip with the shading; cr is saved around the call.
  virtual void PaintShading(cairo_t* cr, double aTolerance) const = 0;

  // Paints pattern over cr's clip, unless Cairo cannot draw it there: it cannot
  // bring every gradient or picture placement into its fixed-point form (a
  // shading space placed some hundred thousand pixels away, say), and painting
  // one would leave cr in an error state that ends all drawing of the page.
  static void PaintPattern(cairo_t* cr, cairo_pattern_t* aPattern);

  bool HasFunction() const { return !FFunctions.empty(); }
  // Colour components of the shading's space.
  int GetNoOfComps() const { return FNoOfComps; }
  // True when colours are not an affine map of the values (a function or a
  // space other than the device grey and RGB ones): interpolating the RGB of
  // corner colours would then be wrong and meshes subdivide.
  bool IsNonLinear() const { return FNonLinear; }

 private:
  int FShadingType = 0;
  int FNoOfComps = 0;
  bool FNonLinear = false;
  std::unique_ptr<TvdPDColorSpace> FColorSpace;
  // One function, or one single-output function per colour component.
  std::vector<std::unique_ptr<TvdPDFunction>> FFunctions;
  std::optional<TvdColor> FBackground;
  std::optional<std::array<double, 4>> FBBox;  // x0 y0 x1 y1, normalised
};

}  // namespace vandrel::pdf
