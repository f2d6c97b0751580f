#!/usr/bin/env bash
# Page rendering: `vandrel-pdf render` against `mutool draw`, both writing every page
# of a PDF as PNG at 100 dpi, over the corpus PDFs that show no text (no font tag in
# the manifest; files that cannot be opened left out). Prints per-file numbers, then
# the time and peak-memory ratios (ours / mutool, sums over the files, best of three
# runs each) overall and per category: transparency (soft masks, groups), scans
# (bilevel codecs, OCR pages), images, vector (the rest). With --text it takes the PDFs
# that show text instead, in categories by font kind (the first font tag of the file:
# truetype, type1-embedded, cff, cid, type3, not-embedded, opentype, mmtype1).
# A file mutool does not finish within two minutes (a few hostile files make it run for
# many minutes and take most of the machine's memory) is shown with "-" and left out of
# the sums.
#
#   bench/render.sh [--text] [CORPUS_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
text=0
if [[ "${1:-}" == --text ]]; then
  text=1
  shift
fi
corpus=${1:-${VANDREL_CORPUS:-../shared/corpus}}

cmake --preset release >/dev/null
cmake --build --preset release --target vandrel-pdf >/dev/null
tool=build/release/tools/vandrel-pdf
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

source bench/measure.sh

# "category<TAB>path" of every text-free PDF of the manifest, or with --text of every
# PDF that shows text.
mapfile -t entries < <(awk -F'\t' -v text="$text" '
  NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
  {
    path = $col["relpath"]; f = $col["features"]
    if (path !~ /\.pdf$/) next
    if (f ~ /unopenable|password-required|password-nonempty/) next
    fonts = match(f, /type1-embedded|truetype|cff|cid-|type3|not-embedded-|opentype|mmtype1/)
    if (text) {
      if (!fonts) next
      kind = substr(f, RSTART, RLENGTH); sub(/-$/, "", kind)
      print kind "\t" path
      next
    }
    if (fonts) next
    if (f ~ /smask|transparency-group|softmask-extgstate/) cat = "transparency"
    else if (f ~ /jbig2|ccitt/ || path ~ /^ocr\// || path ~ /ocrmypdf/) cat = "scans"
    else if (f ~ /image|dct|jpx|inline-image/) cat = "images"
    else cat = "vector"
    print cat "\t" path
  }' "$corpus/MANIFEST.tsv")

declare -A ot_sum rt_sum om_sum rm_sum
printf '%-13s %-58s %8s %8s %9s %9s\n' category file ours_s ref_s ours_KB ref_KB
for entry in "${entries[@]}"; do
  cat=${entry%%$'\t'*}
  f=${entry#*$'\t'}
  path=$corpus/$f
  [[ -f "$path" ]] || continue
  read -r ot om < <(measure "$tool" render --dpi 100 "$path" "$scratch/v%d.png")
  read -r rt rm_ < <(measure_capped 120 mutool draw -q -r 100 -o "$scratch/m%d.png" "$path")
  printf '%-13s %-58s %8s %8s %9s %9s\n' "$cat" "$f" "$ot" "$rt" "$om" "$rm_"
  [[ "$rt" == - ]] && continue
  for key in all "$cat"; do
    ot_sum[$key]=$(awk "BEGIN{print ${ot_sum[$key]:-0} + $ot}")
    rt_sum[$key]=$(awk "BEGIN{print ${rt_sum[$key]:-0} + $rt}")
    om_sum[$key]=$(( ${om_sum[$key]:-0} + om ))
    rm_sum[$key]=$(( ${rm_sum[$key]:-0} + rm_ ))
  done
done

echo
for key in all $(printf '%s\n' "${!ot_sum[@]}" | grep -vx all | sort); do
  awk -v k="$key" -v ot="${ot_sum[$key]}" -v rt="${rt_sum[$key]}" \
      -v om="${om_sum[$key]}" -v rm="${rm_sum[$key]}" 'BEGIN {
    printf "%-13s time ratio %.2f (%.1f s / %.1f s)  memory ratio %.2f\n",
           k, (rt > 0 ? ot / rt : 0), ot, rt, (rm > 0 ? om / rm : 0) }'
done
