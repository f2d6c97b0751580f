#!/usr/bin/env bash
# `vandrel-pdf check` against `qpdf --check` on the largest PDFs of the corpus (the
# encrypted ones left out), and Flate decoding against zlib. Prints per-file numbers and
# the overall time and peak-memory ratios (ours / qpdf).
#
#   bench/pdf-check.sh [CORPUS_DIR] [NUMBER_OF_FILES]
set -euo pipefail
cd "$(dirname "$0")/.."
corpus=${1:-../shared/corpus}
count=${2:-12}

cmake --preset release >/dev/null
cmake --build --preset release --target vandrel-pdf pdf_core >/dev/null
tool=build/release/tools/vandrel-pdf
bench_bin=build/release/bench-flate
g++ -std=c++20 -O2 -Ipdf/core bench/flate_bench.cpp build/release/pdf/core/libpdf_core.a -lz \
  -o "$bench_bin"

# Largest PDFs by the manifest's byte count, without the encrypted ones.
mapfile -t files < <(awk -F'\t' '$1 ~ /\.pdf$/ && $6 !~ /encrypted|aes|password/ {print $8 "\t" $1}' \
  "$corpus/MANIFEST.tsv" | sort -rn | head -n "$count" | cut -f2)

source bench/measure.sh

printf '%-70s %8s %8s %9s %9s\n' file ours_s qpdf_s ours_KB qpdf_KB
ot=0; qt=0; om=0; qm=0
for rel in "${files[@]}"; do
  f="$corpus/$rel"
  read -r t1 m1 < <(measure "$tool" check "$f")
  read -r t2 m2 < <(measure qpdf --check "$f")
  printf '%-70s %8s %8s %9s %9s\n' "$rel" "$t1" "$t2" "$m1" "$m2"
  ot=$(awk "BEGIN{print $ot + $t1}"); qt=$(awk "BEGIN{print $qt + $t2}")
  om=$(awk "BEGIN{print $om + $m1}"); qm=$(awk "BEGIN{print $qm + $m2}")
done
awk "BEGIN{printf \"check time ratio (ours / qpdf): %.2f  (target at most 1.0)\n\", $ot / $qt}"
awk "BEGIN{printf \"check peak-memory ratio (ours / qpdf): %.2f  (target at most 1.5)\n\", $om / $qm}"

# Flate: the largest files of a few kinds, compressed by zlib in memory.
"$bench_bin" "$corpus/debian/fonts/fonts-dejavu-core__DejaVuSans-Bold.ttf" \
  "$corpus/debian/fonts/lmodern__lmr10.afm" "${files[@]/#/$corpus/}"
