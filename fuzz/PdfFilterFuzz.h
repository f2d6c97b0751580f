// Shared body of the decoder fuzz targets: the first bytes choose the filter's
// parameters, the rest is the encoded data. The decoded output is read in a mix of
// single bytes, look-ahead and bulk reads, then once more after a Reset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "TvdMemoryStream.h"
#include "TvdPDDictionary.h"
#include "TvdPDFilterManager.h"

namespace vandrel::pdf::fuzz {

constexpr size_t kMaxInput = 1 << 20;
constexpr size_t kMaxOutput = 8 << 20;  // a decompression bomb stops here

inline void DrainTwice(TvdStream& s) {
  std::vector<uint8_t> buf(4096);
  for (int pass = 0; pass < 2; ++pass) {
    s.Reset();
    size_t total = 0;
    while (total < kMaxOutput) {
      if (s.LookChar() < 0) {
        break;
      }
      s.GetChar();
      size_t n = s.Read(buf);
      total += n + 1;
      if (n == 0) {
        break;
      }
    }
  }
}

// Runs filter Name over the input; with Parms, the first five bytes choose Predictor,
// Columns, Colors, BitsPerComponent and EarlyChange.
inline int RunFilter(std::string_view Name, bool Parms, const uint8_t* Data, size_t Size) {
  if (Size > kMaxInput) {
    return 0;
  }
  TvdPDDictionary parms;
  if (Parms) {
    if (Size < 5) {
      return 0;
    }
    static constexpr int kPredictors[] = {1, 2, 10, 11, 12, 13, 14, 15, 1, 12};
    static constexpr int kBits[] = {1, 2, 4, 8, 16, 8, 8, 3};
    parms.Add("Predictor", std::make_unique<TvdPDInteger>(kPredictors[Data[0] % 10]));
    parms.Add("Columns", std::make_unique<TvdPDInteger>(Data[1] % 64));
    parms.Add("Colors", std::make_unique<TvdPDInteger>(Data[2] % 5));
    parms.Add("BitsPerComponent", std::make_unique<TvdPDInteger>(kBits[Data[3] % 8]));
    parms.Add("EarlyChange", std::make_unique<TvdPDInteger>(Data[4] & 1));
    Data += 5;
    Size -= 5;
  }
  auto source = std::make_unique<TvdMemoryStream>(
      std::span<const uint8_t>(Data, Size));
  auto stream = TvdPDFilterManager::MakeFilter(
      Name, TvdFilterArgs{std::move(source), Parms ? &parms : nullptr, nullptr});
  DrainTwice(*stream);
  return 0;
}

}  // namespace vandrel::pdf::fuzz
