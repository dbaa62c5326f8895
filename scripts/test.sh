#!/usr/bin/env bash
# Builds from scratch and runs every test three ways: plain, under GC stress
# with heap verification, and built with AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
jobs="$(nproc)"

"$root/scripts/build.sh" "$root/build"
"$root/scripts/build.sh" "$root/build-asan" -DTIREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

echo "== plain"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
echo "== GC stress with heap verification"
TIREL_GC_STRESS=1 TIREL_GC_VERIFY=1 ctest --test-dir "$root/build" --output-on-failure -j "$jobs" -LE large
echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
