#!/usr/bin/env bash
# Runs one example program as a process and compares what it does with the
# expected files:
#
#   run-case.sh PROGRAM EXPECTED STATUS [ARGUMENT ...]
#
# EXPECTED.out holds standard output byte for byte (absent: no output).
# EXPECTED.err holds one extended regular expression per line of standard
# error, each matching a whole line without its "\r\n" (absent: no output);
# figures that come from the clock or from stack depths are matched there
# by pattern.  STATUS is the expected exit status.
set -uo pipefail
program="$1" expected="$2" status="$3"
shift 3

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The program runs in a directory of its own, so that the files it writes
# go nowhere else and go with it.
mkdir "$work/run"
(cd "$work/run" && exec "$program" "$@") </dev/null >"$work/out" 2>"$work/err"
actual_status=$?
failed=0

# AddressSanitizer warns when a halt unwinds a very deep host stack (deep
# recursion ending in "Stack overflow."); that warning, from its marker line
# to its "For details see" line, is not the program's output.
sed -i '/WARNING: ASan is ignoring requested __asan_handle_no_return/,/^For details see/d' "$work/err"

if [ "$actual_status" -ne "$status" ]; then
  echo "exit status $actual_status, expected $status"
  failed=1
fi

expected_out="$work/expected-out"
if [ -f "$expected.out" ]; then cp "$expected.out" "$expected_out"; else : >"$expected_out"; fi
if ! cmp -s "$expected_out" "$work/out"; then
  echo "standard output differs (expected, actual):"
  od -c "$expected_out" | head -20
  od -c "$work/out" | head -20
  failed=1
fi

# Standard error: every line must end with "\r\n" and match its pattern.
patterns=()
if [ -f "$expected.err" ]; then mapfile -t patterns <"$expected.err"; fi
if [ -s "$work/err" ] && [ "$(tail -c 1 "$work/err" | od -An -c | tr -d ' ')" != '\n' ]; then
  echo "standard error does not end with a line end"
  failed=1
fi
mapfile -t lines <"$work/err"
if [ "${#lines[@]}" -ne "${#patterns[@]}" ]; then
  echo "standard error has ${#lines[@]} lines, expected ${#patterns[@]}"
  failed=1
fi
for i in "${!lines[@]}"; do
  line="${lines[$i]}"
  pattern="${patterns[$i]:-}"
  if [ "${line: -1}" != $'\r' ]; then
    echo "standard error line $((i + 1)) does not end with a carriage return: $line"
    failed=1
    continue
  fi
  line="${line%$'\r'}"
  if ! [[ "$line" =~ ^($pattern)$ ]]; then
    echo "standard error line $((i + 1)): '$line' does not match '$pattern'"
    failed=1
  fi
done

if [ "$failed" -ne 0 ]; then
  echo "--- standard error was:"
  cat "$work/err"
fi
exit "$failed"
