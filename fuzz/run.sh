#!/usr/bin/env bash
# Builds the fuzz targets and runs them:
#   fuzz/run.sh TARGET MINUTES     one target (options, numbers, console, ...)
#   fuzz/run.sh all MINUTES        every target, one after the other
# The build is build-fuzz/ (-DTIREL_FUZZ=ON).  New inputs go to a work
# corpus outside the repository (FUZZ_WORK, default build-fuzz/runs/TARGET),
# the seed corpus fuzz/corpus/TARGET is only read; an input that fails is
# written to fuzz/crashes/TARGET/, which the suite replays with the corpus.
# The fuzzer runs at the lowest priority, with its log in the work directory.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -eq 2 ] || { echo "usage: fuzz/run.sh TARGET|all MINUTES" >&2; exit 2; }
target="$1"; minutes="$2"
build="$root/build-fuzz"

targets=()
if [ "$target" = all ]; then
  for f in "$root"/fuzz/*.cpp; do
    name="$(basename "$f" .cpp)"
    [ "$name" = replay_main ] || targets+=("$name")
  done
else
  [ -f "$root/fuzz/$target.cpp" ] || { echo "no fuzz target $target" >&2; exit 2; }
  targets=("$target")
fi

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTIREL_FUZZ=ON >/dev/null
for t in "${targets[@]}"; do cmake --build "$build" --target "fuzz_$t" -- -j2 >/dev/null; done

status=0
for t in "${targets[@]}"; do
  work="${FUZZ_WORK:-$build/runs}/$t"
  mkdir -p "$work/corpus" "$root/fuzz/crashes/$t"
  echo "== $t for $minutes minutes (log: $work/fuzz.log)"
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" nice -n 19 "$build/fuzz/fuzz_$t" \
    -max_total_time=$((minutes * 60)) -timeout=30 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="$root/fuzz/crashes/$t/" "$work/corpus" "$root/fuzz/corpus/$t" >"$work/fuzz.log" 2>&1 \
    || { status=1; echo "   failed: see $work/fuzz.log and fuzz/crashes/$t/"; }
  grep 'cov:' "$work/fuzz.log" | tail -1 || true
done
exit $status
