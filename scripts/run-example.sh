#!/usr/bin/env bash
# Builds the library and runs one example program, binary trees, with the
# run-time options -t (times at the end) and -gc (heap use after each
# garbage collection), so that the machine's work shows on standard error
# beside the result on standard output.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" >/dev/null
"$root/build/binarytrees" -t -gc 14
