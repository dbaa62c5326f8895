#!/usr/bin/env bash
# Builds from scratch and runs every test:
#   - the default build: plain, under GC stress with heap verification at
#     every allocation (TIREL_GC_STRESS=1) and at every third one
#     (TIREL_GC_STRESS=3), the stress runs without the tests of large
#     programs;
#   - a Release build: plain;
#   - a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer.
# Every run goes on after a failure; the script fails when any run failed.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" || exit 1
jobs="$(nproc)"

"$root/scripts/build.sh" "$root/build" || exit 1
"$root/scripts/build.sh" "$root/build-release" -DCMAKE_BUILD_TYPE=Release || exit 1
"$root/scripts/build.sh" "$root/build-asan" -DTIREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug || exit 1

failed=()
# run NAME COMMAND...: runs one suite, remembering a failure.
run() {
  local name="$1"; shift
  echo "== $name"
  "$@" || failed+=("$name")
}
ctest_args=(--output-on-failure -j "$jobs")

run "plain" ctest --test-dir "$root/build" "${ctest_args[@]}"
run "GC stress 1 with heap verification" env TIREL_GC_STRESS=1 TIREL_GC_VERIFY=1 \
  ctest --test-dir "$root/build" "${ctest_args[@]}" -LE large
run "GC stress 3 with heap verification" env TIREL_GC_STRESS=3 TIREL_GC_VERIFY=1 \
  ctest --test-dir "$root/build" "${ctest_args[@]}" -LE large
run "Release build" ctest --test-dir "$root/build-release" "${ctest_args[@]}"
run "AddressSanitizer and UndefinedBehaviorSanitizer" env ASAN_OPTIONS=detect_leaks=0 \
  ctest --test-dir "$root/build-asan" "${ctest_args[@]}"

if [ ${#failed[@]} -ne 0 ]; then
  printf 'failed: %s\n' "${failed[@]}"
  exit 1
fi
