#!/usr/bin/env bash
# Builds the library and runs the main example program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" >/dev/null
"$root/build/nfib" -t 30
