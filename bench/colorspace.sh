#!/usr/bin/env bash
# Per-pixel cost of image colour conversion through an Indexed and a DeviceN
# space, printed beside a loop that only copies the sample bytes (the floor any
# conversion has to pay), as nanoseconds per pixel and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release >/dev/null
cmake --build --preset release --target pdf_render pdf_core >/dev/null
out=build/release/bench
mkdir -p "$out"
${CXX:-g++} -O2 -std=c++20 -Ipdf/render -Ipdf/core bench/colorspace_bench.cpp \
  build/release/pdf/render/libpdf_render.a build/release/pdf/core/libpdf_core.a \
  -o "$out/colorspace_bench"
"$out/colorspace_bench"
