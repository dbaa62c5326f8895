#!/usr/bin/env bash
# Runs a program with -t and its standard output on a pipe whose reader has
# gone: the failed writes are ignored, the run ends normally (status 0, no
# signal) and the times still reach standard error.
#   closed-pipe.sh PROGRAM [ARGUMENT ...]
set -uo pipefail
program="$1"; shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A pipe without a reader: open the FIFO for reading and writing (which does
# not block), open it again for writing, then close the reading end.
mkfifo "$work/fifo"
exec 3<>"$work/fifo"
exec 4>"$work/fifo"
exec 3<&-

"$program" -t "$@" </dev/null >&4 2>"$work/err"
status=$?
exec 4>&-
failed=0
if [ "$status" -ne 0 ]; then
  echo "exit status $status, expected 0 (a status above 128 is a signal: $((status - 128)))"
  failed=1
fi
if ! grep -Eq '^Execution: [0-9]+\.[0-9]{2}  Garbage collection: [0-9]+\.[0-9]{2}  Total: [0-9]+\.[0-9]{2}'$'\r''$' "$work/err"; then
  echo "no times on standard error; it was:"
  cat "$work/err"
  failed=1
fi
exit $failed
