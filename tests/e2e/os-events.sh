#!/usr/bin/env bash
# Runs the OS layer's demo over a script on the virtual clock and compares
# the events it reports and a screenshot of the desktop with the expected
# ones:   os-events.sh PROGRAM CASE_DIR
set -uo pipefail
program="$1" case_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sed "s|SCREENSHOT|$work/desktop.png|" "$case_dir/script.txt" >"$work/script.txt"
TIREL_VIRTUAL_CLOCK=1 TIREL_INPUT_SCRIPT="$work/script.txt" "$program" </dev/null >"$work/out" 2>"$work/err"
status=$?
failed=0
if [ "$status" -ne 0 ]; then echo "exit status $status"; failed=1; fi
if [ -s "$work/err" ]; then echo "standard error:"; cat "$work/err"; failed=1; fi
if ! diff -u "$case_dir/expected.out" "$work/out"; then failed=1; fi
if ! cmp -s "$case_dir/expected.png" "$work/desktop.png"; then
  echo "the screenshot differs from $case_dir/expected.png"
  failed=1
fi
exit $failed
