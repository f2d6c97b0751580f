// Per-pixel cost of converting a 1000 x 1000 image to RGB through an Indexed
// and a DeviceN colour space, beside a loop that only copies the sample bytes.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TvdPDColorSpace.h"
#include "TvdPDImageColorMap.h"
#include "TvdPDParser.h"

using namespace vandrel::pdf;

namespace {

constexpr int kW = 1000;
constexpr int kH = 1000;

template <class F>
double nsPerPixel(F&& body) {
  // Best of three runs: the machine is shared and noisy.
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    const auto t0 = std::chrono::steady_clock::now();
    body();
    const auto t1 = std::chrono::steady_clock::now();
    const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / (kW * kH);
    best = ns < best ? ns : best;
  }
  return best;
}

double convert(const TvdPDImageColorMap& map,
               int comps,
               const std::vector<uint8_t>& samples,
               std::vector<uint8_t>& rgbOut) {
  return nsPerPixel([&] {
    for (int y = 0; y < kH; ++y) {
      const std::span<const uint8_t> row(samples.data() + static_cast<size_t>(y) * kW * comps,
                                         static_cast<size_t>(kW) * comps);
      uint8_t* out = rgbOut.data() + static_cast<size_t>(y) * kW * 3;
      for (int x = 0; x < kW; ++x) {
        TvdRGB rgb;
        map.GetRGB(row, static_cast<size_t>(x) * comps, rgb);
        out[3 * x] = static_cast<uint8_t>((rgb.R * 255 + 32768) >> 16);
        out[3 * x + 1] = static_cast<uint8_t>((rgb.G * 255 + 32768) >> 16);
        out[3 * x + 2] = static_cast<uint8_t>((rgb.B * 255 + 32768) >> 16);
      }
    }
  });
}

double copyOnly(int comps, const std::vector<uint8_t>& samples, std::vector<uint8_t>& out) {
  return nsPerPixel([&] {
    for (int y = 0; y < kH; ++y) {
      const uint8_t* in = samples.data() + static_cast<size_t>(y) * kW * comps;
      uint8_t* o = out.data() + static_cast<size_t>(y) * kW * comps;
      for (int x = 0; x < kW * comps; ++x) {
        o[x] = in[x];
      }
      // Keep the compiler from removing the loop.
      asm volatile("" : : "r"(o) : "memory");
    }
  });
}

}  // namespace

int main() {
  std::vector<uint8_t> rgb(static_cast<size_t>(kW) * kH * 3);

  // Indexed over DeviceRGB with a full 256-entry palette, 8-bit indices.
  std::string palette;
  for (int i = 0; i < 256; ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", i, 255 - i, (i * 7) & 255);
    palette += hex;
  }
  const auto indexedObj = TvdPDParser::ParseText("[/Indexed /DeviceRGB 255 <" + palette + ">]");
  const auto indexed = TvdPDColorSpace::MakeColorSpace(indexedObj.get());
  std::vector<uint8_t> indices(static_cast<size_t>(kW) * kH);
  for (size_t i = 0; i < indices.size(); ++i) {
    indices[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  }
  const TvdPDImageColorMap indexedMap(8, indexed.get(), nullptr);

  // DeviceN with two inks and a calculator tint transform into DeviceCMYK, the
  // common shape in print-production files.
  const auto devnObj = TvdPDParser::ParseText(
      "[/DeviceN [/Orange /Green] /DeviceCMYK << /FunctionType 4 /Domain [0 1 0 1] "
      "/Range [0 1 0 1 0 1 0 1] >> stream\n"
      "{ 2 copy 0.8 mul exch 0.1 mul add dup 1 gt { pop 1 } if 3 1 roll "
      "0.6 mul exch 0.9 mul add dup 1 gt { pop 1 } if 0 0 }\nendstream]");
  const auto devn = TvdPDColorSpace::MakeColorSpace(devnObj.get());
  // Two sample sets: a smooth two-ink gradient (few distinct colours per row,
  // as in real artwork) and independent random inks (nearly every pixel a new
  // colour: the worst case, where every pixel runs the tint transform).
  std::vector<uint8_t> inks(static_cast<size_t>(kW) * kH * 2);
  std::vector<uint8_t> noise(inks.size());
  uint32_t state = 2463534242u;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const size_t i = (static_cast<size_t>(y) * kW + x) * 2;
      inks[i] = static_cast<uint8_t>(x * 255 / (kW - 1));
      inks[i + 1] = static_cast<uint8_t>(y * 255 / (kH - 1));
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      noise[i] = static_cast<uint8_t>(state);
      noise[i + 1] = static_cast<uint8_t>(state >> 8);
    }
  }
  const TvdPDImageColorMap devnMap(8, devn.get(), nullptr);
  if (!indexed || !devn || !indexedMap.IsOk() || !devnMap.IsOk()) {
    std::fprintf(stderr, "could not build the colour spaces\n");
    return 1;
  }

  std::vector<uint8_t> copy1(indices.size());
  std::vector<uint8_t> copy2(inks.size());
  const double copyIndexed = copyOnly(1, indices, copy1);
  const double ourIndexed = convert(indexedMap, 1, indices, rgb);
  const double copyDevn = copyOnly(2, inks, copy2);
  const double ourDevn = convert(devnMap, 2, inks, rgb);
  const TvdPDImageColorMap devnMap2(8, devn.get(), nullptr);
  const double ourDevnNoise = convert(devnMap2, 2, noise, rgb);

  std::printf("%-30s %12s %12s %10s\n", "1000x1000 image to RGB", "ours ns/px", "copy ns/px",
              "ratio");
  std::printf("%-30s %12.2f %12.2f %10.1f\n", "Indexed (8-bit, DeviceRGB)", ourIndexed, copyIndexed,
              ourIndexed / copyIndexed);
  std::printf("%-30s %12.2f %12.2f %10.1f\n", "DeviceN (2 inks, gradient)", ourDevn, copyDevn,
              ourDevn / copyDevn);
  std::printf("%-30s %12.2f %12.2f %10.1f\n", "DeviceN (2 inks, random)", ourDevnNoise, copyDevn,
              ourDevnNoise / copyDevn);
  return 0;
}
