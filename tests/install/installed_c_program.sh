#!/usr/bin/env bash
# Installs the library from BUILD into a fresh prefix, builds the C program
# of c_program/ against that copy through find_package(tirel) and through
# pkg-config, and runs both: sum (filter even (map square [1 .. n])) for
# n = 10, 1000 and 100000 prints the sum and exits with 0, a run ending in
# "Stack overflow." exits with 1.  The run of 100000 elements leaves out
# the GC stress and heap verification of the suite's stress runs, which
# would take minutes there; the smaller runs keep them.  Then the
# installed tirelc compiles a program over Basics against that copy.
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
# As C99, with every warning an error: the headers are plain C.
clang -std=c99 -Wall -Wextra -pedantic -Werror -o "$work/pkg-program" "$here/c_program/main.c" \
      $(pkg-config --cflags --libs tirel)

# check PROGRAM EXPECTED_OUTPUT EXPECTED_STATUS [ARGUMENT]: output without
# the console's carriage returns.  PROGRAM may be preceded by env settings.
check() {
  local program="$1" expected="$2" expected_status="$3"
  shift 3
  local status=0
  $program "$@" >"$work/out" 2>&1 || status=$?
  local out
  out="$(tr -d '\r' <"$work/out")"
  if [ "$out" != "$expected" ] || [ "$status" -ne "$expected_status" ]; then
    echo "$program $*: output '$out', status $status; expected '$expected', status $expected_status"
    failed=1
  fi
}

# The sum of the even squares of 1 … n in 32-bit arithmetic that wraps.
even_squares_sum() {
  local n="$1" i sum=0
  for ((i = 2; i <= n; i += 2)); do sum=$(((sum + i * i) & 0xFFFFFFFF)); done
  echo $((sum >= 0x80000000 ? sum - 0x100000000 : sum))
}

failed=0
for program in "$work/cmake-build/c_program" "$work/pkg-program"; do
  check "$program" "$(even_squares_sum 10)" 0 10
  check "$program" "$(even_squares_sum 1000)" 0 1000
  check "env -u TIREL_GC_STRESS -u TIREL_GC_VERIFY $program" "$(even_squares_sum 100000)" 0
  check "$program" "Stack overflow." 1 fail
done

# A Tirel program compiled by the installed tirelc: Basics' functions and
# its constructor Just come from the installed library, and the program
# defines none of them itself.
cat >"$work/UsesBasics.tl" <<'END'
module UsesBasics where

value :: Maybe Int -> Int
value (Just x) = x
value Nothing = 0

main = (foldr (+) 0 [1 .. 10], value (lookup 2 [(1, 10), (2, 20)]), value (lookup 3 []), max 3 4 /= 4)
END
"$prefix/bin/tirelc" --build-dir "$work/tirel-build" "$work/UsesBasics.tl" -o "$work/uses-basics"
check "$work/uses-basics" "(55,20,0,False)" 0
# (the descriptors the program names are data of the library, which a
# program that is not position-independent copies: only code counts here)
program_symbols="$(nm "$work/uses-basics")"
library_symbols="$(nm -D "$libdir/libtirel.so")"
if grep -q ' [Tt] e__Basics__' <<<"$program_symbols"; then
  echo "the program carries its own copy of Basics"
  failed=1
fi
for symbol in 'T e__Basics__sfoldr' 'T e__Basics__ealookup_A_L_P_E_E_G' 'B e__Basics__dJust'; do
  if ! grep -q " $symbol\$" <<<"$library_symbols"; then
    echo "the installed library lacks $symbol"
    failed=1
  fi
done

# A module's object is made again when a run-time header that its C++
# includes has changed (here a header of the installed copy, touched), and
# not otherwise.
modules="$work/modules"
mkdir "$modules"
printf 'module Twice where\n\ntwice :: Int -> Int\ntwice x = x + x\n' >"$modules/Twice.tl"
printf 'module UsesTwice where\n\nimport Twice\n\nmain = twice 21\n' >"$modules/UsesTwice.tl"
# build STEP EXPECTED-COMPILED: the modules compiled besides the main one
build() {
  local compiled
  compiled="$("$prefix/bin/tirelc" -v --build-dir "$modules/build" "$modules/UsesTwice.tl" -o "$modules/prog" 2>&1 |
              sed -n 's|^tirelc: compiling .*/\([^/]*\)\.tl$|\1|p' | tr '\n' ' ')"
  if [ "$compiled" != "$2" ]; then
    echo "$1: compiled '$compiled', expected '$2'"
    failed=1
  fi
  check "$modules/prog" "42" 0
}
build first "Twice "
build unchanged ""
touch "$prefix/include/tirel/program.hpp"
build "a header changed" "Twice "
exit $failed
