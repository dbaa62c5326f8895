#!/usr/bin/env bash
# Runs two programs and requires that they do the same: the same standard
# output and standard error, byte for byte, and the same exit status; the
# output must not be empty.
#
#   compare-runs.sh REFERENCE [ARGUMENT ...] -- PROGRAM [ARGUMENT ...]
#
# The end-to-end tests run each program compiled from Tirel source beside
# the version of it compiled by hand.
set -uo pipefail
reference=()
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do reference+=("$1"); shift; done
if [ "$#" -lt 2 ]; then
  echo "usage: compare-runs.sh REFERENCE [ARGUMENT ...] -- PROGRAM [ARGUMENT ...]" >&2
  exit 2
fi
shift
program=("$@")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"${reference[@]}" </dev/null >"$work/reference.out" 2>"$work/reference.err"
reference_status=$?
"${program[@]}" </dev/null >"$work/program.out" 2>"$work/program.err"
program_status=$?

failed=0
if [ ! -s "$work/reference.out" ]; then
  echo "the reference printed nothing"
  failed=1
fi
if [ "$reference_status" -ne "$program_status" ]; then
  echo "exit status $program_status, the reference's $reference_status"
  failed=1
fi
for stream in out err; do
  if ! cmp -s "$work/reference.$stream" "$work/program.$stream"; then
    echo "standard $stream differs (reference, program):"
    diff <(od -c "$work/reference.$stream") <(od -c "$work/program.$stream") | head -40
    failed=1
  fi
done
exit "$failed"
