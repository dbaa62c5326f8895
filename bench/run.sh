#!/usr/bin/env bash
# Builds the benchmarks, checks that every version prints the same result,
# runs each version several times and prints a table of medians:
#
#   bench/run.sh [RUNS]          RUNS defaults to 5
#
# Versions: ours (compiled by hand for the machine, bench/tirel/, built with
# the project's CMake in a Release build and linked against libtirel.so), a
# native C++ version of the same algorithm (bench/native/), and the same
# program in Haskell (bench/haskell/) compiled with GHC -O2; GHC is installed
# with apt-get when it is missing, and its columns stay empty if that fails.
#
# Times are processor time (user + system) of the whole process: on a
# machine shared with other work they vary far less than wall-clock time,
# which is shown as well.  Memory is the peak resident set size.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"
build="$root/build-bench"
work="$build/bench-run"
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-2}"

# name, the program's argument, the heap size of our run (the smallest round
# size with which it runs comfortably) and its other run-time options.
# Binary trees prints its lines itself; -nr keeps _driver from printing the
# last check once more.
benchmarks=(
  "nfib 40 256k"
  "sieve 10000 2m"
  "queens 12 256k"
  "binarytrees 20 256m -nr"
)

# --- Build -------------------------------------------------------------------

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=(bench_measure)
for b in "${benchmarks[@]}"; do
  set -- $b
  targets+=("bench_tirel_$1" "bench_native_$1")
done
cmake --build "$build" --target "${targets[@]}" >/dev/null
mkdir -p "$work"

have_ghc=yes
if ! command -v ghc >/dev/null 2>&1; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  if ! { $sudo_cmd apt-get update -q && DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q ghc; } \
      >"$work/ghc-install.log" 2>&1; then
    echo "GHC could not be installed (see $work/ghc-install.log): its columns stay empty" >&2
    have_ghc=no
  fi
fi
ghc_version=""
if [ "$have_ghc" = yes ]; then
  ghc_version="$(ghc --numeric-version)"
  for b in "${benchmarks[@]}"; do
    set -- $b
    flags=(-O2)
    # Binary trees: every tree built anew and every node allocated.
    [ "$1" = binarytrees ] && flags+=(-fno-full-laziness -fno-cse)
    ghc "${flags[@]}" -v0 -outputdir "$work/ghc-$1" -o "$work/ghc_$1" "$root/bench/haskell/$1.hs"
  done
fi

# --- Run -----------------------------------------------------------------------

measure="$build/bench/bench_measure"

# Runs one version: prints "WALL CPU PEAK_KB" and leaves its output (carriage
# returns dropped) in $work/NAME.VERSION.out.
run_version() {
  local name="$1" version="$2"
  shift 2
  local figures
  figures="$("$measure" "$runs" "$work/$name.$version.raw" "$@")"
  tr -d '\r' <"$work/$name.$version.raw" >"$work/$name.$version.out"
  echo "$figures"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }
megabytes() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

echo "Benchmarks, median of $runs runs; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, load average $(cut -d' ' -f1 /proc/loadavg) at the start"
[ -n "$ghc_version" ] && echo "GHC $ghc_version -O2; clang++ $(clang++ -dumpversion) -O3 (Release) for ours and native"
echo
header="| program | heap (ours) | ours s | native s | GHC s | ours/native | ours/GHC | ours MB | native MB | GHC MB | ours/GHC memory | wall s ours / native / GHC |"
echo "$header"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
failed=0
for b in "${benchmarks[@]}"; do
  set -- $b
  name="$1" argument="$2" heap="$3"
  shift 3
  figures="$(run_version "$name" ours "$build/bench/bench_tirel_$name" -h "$heap" "$@" "$argument")"
  read -r ours_wall ours_cpu ours_kb <<<"$figures"
  figures="$(run_version "$name" native "$build/bench/bench_native_$name" "$argument")"
  read -r native_wall native_cpu native_kb <<<"$figures"
  ghc_wall=- ghc_cpu=- ghc_kb=0
  if [ "$have_ghc" = yes ]; then
    figures="$(run_version "$name" ghc "$work/ghc_$name" "$argument")"
    read -r ghc_wall ghc_cpu ghc_kb <<<"$figures"
  fi
  for other in native ghc; do
    [ -f "$work/$name.$other.out" ] || continue
    [ "$other" = ghc ] && [ "$have_ghc" != yes ] && continue
    if ! cmp -s "$work/$name.ours.out" "$work/$name.$other.out"; then
      echo "$name: ours and $other print different results:" >&2
      diff "$work/$name.ours.out" "$work/$name.$other.out" >&2 || true
      failed=1
    fi
  done
  ghc_mb=-
  [ "$have_ghc" = yes ] && ghc_mb="$(megabytes "$ghc_kb")"
  echo "| $name $argument | $heap | $ours_cpu | $native_cpu | $ghc_cpu | $(ratio "$ours_cpu" "$native_cpu") | $(ratio "$ours_cpu" "$ghc_cpu") | $(megabytes "$ours_kb") | $(megabytes "$native_kb") | $ghc_mb | $(ratio "$ours_kb" "$ghc_kb") | $ours_wall / $native_wall / $ghc_wall |"
done
exit "$failed"
