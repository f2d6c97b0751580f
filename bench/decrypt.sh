#!/usr/bin/env bash
# Decryption speed: `vandrel-pdf check` (every object fetched, every stream deciphered
# and decoded) against `qpdf --decrypt` (every object deciphered and written out) on the
# largest encrypted PDFs of the corpus that open with the empty user password. Prints
# per-file numbers and the overall time and peak-memory ratios (ours / qpdf).
#
#   bench/decrypt.sh [CORPUS_DIR] [NUMBER_OF_FILES]
set -euo pipefail
cd "$(dirname "$0")/.."
corpus=${1:-../shared/corpus}
count=${2:-8}

cmake --preset release >/dev/null
cmake --build --preset release --target vandrel-pdf >/dev/null
tool=build/release/tools/vandrel-pdf
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Encrypted PDFs by the manifest's byte count, largest first; those the empty password
# does not open are passed over.
mapfile -t candidates < <(awk -F'\t' '$1 ~ /\.pdf$/ && $6 ~ /encrypted-|aes|password-/ {print $8 "\t" $1}' \
  "$corpus/MANIFEST.tsv" | sort -rn | cut -f2)
files=()
for rel in "${candidates[@]}"; do
  ((${#files[@]} < count)) || break
  if "$tool" info "$corpus/$rel" >/dev/null 2>&1 &&
    qpdf --decrypt "$corpus/$rel" "$scratch/probe.pdf" >/dev/null 2>&1; then
    files+=("$rel")
  fi
done

source bench/measure.sh

printf '%-70s %8s %8s %9s %9s\n' file ours_s qpdf_s ours_KB qpdf_KB
ot=0; qt=0; om=0; qm=0
for rel in "${files[@]}"; do
  f="$corpus/$rel"
  read -r t1 m1 < <(measure "$tool" check "$f")
  read -r t2 m2 < <(measure qpdf --decrypt "$f" "$scratch/out.pdf")
  printf '%-70s %8s %8s %9s %9s\n' "$rel" "$t1" "$t2" "$m1" "$m2"
  ot=$(awk "BEGIN{print $ot + $t1}"); qt=$(awk "BEGIN{print $qt + $t2}")
  om=$(awk "BEGIN{print $om + $m1}"); qm=$(awk "BEGIN{print $qm + $m2}")
done
awk "BEGIN{printf \"decrypt time ratio (ours / qpdf): %.2f  (target at most 1.0)\n\", $ot / $qt}"
awk "BEGIN{printf \"decrypt peak-memory ratio (ours / qpdf): %.2f\n\", $om / $qm}"
