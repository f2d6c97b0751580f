// The generic and refinement region decoders against a plain model of T.88 6.2.5 and
// 6.3.5 that reads every context pixel through JBIG2Bitmap::Get: random coded data with
// every template, adaptive pixels near, far and at places not yet decoded, typical
// prediction, SKIP, reference offsets and widths around byte edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "JBIG2GenericRegion.h"
#include "JBIG2RefinementRegion.h"

namespace vandrel::codecs {
namespace {

// A context pixel: a fixed place, or adaptive pixel `at` (an index into the AT pairs);
// on the reference bitmap for refinement templates when `reference` is set.
struct Place {
  int dx;
  int dy;
  int at = -1;
  bool reference = false;
};
Place at(int index, bool reference = false) {
  return {0, 0, index, reference};
}
Place ref(int dx, int dy) {
  return {dx, dy, -1, true};
}

// The context bits of each template from the most significant one.
const std::vector<Place> kGenericPlaces[5] = {
    {at(3),
     {-1, -2},
     {0, -2},
     {1, -2},
     at(2),
     at(1),
     {-2, -1},
     {-1, -1},
     {0, -1},
     {1, -1},
     {2, -1},
     at(0),
     {-4, 0},
     {-3, 0},
     {-2, 0},
     {-1, 0}},
    {{-1, -2},
     {0, -2},
     {1, -2},
     {2, -2},
     {-2, -1},
     {-1, -1},
     {0, -1},
     {1, -1},
     {2, -1},
     at(0),
     {-3, 0},
     {-2, 0},
     {-1, 0}},
    {{-1, -2}, {0, -2}, {1, -2}, {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, at(0), {-2, 0}, {-1, 0}},
    {{-3, -1}, {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, at(0), {-4, 0}, {-3, 0}, {-2, 0}, {-1, 0}},
    // The extended template.
    {at(10),
     at(3),
     at(1),
     at(4),
     at(8),
     at(11),
     at(2),
     {-1, -1},
     {0, -1},
     {1, -1},
     at(5),
     at(9),
     at(7),
     at(6),
     at(0),
     {-1, 0}},
};
constexpr uint32_t kGenericSltp[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};

const std::vector<Place> kRefinementPlaces[2] = {
    {at(0),
     {0, -1},
     {1, -1},
     {-1, 0},
     at(1, true),
     ref(0, -1),
     ref(1, -1),
     ref(-1, 0),
     ref(0, 0),
     ref(1, 0),
     ref(-1, 1),
     ref(0, 1),
     ref(1, 1)},
    {{-1, -1},
     {0, -1},
     {1, -1},
     {-1, 0},
     ref(0, -1),
     ref(-1, 0),
     ref(0, 0),
     ref(1, 0),
     ref(0, 1),
     ref(1, 1)},
};
constexpr uint32_t kRefinementSltp[2] = {0x0010, 0x0008};

// A fixed pseudo-random sequence.
class Random {
 public:
  explicit Random(uint32_t seed) : FState(seed) {}
  uint32_t Next() {
    FState = FState * 1103515245u + 12345u;
    return FState >> 16;
  }
  std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> v(n);
    for (auto& b : v) {
      b = static_cast<uint8_t>(Next());
    }
    return v;
  }
  // Random pixels in blocks of 3 x 3, so that typical prediction finds uniform places.
  JBIG2Bitmap Blocks(uint32_t w, uint32_t h) {
    JBIG2Bitmap b(w, h);
    for (uint32_t y = 0; y < h; y += 3) {
      for (uint32_t x = 0; x < w; x += 3) {
        const int v = static_cast<int>(Next() & 1);
        for (uint32_t j = y; j < y + 3; ++j) {
          for (uint32_t i = x; i < x + 3; ++i) {
            b.Set(i, j, v);
          }
        }
      }
    }
    return b;
  }

 private:
  uint32_t FState;
};

uint32_t modelContext(const std::vector<Place>& places,
                      const JBIG2Bitmap& region,
                      const JBIG2Bitmap* reference,
                      const int8_t* atPairs,
                      int64_t x,
                      int64_t y,
                      int64_t rx,
                      int64_t ry) {
  uint32_t cx = 0;
  for (const Place& p : places) {
    const int64_t dx = p.at >= 0 ? atPairs[2 * p.at] : p.dx;
    const int64_t dy = p.at >= 0 ? atPairs[2 * p.at + 1] : p.dy;
    const int v = p.reference ? reference->Get(rx + dx, ry + dy) : region.Get(x + dx, y + dy);
    cx = (cx << 1) | static_cast<uint32_t>(v);
  }
  return cx;
}

JBIG2Bitmap modelGeneric(const JBIG2GenericRegionParams& p, std::span<const uint8_t> data) {
  const int t = p.GBTEMPLATE == 0 && p.EXTTEMPLATE ? 4 : p.GBTEMPLATE;
  JBIG2ArithmeticDecoder decoder(data);
  JBIG2ArithContexts contexts(JBIG2GenericRegion::ContextCount(p.GBTEMPLATE));
  JBIG2Bitmap b(p.GBW, p.GBH);
  int ltp = 0;
  for (uint32_t y = 0; y < p.GBH; ++y) {
    if (p.TPGDON) {
      ltp ^= decoder.Decode(contexts, kGenericSltp[p.GBTEMPLATE]);
      if (ltp) {
        for (uint32_t x = 0; x < p.GBW; ++x) {
          b.Set(x, y, b.Get(x, int64_t{y} - 1));
        }
        continue;
      }
    }
    for (uint32_t x = 0; x < p.GBW; ++x) {
      if (p.SKIP && p.SKIP->Get(x, y)) {
        continue;
      }
      const uint32_t cx = modelContext(kGenericPlaces[t], b, nullptr, p.GBAT.data(), x, y, 0, 0);
      b.Set(x, y, decoder.Decode(contexts, cx));
    }
  }
  return b;
}

JBIG2Bitmap modelRefinement(const JBIG2RefinementParams& p, std::span<const uint8_t> data) {
  JBIG2ArithmeticDecoder decoder(data);
  JBIG2ArithContexts contexts(JBIG2RefinementRegion::ContextCount(p.GRTEMPLATE));
  const JBIG2Bitmap& r = *p.GRREFERENCE;
  JBIG2Bitmap b(p.GRW, p.GRH);
  int ltp = 0;
  for (uint32_t y = 0; y < p.GRH; ++y) {
    if (p.TPGRON) {
      ltp ^= decoder.Decode(contexts, kRefinementSltp[p.GRTEMPLATE]);
    }
    const int64_t ry = int64_t{y} - p.GRREFERENCEDY;
    for (uint32_t x = 0; x < p.GRW; ++x) {
      const int64_t rx = int64_t{x} - p.GRREFERENCEDX;
      if (ltp) {
        int ones = 0;
        for (int j = -1; j <= 1; ++j) {
          for (int i = -1; i <= 1; ++i) {
            ones += r.Get(rx + i, ry + j);
          }
        }
        if (ones == 0 || ones == 9) {
          b.Set(x, y, ones == 9);
          continue;
        }
      }
      const uint32_t cx =
          modelContext(kRefinementPlaces[p.GRTEMPLATE], b, &r, p.GRAT.data(), x, y, rx, ry);
      b.Set(x, y, decoder.Decode(contexts, cx));
    }
  }
  return b;
}

// Adaptive pixels for every template: at the nominal places, at places read from the
// current row's register, the row windows and the byte edges between them, and at places
// not decoded yet (which read as 0).
struct AtCase {
  const char* name;
  std::array<int8_t, 24> pairs;
};
const AtCase kAtCases[] = {
    {"near",
     {3, -1, -3, -1, 2, -2, -2, -2, 1, -2, 2, -1, -3, 0, -4, 0, 2, -2, 3, -1, -2, -2, -3, -1}},
    {"far", {-128, -1, 127, -128, -17, 0,    -128, 0, 100, -3, 8,   -2,
             -8,   -1, 9,   -5,   -9,  -128, -16,  0, -1,  0,  127, -1}},
    {"far, other order", {-16,  0, -1,  0,  127, -1, -128, -1, 127, -128, -17, 0,
                          -128, 0, 100, -3, 8,   -2, -8,   -1, 9,   -5,   -9,  -128}},
    {"at or after the pixel",
     {0, 0, 5, 0, -3, 1, 127, 127, 0, 0, 5, 0, -3, 1, 127, 127, 0, 0, 5, 0, -3, 1, 127, 127}},
};
constexpr uint32_t kWidths[] = {1, 7, 9, 64, 203};

TEST(JBIG2Region, GenericRegionsDecodeAsTheModelSays) {
  Random random(7);
  const auto data = random.Bytes(3000);
  for (int t = 0; t < 5; ++t) {
    for (const AtCase& a : kAtCases) {
      for (uint32_t w : kWidths) {
        for (int variant = 0; variant < 3; ++variant) {
          JBIG2GenericRegionParams p;
          p.GBW = w;
          p.GBH = 23;
          p.GBTEMPLATE = t == 4 ? 0 : t;
          p.EXTTEMPLATE = t == 4;
          p.GBAT = a.pairs;
          p.TPGDON = variant == 1;
          const JBIG2Bitmap skip = random.Blocks(w, p.GBH);
          p.SKIP = variant == 2 ? &skip : nullptr;
          SCOPED_TRACE("template " + std::to_string(t) + ", " + a.name + ", width " +
                       std::to_string(w) + ", variant " + std::to_string(variant));
          JBIG2ArithmeticDecoder decoder(data);
          JBIG2ArithContexts contexts;
          const JBIG2Bitmap got = JBIG2GenericRegion::DecodeArith(p, decoder, contexts);
          EXPECT_EQ(got.Bytes(), modelGeneric(p, data).Bytes());
        }
      }
    }
  }
}

TEST(JBIG2Region, RefinementRegionsDecodeAsTheModelSays) {
  Random random(11);
  const auto data = random.Bytes(3000);
  struct Offset {
    int32_t dx;
    int32_t dy;
  };
  const Offset offsets[] = {{0, 0}, {3, -2}, {-9, 5}, {1000, 0}};
  for (int t = 0; t < 2; ++t) {
    for (const AtCase& a : kAtCases) {
      for (uint32_t w : kWidths) {
        for (const Offset& o : offsets) {
          for (bool tpgron : {false, true}) {
            const JBIG2Bitmap reference = random.Blocks(w + 5, 20);
            JBIG2RefinementParams p;
            p.GRW = w;
            p.GRH = 23;
            p.GRTEMPLATE = t;
            p.GRREFERENCE = &reference;
            p.GRREFERENCEDX = o.dx;
            p.GRREFERENCEDY = o.dy;
            p.TPGRON = tpgron;
            std::copy_n(a.pairs.begin(), 4, p.GRAT.begin());
            SCOPED_TRACE("template " + std::to_string(t) + ", " + a.name + ", width " +
                         std::to_string(w) + ", offset " + std::to_string(o.dx) + "," +
                         std::to_string(o.dy) + (tpgron ? ", TPGRON" : ""));
            JBIG2ArithmeticDecoder decoder(data);
            JBIG2ArithContexts contexts;
            const JBIG2Bitmap got = JBIG2RefinementRegion::Decode(p, decoder, contexts);
            EXPECT_EQ(got.Bytes(), modelRefinement(p, data).Bytes());
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace vandrel::codecs
