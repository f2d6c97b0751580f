# Sourced by the shell benchmarks. measure CMD ARGS... prints "seconds peak-KB" of the
# command, the best of three runs each (the command's own output is discarded).
measure() {
  local best_t="" best_m=""
  for _ in 1 2 3; do
    local out tmp
    tmp=$(mktemp)
    /usr/bin/time -o "$tmp" -f "%e %M" "$@" >/dev/null 2>&1 || true
    out=$(tail -1 "$tmp")
    rm -f "$tmp"
    local t=${out% *} m=${out#* }
    if [[ -z "$best_t" ]] || awk "BEGIN{exit !($t < $best_t)}"; then best_t=$t; fi
    if [[ -z "$best_m" ]] || (( m < best_m )); then best_m=$m; fi
  done
  echo "$best_t $best_m"
}

# measure_capped SECONDS CMD ARGS...: as measure, for a reference tool that may run away
# on hostile files: each run is stopped after SECONDS and given at most 12 GiB of
# address space. Prints "- -" when a run was stopped.
measure_capped() {
  local limit=$1
  shift
  (
    ulimit -v $((12 << 20))
    if timeout "$limit" "$@" >/dev/null 2>&1 || (( $? != 124 )); then
      measure timeout "$limit" "$@"
    else
      echo "- -"
    fi
  )
}
