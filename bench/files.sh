#!/usr/bin/env bash
# Builds the file benchmark in the Release build of the benchmarks and runs
# it: a table of the library's file functions against C stdio, each row
# timed in the same run.
#
#   bench/files.sh [MEGABYTES [ROUNDS]]     defaults: 16 MB, 5 rounds
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-2}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_files >/dev/null
echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, load average $(cut -d' ' -f1 /proc/loadavg) at the start"
"$build/bench/bench_files" "${1:-16}" "${2:-5}"
