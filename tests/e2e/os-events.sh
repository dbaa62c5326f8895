#!/usr/bin/env bash
# Runs the OS layer's demo over a script on the virtual clock and compares
# the events it reports and screenshots of the desktop with the expected
# ones:   os-events.sh PROGRAM CASE_DIR
#
# In the script, SCREENSHOT names the picture compared with expected.png and
# SCREENSHOT-NAME the one compared with NAME.png of the case.  When the case
# has a file `fixture` (one path a line; a path ending in "/" is a
# directory), the demo runs in a directory made afresh with those entries,
# and that directory's path reads FIXTURE in the output.  The directory lies
# deep below a long name, so that a window showing the end of its path shows
# the same text in every run.  TIREL_KEEP_SCREENSHOTS=DIR copies every picture
# taken into DIR.
set -uo pipefail
program="$(realpath "$1")" case_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sed -e "s|SCREENSHOT-\([a-z_]*\)|$work/\1.png|g" -e "s|SCREENSHOT|$work/expected.png|g" \
  "$case_dir/script.txt" >"$work/script.txt"
run_dir="$PWD"
if [ -f "$case_dir/fixture" ]; then
  run_dir="$work/files-for-the-scripted-session-of-the-demo/kept-in-a-directory-of-their-own/documents"
  mkdir -p "$run_dir"
  while IFS= read -r entry; do
    [ -z "$entry" ] && continue
    case "$entry" in
      */) mkdir -p "$run_dir/$entry" ;;
      *) mkdir -p "$(dirname "$run_dir/$entry")" && echo "$entry" >"$run_dir/$entry" ;;
    esac
  done <"$case_dir/fixture"
fi
(cd "$run_dir" && TIREL_VIRTUAL_CLOCK=1 TIREL_INPUT_SCRIPT="$work/script.txt" "$program" </dev/null \
  >"$work/raw.out" 2>"$work/err")
status=$?
sed "s|$run_dir|FIXTURE|g" "$work/raw.out" >"$work/out"
failed=0
if [ "$status" -ne 0 ]; then echo "exit status $status"; failed=1; fi
if [ -s "$work/err" ]; then echo "standard error:"; cat "$work/err"; failed=1; fi
if ! diff -u "$case_dir/expected.out" "$work/out"; then failed=1; fi
shopt -s nullglob
if [ -n "${TIREL_KEEP_SCREENSHOTS:-}" ]; then for taken in "$work"/*.png; do cp "$taken" "$TIREL_KEEP_SCREENSHOTS/"; done; fi
for taken in "$work"/*.png; do
  [ -f "$case_dir/$(basename "$taken")" ] || { echo "no expected picture for $(basename "$taken")"; failed=1; }
done
for expected in "$case_dir"/*.png; do
  if ! cmp -s "$expected" "$work/$(basename "$expected")"; then
    echo "the screenshot differs from $expected"
    failed=1
  fi
done
exit $failed
