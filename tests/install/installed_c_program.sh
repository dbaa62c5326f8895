#!/usr/bin/env bash
# Installs the library from BUILD into a fresh prefix, builds the C program
# of c_program/ against that copy through find_package(tirel) and through
# pkg-config, and runs both: a normal run prints 7 and exits with 0, a run
# ending in "Stack overflow." exits with 1.
#
#   installed_c_program.sh BUILD
set -euo pipefail
build="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
libdir="$(dirname "$(find "$prefix" -name libtirel.so | head -1)")"

cmake -S "$here/c_program" -B "$work/cmake-build" -G Ninja -DCMAKE_C_COMPILER=clang \
      -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_RPATH="$libdir" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
export PKG_CONFIG_PATH="$libdir/pkgconfig"
# shellcheck disable=SC2046
clang -o "$work/pkg-program" "$here/c_program/main.c" $(pkg-config --cflags --libs tirel)

# check PROGRAM EXPECTED_OUTPUT EXPECTED_STATUS [ARGUMENT]: output without
# the console's carriage returns.
check() {
  local program="$1" expected="$2" expected_status="$3"
  shift 3
  local status=0
  "$program" "$@" >"$work/out" 2>&1 || status=$?
  local out
  out="$(tr -d '\r' <"$work/out")"
  if [ "$out" != "$expected" ] || [ "$status" -ne "$expected_status" ]; then
    echo "$program $*: output '$out', status $status; expected '$expected', status $expected_status"
    failed=1
  fi
}

failed=0
for program in "$work/cmake-build/c_program" "$work/pkg-program"; do
  check "$program" 7 0
  check "$program" "Stack overflow." 1 fail
done
exit $failed
