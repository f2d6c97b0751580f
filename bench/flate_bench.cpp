// Flate decoding speed of our decoder against zlib's inflate on the same zlib data.
// Each input file is compressed with zlib (level 6) in memory, then decoded by both
// until at least half a second has passed; prints MB/s and the ratio of times.
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TvdFlateStream.h"
#include "TvdMemoryStream.h"

using namespace vandrel::pdf;
using Clock = std::chrono::steady_clock;

namespace {

template <class F>
double SecondsPerRun(F&& run) {
  int runs = 0;
  auto start = Clock::now();
  double elapsed = 0;
  do {
    run();
    ++runs;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < 0.5);
  return elapsed / runs;
}

}  // namespace

int main(int argc, char** argv) {
  double oursTotal = 0, zlibTotal = 0, bytesTotal = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::vector<uint8_t> raw{std::istreambuf_iterator<char>(in), {}};
    if (raw.empty()) {
      continue;
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    auto packed = std::make_shared<std::vector<uint8_t>>(size);
    compress2(packed->data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6);
    packed->resize(size);
    std::vector<uint8_t> out(raw.size() + 1);

    double tZlib = SecondsPerRun([&] {
      uLongf outLen = static_cast<uLongf>(out.size());
      uncompress(out.data(), &outLen, packed->data(), static_cast<uLong>(packed->size()));
    });
    size_t got = 0;
    double tOurs = SecondsPerRun([&] {
      TvdFlateStream s(std::make_unique<TvdMemoryStream>(
          std::shared_ptr<const std::vector<uint8_t>>(packed)));
      got = s.Read(out);
    });
    if (got != raw.size()) {
      std::fprintf(stderr, "%s: decoded %zu of %zu bytes\n", argv[i], got, raw.size());
      return 1;
    }
    double mb = raw.size() / 1e6;
    std::printf("%-60s %8.1f MB  ours %7.1f MB/s  zlib %7.1f MB/s  ratio %.2f\n", argv[i], mb,
                mb / tOurs, mb / tZlib, tOurs / tZlib);
    oursTotal += tOurs;
    zlibTotal += tZlib;
    bytesTotal += mb;
  }
  if (zlibTotal > 0) {
    std::printf("flate time ratio (ours / zlib): %.2f  (target at most 1.5)\n",
                oursTotal / zlibTotal);
  }
  return 0;
}
