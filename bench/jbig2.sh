#!/usr/bin/env bash
# JBIG2Decode: `vandrel-pdf stream` on the JBIG2 image of scanned pages and test pages
# against poppler's `pdfimages` extracting the same image (both open the PDF, decode the
# image and write its bytes). Prints per-file numbers and the overall time and
# peak-memory ratios (ours / pdfimages), best of three runs each.
#
#   bench/jbig2.sh [CORPUS_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
corpus=${1:-${VANDREL_CORPUS:-../shared/corpus}}

cmake --preset release >/dev/null
cmake --build --preset release --target vandrel-pdf >/dev/null
tool=build/release/tools/vandrel-pdf
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

files=(
  public/ocrmypdf/jbig2.pdf
  public/ocrmypdf/skew.pdf
  public/ocrmypdf/rotated_skew.pdf
  public/pdfjs-jbig2/bitmap-symbol-textrefine.pdf
  public/pdfjs-jbig2/bitmap-halftone.pdf
  public/pdfjs-jbig2/bitmap-tpgdon.pdf
)

source bench/measure.sh

sum_ours_t=0 sum_ref_t=0 sum_ours_m=0 sum_ref_m=0
printf '%-50s %9s %9s %9s %9s\n' file ours_s ref_s ours_KB ref_KB
for f in "${files[@]}"; do
  path=$corpus/$f
  [[ -f "$path" ]] || continue
  obj=$(pdfimages -list "$path" 2>/dev/null | awk '$9 == "jbig2" {print $11; exit}')
  [[ -n "$obj" ]] || continue
  read -r ot om < <(measure "$tool" stream "$path" "$obj")
  read -r rt rm_ < <(measure pdfimages -f 1 -l 1 "$path" "$scratch/img")
  printf '%-50s %9s %9s %9s %9s\n' "$f" "$ot" "$rt" "$om" "$rm_"
  sum_ours_t=$(awk "BEGIN{print $sum_ours_t + $ot}")
  sum_ref_t=$(awk "BEGIN{print $sum_ref_t + $rt}")
  sum_ours_m=$((sum_ours_m + om))
  sum_ref_m=$((sum_ref_m + rm_))
done
awk "BEGIN{printf \"time ratio (ours/pdfimages): %.2f\\n\", $sum_ours_t / ($sum_ref_t > 0 ? $sum_ref_t : 1)}"
awk "BEGIN{printf \"peak memory ratio (ours/pdfimages): %.2f\\n\", $sum_ours_m / ($sum_ref_m > 0 ? $sum_ref_m : 1)}"
