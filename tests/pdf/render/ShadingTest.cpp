// Shadings painted onto small Cairo surfaces: the colour at chosen points
// against values worked out by hand from the shading's geometry.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TvdPDDeviceColorSpaces.h"
#include "TvdPDParser.h"
#include "TvdPDPatchMeshShading.h"
#include "TvdPDShading.h"
#include "TvdPDTriangleMeshShading.h"

namespace vandrel::pdf {
namespace {

// Objects "1 0 R", "2 0 R", ... for the shading text to refer to.
class Objects final : public TvdPDObjectResolver {
 public:
  explicit Objects(const std::vector<std::string>& texts) {
    for (const auto& text : texts) {
      FObjects.push_back(TvdPDParser::ParseText(text));
      FObjects.back()->SetParentDoc(this);
    }
  }
  virtual ~Objects() = default;
  TvdPDBaseObject* GetObject(int32_t n) override {
    return n >= 1 && static_cast<size_t>(n) <= FObjects.size()
               ? FObjects[static_cast<size_t>(n) - 1].get()
               : nullptr;
  }

 private:
  std::vector<std::unique_ptr<TvdPDBaseObject>> FObjects;
};

std::unique_ptr<TvdPDShading> makeShading(const std::string& text,
                                          const std::vector<std::string>& objects = {}) {
  Objects resolver(objects);
  auto obj = TvdPDParser::ParseText(text);
  obj->SetParentDoc(&resolver);
  return TvdPDShading::MakeShading(obj.get());
}

struct Rgba {
  double R, G, B, A;
};

// A transparent surface whose shading space maps point (x, y) onto the centre
// of pixel (x, y).
class Canvas {
 public:
  Canvas(int width, int height)
      : FSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
        FCr(cairo_create(FSurface)) {
    cairo_translate(FCr, 0.5, 0.5);
  }
  ~Canvas() {
    cairo_destroy(FCr);
    cairo_surface_destroy(FSurface);
  }
  cairo_t* cr() const { return FCr; }
  Rgba at(int x, int y) const {
    cairo_surface_flush(FSurface);
    const unsigned char* row =
        cairo_image_surface_get_data(FSurface) + y * cairo_image_surface_get_stride(FSurface);
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    const double a = (p >> 24) / 255.0;
    const auto channel = [&](int shift) { return a > 0 ? ((p >> shift) & 0xFF) / 255.0 / a : 0; };
    return {channel(16), channel(8), channel(0), a};
  }

