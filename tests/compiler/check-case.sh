#!/usr/bin/env bash
# Runs `tirelc --check` on one program and compares the exit status and the
# first line of standard error with the expected ones:
#
#   check-case.sh TIRELC DIR FILE STATUS [FIRST-LINE [ANOTHER-LINE] | --no-errors]
#
# ANOTHER-LINE must be one of the lines that follow the first (a note).
# The program runs in DIR with FILE as given, so that the file name in the
# message is the one written here.  No FIRST-LINE: standard error and
# standard output must be empty; --no-errors: standard error may hold
# warnings, but no error.
set -uo pipefail
tirelc="$1" dir="$2" file="$3" status="$4"
expected="${5-}"
another="${6-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$dir" && "$tirelc" --check "$file") >"$work/out" 2>"$work/err"
actual=$?
failed=0
if [ "$actual" -ne "$status" ]; then
  echo "exit status $actual, expected $status"
  failed=1
fi
if [ -s "$work/out" ]; then
  echo "unexpected standard output:"; cat "$work/out"
  failed=1
fi
if [ "$expected" = "--no-errors" ]; then
  if grep -q ': error: ' "$work/err"; then
    echo "errors:"; cat "$work/err"
    failed=1
  fi
  exit "$failed"
fi
first="$(head -n 1 "$work/err")"
if [ "$first" != "$expected" ]; then
  echo "first line of standard error:"
  echo "  actual:   $first"
  echo "  expected: $expected"
  failed=1
fi
if [ -n "$another" ] && ! tail -n +2 "$work/err" | grep -qxF -- "$another"; then
  echo "no line of standard error after the first is: $another"
  failed=1
fi
if [ -n "$expected" ]; then
  # every error shows its source line and a caret line
  if ! grep -q '^[[:space:]]*^$' "$work/err"; then
    echo "no caret line in:"; cat "$work/err"
    failed=1
  fi
fi
[ "$failed" -eq 0 ] || { echo "--- standard error:"; cat "$work/err"; }
exit "$failed"
