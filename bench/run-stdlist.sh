#!/usr/bin/env bash
# What the list library's generality costs: the sieve and queens written
# over StdList (bench/tirel/*_stdlist.cpp) against the hand-built versions
# of the same algorithms (bench/tirel/sieve.cpp, queens.cpp), the native C++
# versions and the Haskell versions, in one run:
#
#   bench/run-stdlist.sh [RUNS]          RUNS defaults to 5
#
# Builds as bench/run.sh does (a Release build in build-bench/, GHC -O2 when
# GHC is installed), checks that every version prints the same result, and
# prints medians of processor time and peak memory with their ratios.  The
# versions take turns, one run each per round.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"
build="$root/build-bench"
work="$build/bench-stdlist"
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-2}"

# name, argument, heap size of the machine's runs
benchmarks=(
  "sieve 10000 2m"
  "queens 12 2m"
)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=(bench_measure)
for b in "${benchmarks[@]}"; do
  set -- $b
  targets+=("bench_tirel_$1" "bench_tirel_$1_stdlist" "bench_native_$1")
done
cmake --build "$build" --target "${targets[@]}" >/dev/null
mkdir -p "$work"

versions=(stdlist hand native)
if command -v ghc >/dev/null 2>&1; then
  versions+=(ghc)
  for b in "${benchmarks[@]}"; do
    set -- $b
    ghc -O2 -v0 -outputdir "$work/ghc-$1" -o "$work/ghc_$1" "$root/bench/haskell/$1.hs"
  done
else
  echo "GHC is not installed: its columns stay empty (bench/run.sh installs it)" >&2
fi

set_command() {
  local version="$1" name="$2" argument="$3" heap="$4"
  case "$version" in
    stdlist) command=("$build/bench/bench_tirel_${name}_stdlist" -h "$heap" "$argument") ;;
    hand) command=("$build/bench/bench_tirel_$name" -h "$heap" "$argument") ;;
    native) command=("$build/bench/bench_native_$name" "$argument") ;;
    ghc) command=("$work/ghc_$name" "$argument") ;;
  esac
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
figure() { cut -d' ' -f"$3" "$work/$1.$2.figures" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }
megabytes() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

echo "StdList versions against hand-built, native and GHC versions, median of $runs runs, processor seconds; load average $(cut -d' ' -f1 /proc/loadavg) at the start"
echo
echo "| program | StdList s | hand-built s | native s | GHC s | StdList/hand-built | StdList/native | StdList/GHC | hand-built/GHC | StdList MB | hand-built MB | GHC MB |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
failed=0
for b in "${benchmarks[@]}"; do
  set -- $b
  name="$1"
  for version in "${versions[@]}"; do : >"$work/$name.$version.figures"; done
  for ((round = 1; round <= runs; round++)); do
    for version in "${versions[@]}"; do
      set_command "$version" "$@"
      output=/dev/null
      [ "$round" -eq 1 ] && output="$work/$name.$version.raw"
      "$build/bench/bench_measure" 1 "$output" "${command[@]}" >>"$work/$name.$version.figures"
    done
  done
  for version in "${versions[@]}"; do
    tr -d '\r' <"$work/$name.$version.raw" >"$work/$name.$version.out"
    if ! cmp -s "$work/$name.stdlist.out" "$work/$name.$version.out"; then
      echo "$name: the StdList version and $version print different results" >&2
      failed=1
    fi
  done
  s="$(figure "$name" stdlist 2)" h="$(figure "$name" hand 2)" n="$(figure "$name" native 2)"
  g=- gm=- g_ratio=- hg_ratio=-
  if [[ " ${versions[*]} " == *" ghc "* ]]; then
    g="$(figure "$name" ghc 2)" gm="$(megabytes "$(figure "$name" ghc 3)")"
    g_ratio="$(ratio "$s" "$g")" hg_ratio="$(ratio "$h" "$g")"
  fi
  echo "| $name $2 | $s | $h | $n | $g | $(ratio "$s" "$h") | $(ratio "$s" "$n") | $g_ratio | $hg_ratio | $(megabytes "$(figure "$name" stdlist 3)") | $(megabytes "$(figure "$name" hand 3)") | $gm |"
done
exit "$failed"