 private:
  cairo_surface_t* FSurface;
  cairo_t* FCr;
};

// nullopt: the point stays unpainted.
using Expected = std::optional<TvdShadingRGB>;

void expectColor(const Canvas& canvas, int x, int y, const Expected& expected, double tolerance) {
  SCOPED_TRACE("point " + std::to_string(x) + "," + std::to_string(y));
  const Rgba got = canvas.at(x, y);
  if (!expected) {
    EXPECT_EQ(got.A, 0);
    return;
  }
  EXPECT_EQ(got.A, 1);
  EXPECT_NEAR(got.R, expected->R, tolerance);
  EXPECT_NEAR(got.G, expected->G, tolerance);
  EXPECT_NEAR(got.B, expected->B, tolerance);
}

// Red at t = 0 to blue at t = 1.
constexpr const char* kRedToBlue =
    "/ColorSpace /DeviceRGB /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] "
    "/N 1 >>";

TvdShadingRGB redBlue(double s) {
  return {1 - s, 0, s};
}

TEST(Shading, AxialFollowsTheAxisAndExtendsOnlyWhereAsked) {
  struct Case {
    const char* extend;
    Expected before, middle, after;
  };
  const TvdShadingRGB red{1, 0, 0};
  const TvdShadingRGB blue{0, 0, 1};
  const Case cases[] = {
      {"[false false]", std::nullopt, redBlue(0.5), std::nullopt},
      {"[true false]", red, redBlue(0.5), std::nullopt},
      {"[false true]", std::nullopt, redBlue(0.5), blue},
      {"[true true]", red, redBlue(0.5), blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extend);
    const auto shading = makeShading(std::string("<< /ShadingType 2 /Coords [20 0 80 0] ") +
                                     kRedToBlue + " /Extend " + c.extend + " >>");
    ASSERT_NE(shading, nullptr);
    Canvas canvas(100, 4);
    shading->Paint(canvas.cr(), 0.5, false);
    expectColor(canvas, 10, 2, c.before, 0.01);
    expectColor(canvas, 50, 2, c.middle, 0.01);
    expectColor(canvas, 90, 2, c.after, 0.01);
    EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
  }
}

// A point takes the colour of the circle with the largest parameter s that
// passes through it; beyond [0, 1] only where that end extends.
TEST(Shading, RadialUsesTheLargestCircleThroughEachPoint) {
  struct Case {
    const char* coords;
    int x, y;
    Expected none, start, end;  // for Extend [f f], [t f], [f t]
  };
  const TvdShadingRGB red{1, 0, 0};
  const TvdShadingRGB blue{0, 0, 1};
  const double sTop = (20 + std::sqrt(175.0)) / 40;  // circles through (50, 65)
  const Case cases[] = {
      // One circle inside the other, same centre, radius 10 to 40.
      {"[50 50 10 50 50 40]", 75, 50, redBlue(0.5), redBlue(0.5), redBlue(0.5)},
      {"[50 50 10 50 50 40]", 55, 50, std::nullopt, red, std::nullopt},
      {"[50 50 10 50 50 40]", 95, 50, std::nullopt, std::nullopt, blue},
      // A focal point inside the end circle.
      {"[40 50 0 50 50 40]", 60, 50, redBlue(0.4), redBlue(0.4), redBlue(0.4)},
      // Two touching circles of radius 20; the family is a band between them.
      {"[30 50 20 70 50 20]", 50, 65, redBlue(sTop), redBlue(sTop), redBlue(sTop)},
      {"[30 50 20 70 50 20]", 80, 50, redBlue(0.75), redBlue(0.75), blue},
      {"[30 50 20 70 50 20]", 5, 50, std::nullopt, red, std::nullopt},
      {"[30 50 20 70 50 20]", 95, 50, std::nullopt, std::nullopt, blue},
      {"[30 50 20 70 50 20]", 50, 80, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::pair<const char*, const Expected*> variants[] = {
        {"[false false]", &c.none}, {"[true false]", &c.start}, {"[false true]", &c.end}};
    for (const auto& [extend, expected] : variants) {
      SCOPED_TRACE(std::string(c.coords) + " " + extend);
      const auto shading = makeShading(std::string("<< /ShadingType 3 /Coords ") + c.coords + " " +
                                       kRedToBlue + " /Extend " + extend + " >>");
      ASSERT_NE(shading, nullptr);
      Canvas canvas(100, 100);
      shading->Paint(canvas.cr(), 0.5, false);
      expectColor(canvas, c.x, c.y, *expected, 0.02);
    }
  }
}

// Colours come from the shading's colour space, whatever the outputs; a
// /Function array gives one component each.
TEST(Shading, ColoursGoThroughTheColourSpace) {
  struct Case {
    const char* name;
    std::string dict;
    std::vector<std::string> objects;
    TvdShadingRGB at25;  // colour at a quarter of the axis
  };
  const auto ramp = [](const char* c0, const char* c1) {
    return std::string("<< /FunctionType 2 /Domain [0 1] /C0 ") + c0 + " /C1 " + c1 + " /N 1 >>";
  };
  TvdRGB cmyk;
  TvdColor cmykQuarter;
  cmykQuarter.Comps = {16384, 0, 0, 0};
  TvdPDDeviceCMYKColorSpace().GetRGB(cmykQuarter, cmyk);
  const Case cases[] = {
      {"grey, one output",
       "/ColorSpace /DeviceGray /Function " + ramp("[0]", "[1]"),
       {},
       {0.25, 0.25, 0.25}},
      {"CMYK",
       "/ColorSpace /DeviceCMYK /Function " + ramp("[0 0 0 0]", "[1 0 0 0]"),
       {},
       {fromFixed(cmyk.R), fromFixed(cmyk.G), fromFixed(cmyk.B)}},
      {"Separation, function array",
       "/ColorSpace [/Separation /Spot /DeviceRGB " + ramp("[1 1 1]", "[1 0 0]") + "] /Function [" +
           ramp("[0]", "[1]") + "]",
       {},
       {1, 0.75, 0.75}},
      {"DeviceN, function array",
       "/ColorSpace [/DeviceN [/P /Q] /DeviceRGB 1 0 R] /Function [" + ramp("[0]", "[1]") + " " +
           ramp("[1]", "[0]") + "]",
       {"<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] >> stream\n{ 0 }\nendstream"},
       {0.25, 0.75, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shading =
        makeShading("<< /ShadingType 2 /Coords [0 0 100 0] " + c.dict + " >>", c.objects);
    ASSERT_NE(shading, nullptr);
    Canvas canvas(101, 2);
    shading->Paint(canvas.cr(), 0.5, false);
    expectColor(canvas, 25, 1, c.at25, 0.01);
  }
}

TEST(Shading, FunctionBasedMapsTheDomainThroughItsMatrix) {
  // Grey = x over the domain [0 1] x [0 1], scaled by 50 and moved by 20.
  const auto shading = makeShading(
      "<< /ShadingType 1 /ColorSpace /DeviceGray /Matrix [50 0 0 50 20 20] /Function 1 0 R >>",
      {"<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1] >> stream\n{ pop }\nendstream"});
  ASSERT_NE(shading, nullptr);
  Canvas canvas(100, 100);
  shading->Paint(canvas.cr(), 0.5, false);
  expectColor(canvas, 30, 40, TvdShadingRGB{0.2, 0.2, 0.2}, 0.02);
  expectColor(canvas, 60, 25, TvdShadingRGB{0.8, 0.8, 0.8}, 0.02);
  expectColor(canvas, 10, 40, std::nullopt, 0);
  expectColor(canvas, 80, 40, std::nullopt, 0);
}

TEST(Shading, BackgroundOnlyForPatternFillsAndBBoxClips) {
  const auto shading = makeShading(std::string("<< /ShadingType 2 /Coords [20 0 80 0] ") +
                                   kRedToBlue + " /Background [0 1 0] /BBox [0 0 60 4] >>");
  ASSERT_NE(shading, nullptr);
  for (const bool useBackground : {false, true}) {
    SCOPED_TRACE(useBackground);
    Canvas canvas(100, 4);
    shading->Paint(canvas.cr(), 0.5, useBackground);
    expectColor(canvas, 10, 2,
                useBackground ? Expected(TvdShadingRGB{0, 1, 0}) : Expected(std::nullopt), 0.01);
    expectColor(canvas, 50, 2, redBlue(0.5), 0.01);
    expectColor(canvas, 70, 2, std::nullopt, 0);
  }
}

// Triangle meshes: the colour inside a triangle is the linear mix of its
// corners (or, with a function, the function of the mixed parameter).
TEST(Shading, TriangleMeshesInterpolateTheirCorners) {
  struct Case {
    const char* name;
    std::string dict;
    const char* hex;
    int x, y;
    TvdShadingRGB expected;
  };
  const std::string rgb8 =
      "/ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /Decode [0 255 0 255 0 1 "
      "0 1 0 1]";
  // A red (10,10), green (70,10), blue (10,70); then with flag 1 the edge
  // green-blue and white (70,70); then with flag 2 the edge green-white and
  // black (100, 40): the triangle (green, white, black).
  const char* free = "000A0AFF0000 00460A00FF00 000A460000FF 014646FFFFFF 026428000000";
  const Case cases[] = {
      {"type 4, new triangle",
       "/ShadingType 4 /BitsPerFlag 8 " + rgb8,
       free,
       30,
       30,
       {1.0 / 3, 1.0 / 3, 1.0 / 3}},
      {"type 4, flag 1",
       "/ShadingType 4 /BitsPerFlag 8 " + rgb8,
       free,
       50,
       50,
       {1.0 / 3, 2.0 / 3, 2.0 / 3}},
      {"type 4, flag 2",
       "/ShadingType 4 /BitsPerFlag 8 " + rgb8,
       free,
       80,
       40,
       {1.0 / 3, 2.0 / 3, 1.0 / 3}},
      // Grey t squared over a triangle with t 0, 1, 0: at the point a quarter
      // A, half B, quarter C, t = 0.5 and grey 0.25 (not the mean of corners).
      {"type 4, function",
       "/ShadingType 4 /BitsPerFlag 8 /BitsPerCoordinate 8 /BitsPerComponent 8 /ColorSpace "
       "/DeviceGray /Decode [0 255 0 255 0 1] /Function << /FunctionType 2 /Domain [0 1] /C0 [0] "
       "/C1 [1] /N 2 >>",
       "000A0A00 005A0AFF 000A5A00",
       50,
       30,
       {0.25, 0.25, 0.25}},
      // A 2 x 2 lattice: red, green / blue, white.
      {"type 5",
       "/ShadingType 5 /VerticesPerRow 2 " + rgb8,
       "0000FF0000 640000FF00 00640000FF 6464FFFFFF",
       25,
       25,
       {0.5, 0.25, 0.25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shading =
        makeShading("<< " + c.dict + " /Filter /AHx >> stream\n" + c.hex + ">\nendstream");
    ASSERT_NE(shading, nullptr);
    Canvas canvas(101, 101);
    shading->Paint(canvas.cr(), 0.5, false);
    expectColor(canvas, c.x, c.y, c.expected, 0.02);
  }
}

// Patches: corner colours at their corners, the bilinear mix inside, and an
// edge shared through the flag.
TEST(Shading, PatchMeshesColourTheirCorners) {
  const std::string header =
      "/ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 "
      "255 0 255 0 1 0 1 0 1] /Filter /AHx";
  // The square (10,10)-(40,40): red at (10,10), green at (10,40), blue at
  // (40,40), white at (40,10).
  const std::string square = "00 0A0A 0A14 0A1E 0A28 1428 1E28 2828 281E 2814 280A 1E0A 140A";
  const std::string squareColours = " FF0000 00FF00 0000FF FFFFFF";
  // Flag 1: the square above, sharing the side (10,40)-(40,40); black at
  // (40,70), red at (10,70).
  const std::string above = " 01 2832 283C 2846 1E46 1446 0A46 0A3C 0A32 000000 FF0000";
  const std::string interior = " 1414 141E 1E1E 1E14";
  struct Case {
    const char* name;
    std::string dict;
    std::string hex;
    int x, y;
    TvdShadingRGB expected;
  };
  const Case cases[] = {
      {"Coons, corner 1", "/ShadingType 6", square + squareColours, 11, 11, {1, 0, 0}},
      {"Coons, corner 2", "/ShadingType 6", square + squareColours, 11, 39, {0, 1, 0}},
      {"Coons, corner 3", "/ShadingType 6", square + squareColours, 39, 39, {0, 0, 1}},
      {"Coons, corner 4", "/ShadingType 6", square + squareColours, 39, 11, {1, 1, 1}},
      {"Coons, centre", "/ShadingType 6", square + squareColours, 25, 25, {0.5, 0.5, 0.5}},
      {"Coons, shared edge",
       "/ShadingType 6",
       square + squareColours + above,
       25,
       55,
       {0.25, 0.25, 0.25}},
      {"Coons, shared edge corner",
       "/ShadingType 6",
       square + squareColours + above,
       39,
       69,
       {0, 0, 0}},
      {"tensor, corner 3", "/ShadingType 7", square + interior + squareColours, 39, 39, {0, 0, 1}},
      {"tensor, centre",
       "/ShadingType 7",
       square + interior + squareColours,
       25,
       25,
       {0.5, 0.5, 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shading =
        makeShading("<< " + c.dict + " " + header + " >> stream\n" + c.hex + ">\nendstream");
    ASSERT_NE(shading, nullptr);
    Canvas canvas(80, 80);
    shading->Paint(canvas.cr(), 0.5, false);
    expectColor(canvas, c.x, c.y, c.expected, 0.1);
  }
}

// Data that breaks off or turns to nonsense ends the mesh after the last
// complete piece; what came before still paints.
TEST(Shading, DamagedMeshDataEndsTheMeshCleanly) {
  const std::string type4 =
      "<< /ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
      "/BitsPerFlag 8 /Decode [0 255 0 255 0 1] /Filter /AHx >> stream\n";
  const std::string type6 =
      "<< /ShadingType 6 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
      "/BitsPerFlag 8 /Decode [0 255 0 255 0 1] /Filter /AHx >> stream\n";
  const std::string triangle = "000A0AFF 00460AFF 000A46FF";
  const std::string patch =
      "00 0A0A 0A14 0A1E 0A28 1428 1E28 2828 281E 2814 280A 1E0A 140A FFFFFFFF";
  struct Case {
    const char* name;
    std::string text;
    size_t pieces;
  };
  const Case cases[] = {
      {"triangle, then a vertex cut short", type4 + triangle + " 01 46>\nendstream", 1},
      {"triangle, then a new one cut short", type4 + triangle + " 00 5050FF 00>\nendstream", 1},
      {"flag 3", type4 + triangle + " 03 4646FF 01 5050FF>\nendstream", 1},
      {"flag 1 first", type4 + "01 4646FF " + triangle + ">\nendstream", 0},
      {"patch, then one cut short", type6 + patch + " 00 0A0A 0A14>\nendstream", 1},
      {"patch, then colours cut short",
       type6 + patch + " 02 2832 283C 2846 1E46 1446 0A46 0A3C 0A32 FF>\nendstream", 1},
      {"flag 2 first", type6 + "02 2832 283C 2846 1E46 1446 0A46 0A3C 0A32 FFFF>\nendstream", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shading = makeShading(c.text);
    ASSERT_NE(shading, nullptr);
    if (const auto* t = dynamic_cast<const TvdPDTriangleMeshShading*>(shading.get())) {
      EXPECT_EQ(t->GetTriangleCount(), c.pieces);
    } else if (const auto* p = dynamic_cast<const TvdPDPatchMeshShading*>(shading.get())) {
      EXPECT_EQ(p->GetPatchCount(), c.pieces);
    }
    Canvas canvas(80, 80);
    shading->Paint(canvas.cr(), 0.5, false);
    EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
    if (c.pieces > 0) {
      expectColor(canvas, 15, 15, TvdShadingRGB{1, 1, 1}, 0.02);
    }
  }
}

TEST(Shading, UnusableDescriptionsGiveNoShading) {
  const char* texts[] = {
      "<< /ShadingType 2 /Coords [0 0 1 0] /ColorSpace /DeviceRGB >>",  // no function
      "<< /ShadingType 2 /Coords [0 0 1] /ColorSpace /DeviceRGB /Function << /FunctionType 2 "
      "/Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1 >> >>",
      // The function gives fewer outputs than the space has components.
      "<< /ShadingType 2 /Coords [0 0 1 0] /ColorSpace /DeviceRGB /Function << /FunctionType 2 "
      "/Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>",
      // A function array of the wrong length.
      "<< /ShadingType 2 /Coords [0 0 1 0] /ColorSpace /DeviceRGB /Function [<< /FunctionType 2 "
      "/Domain [0 1] /C0 [0] /C1 [1] /N 1 >>] >>",
      "<< /ShadingType 3 /Coords [0 0 -1 0 0 5] /ColorSpace /DeviceGray /Function << "
      "/FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>",
      "<< /ShadingType 2 /Coords [0 0 1 0] /ColorSpace /Pattern /Function << /FunctionType 2 "
      "/Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>",
      "<< /ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 7 /BitsPerComponent 8 "
      "/BitsPerFlag 8 /Decode [0 1 0 1 0 1] >> stream\nxxxx\nendstream",
      "<< /ShadingType 6 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
      "/BitsPerFlag 8 /Decode [0 1 0 1] >> stream\nxxxx\nendstream",
      "<< /ShadingType 8 /ColorSpace /DeviceGray >>",
      // Meshes need a stream.
      "<< /ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
      "/BitsPerFlag 8 /Decode [0 1 0 1 0 1] >>",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(makeShading(text), nullptr);
  }
}

// Whatever the numbers and the transform, painting leaves Cairo working.
TEST(Shading, PaintingNeverBreaksCairo) {
  const char* texts[] = {
      "<< /ShadingType 2 /Coords [-1000000000000000000000000000000.0 0 "
      "1000000000000000000000000000000.0 0.000000000000000000000000000001] /Extend [true false] "
      "/ColorSpace "
      "/DeviceGray /Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>",
      "<< /ShadingType 3 /Coords [0 0 0 0.000000001 0 1000000000000000000000000000000.0] /Extend "
      "[false true] /ColorSpace /DeviceGray "
      "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>",
      "<< /ShadingType 3 /Coords [50 50 0.000000001 50 50 0] /Extend [true false] /ColorSpace "
      "/DeviceGray /Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>",
      "<< /ShadingType 1 /Domain [0 1000000000000000000000000000000.0 0 1] /Matrix "
      "[1000000000000000000000000000000.0 0 0 0.000000000000000000000000000001 0 0] /ColorSpace "
      "/DeviceGray /Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>",
      "<< /ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 32 /BitsPerComponent 16 "
      "/BitsPerFlag 8 /Decode [-1000000000000000000000000000000.0 "
      "1000000000000000000000000000000.0 -1000000000000000000000000000000.0 "
      "1000000000000000000000000000000.0 0 1] /Filter /AHx >> stream\n"
      "00 00000000 FFFFFFFF FFFF 00 FFFFFFFF 00000000 0000 00 7FFFFFFF 7FFFFFFF 8000>\nendstream",
      "<< /ShadingType 2 /Coords [0 0 600 800] /Extend [true true] /ColorSpace /DeviceGray "
      "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>",
      "<< /ShadingType 3 /Coords [0 0 10 50 50 600] /Extend [true true] /ColorSpace "
      "/DeviceGray /Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>",
  };
  // Tiny and huge scales, and a shading space placed far from the page, which
  // Cairo cannot turn into its fixed-point form for a gradient.
  const cairo_matrix_t placements[] = {
      {1, 0, 0, 1, 0, 0}, {1e-12, 0, 0, 1e-12, 0, 0}, {1e12, 0, 0, 1e12, 0, 0},
      {1, 8, 2, 2, 1e5, 0}, {48, 384, 96, 96, 6.5e10, 0}};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const auto shading = makeShading(text);
    ASSERT_NE(shading, nullptr);
    for (const cairo_matrix_t& placement : placements) {
      Canvas canvas(100, 100);
      cairo_transform(canvas.cr(), &placement);
      shading->Paint(canvas.cr(), 0.5, true);
      EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS) << placement.x0;
    }
  }
}

}  // namespace
}  // namespace vandrel::pdf
