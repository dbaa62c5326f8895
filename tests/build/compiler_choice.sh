#!/usr/bin/env bash
# Configures throwaway build directories of the project (no build):
#   - with no compiler named, the configure step picks clang;
#   - with CXX=g++, it stops with the message about guaranteed tail calls.
#   compiler_choice.sh SOURCE_DIR
set -uo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

env -u CC -u CXX cmake -S "$source_dir" -B "$work/plain" >"$work/plain.log" 2>&1
if [ $? -ne 0 ]; then
  echo "a plain configure failed:"; cat "$work/plain.log"; failed=1
fi
for lang in C CXX; do
  id="$(sed -n "s/^CMAKE_${lang}_COMPILER_ID:.*=//p" "$work/plain/CMakeCache.txt" 2>/dev/null)"
  [ -n "$id" ] || id="$(grep -h "set(CMAKE_${lang}_COMPILER_ID " "$work"/plain/CMakeFiles/*/CMake${lang}Compiler.cmake 2>/dev/null | sed 's/.*"\(.*\)".*/\1/')"
  if [ "$id" != "Clang" ]; then
    echo "a plain configure chose the $lang compiler '$id', expected Clang"; failed=1
  fi
done

if command -v g++ >/dev/null; then
  CC=gcc CXX=g++ cmake -S "$source_dir" -B "$work/gcc" >"$work/gcc.log" 2>&1
  status=$?
  if [ $status -eq 0 ]; then
    echo "configuring with CXX=g++ succeeded; expected it to stop"; failed=1
  elif ! tr -s ' \n' ' ' <"$work/gcc.log" | grep -q 'cannot guarantee tail calls'; then
    echo "configuring with CXX=g++ failed without the expected message:"; cat "$work/gcc.log"; failed=1
  fi
else
  echo "g++ is not installed; the refusal of a compiler without guaranteed tail calls is not checked"
fi
exit $failed
