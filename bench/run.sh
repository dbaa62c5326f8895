#!/usr/bin/env bash
# Builds the benchmarks, checks that every version prints the same result,
# runs each version several times and prints a table of medians:
#
#   bench/run.sh [RUNS]          RUNS defaults to 5
#
# Versions: ours (compiled by hand for the machine, examples/ and
# bench/tirel/, built with the project's CMake in a Release build and linked
# against libtirel.so), ours from source (the same program in Tirel source,
# examples/*.tl and bench/tirel/*.tl, compiled by tirelc in that build; its
# size is in the source), a native C++ version of the same algorithm
# (bench/native/), and the same program in Haskell (bench/haskell/)
# compiled with GHC -O2; GHC is installed with apt-get when it is missing,
# and its columns stay empty if that fails.
#
# Times are processor time (user + system) of the whole process: on a
# machine shared with other work they vary less than wall-clock time, which
# is shown as well.  Memory is the peak resident set size.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"
build="$root/build-bench"
work="$build/bench-run"
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-2}"

# name, the program's argument, the heap size of our run (the smallest round
# size with which it runs comfortably) and its other run-time options.
# Binary trees prints its lines itself; -nr keeps _driver from printing the
# last check once more.  Its second row runs in a heap small enough that the
# long-lived tree keeps the collector in mark-and-compact mode.
benchmarks=(
  "nfib 40 256k"
  "sieve 10000 2m"
  "queens 12 256k"
  "binarytrees 20 128m -nr"
  "binarytrees 20 64m -nr"
)

# --- Build -------------------------------------------------------------------

# The target of a benchmark compiled from source: nfib and binary trees are
# the example programs.
source_target() {
  case "$1" in
    nfib | binarytrees) echo "tl_$1" ;;
    *) echo "bench_source_$1" ;;
  esac
}
source_program() {
  local target
  target="$(source_target "$1")"
  case "$1" in
    nfib | binarytrees) echo "$build/$target.tirel/$target" ;;
    *) echo "$build/bench/$target.tirel/$target" ;;
  esac
}

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=(bench_measure)
for b in "${benchmarks[@]}"; do
  set -- $b
  targets+=("bench_tirel_$1" "bench_native_$1" "$(source_target "$1")")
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

# Sets `command` to the command line of one version of a benchmark.
set_command() {
  local version="$1" name="$2" argument="$3" heap="$4"
  shift 4
  case "$version" in
    ours) command=("$build/bench/bench_tirel_$name" -h "$heap" "$@" "$argument") ;;
    # The size is in the source.  Binary trees' result is the text of its
    # lines, which -b prints without quotes.
    source)
      command=("$(source_program "$name")" -h "$heap")
      if [ "$name" = binarytrees ]; then command+=(-b); fi
      ;;
    native) command=("$build/bench/bench_native_$name" "$argument") ;;
    ghc) command=("$work/ghc_$name" "$argument") ;;
  esac
}

# The median of the numbers on standard input.
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# The median of column `column` (1 wall, 2 processor time, 3 peak KB) of a
# version's figures.
figure() { cut -d' ' -f"$3" "$work/$1.$2.figures" | median; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }
megabytes() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

versions=(ours source native)
[ "$have_ghc" = yes ] && versions+=(ghc)

echo "Benchmarks, median of $runs runs; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, load average $(cut -d' ' -f1 /proc/loadavg) at the start"
[ -n "$ghc_version" ] && echo "GHC $ghc_version -O2; clang++ $(clang++ -dumpversion) -O3 (Release) for ours and native"
echo
echo "| program | heap (ours) | ours s | from source s | native s | GHC s | source/ours | ours/native | ours/GHC | ours MB | from source MB | native MB | GHC MB | source/ours memory | ours/GHC memory | wall s ours / source / native / GHC |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
failed=0
for b in "${benchmarks[@]}"; do
  set -- $b
  name="$1" argument="$2" heap="$3"
  row="$name-$heap"
  # The versions take turns, one run each per round, so that a change in
  # the machine's load falls on all of them alike.
  for version in "${versions[@]}"; do : >"$work/$row.$version.figures"; done
  for ((round = 1; round <= runs; round++)); do
    for version in "${versions[@]}"; do
      set_command "$version" "$@"
      output=/dev/null
      [ "$round" -eq 1 ] && output="$work/$row.$version.raw"
      "$measure" 1 "$output" "${command[@]}" >>"$work/$row.$version.figures"
    done
  done
  for version in "${versions[@]}"; do
    tr -d '\r' <"$work/$row.$version.raw" >"$work/$row.$version.out"
    [ "$version" = ours ] && continue
    if ! cmp -s "$work/$row.ours.out" "$work/$row.$version.out"; then
      echo "$name: ours and $version print different results:" >&2
      diff "$work/$row.ours.out" "$work/$row.$version.out" >&2 || true
      failed=1
    fi
  done
  ours_cpu="$(figure "$row" ours 2)" native_cpu="$(figure "$row" native 2)"
  ours_kb="$(figure "$row" ours 3)" native_kb="$(figure "$row" native 3)"
  source_cpu="$(figure "$row" source 2)" source_kb="$(figure "$row" source 3)"
  walls="$(figure "$row" ours 1) / $(figure "$row" source 1) / $(figure "$row" native 1)"
  ghc_cpu=- ghc_kb=0 ghc_mb=-
  if [ "$have_ghc" = yes ]; then
    ghc_cpu="$(figure "$row" ghc 2)" ghc_kb="$(figure "$row" ghc 3)"
    ghc_mb="$(megabytes "$ghc_kb")"
    walls="$walls / $(figure "$row" ghc 1)"
  fi
  echo "| $name $argument | $heap | $ours_cpu | $source_cpu | $native_cpu | $ghc_cpu | $(ratio "$source_cpu" "$ours_cpu") | $(ratio "$ours_cpu" "$native_cpu") | $(ratio "$ours_cpu" "$ghc_cpu") | $(megabytes "$ours_kb") | $(megabytes "$source_kb") | $(megabytes "$native_kb") | $ghc_mb | $(ratio "$source_kb" "$ours_kb") | $(ratio "$ours_kb" "$ghc_kb") | $walls |"
done
exit "$failed"
