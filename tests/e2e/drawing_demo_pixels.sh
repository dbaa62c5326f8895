#!/usr/bin/env bash
# The drawing demo gives the same pixels every time: twice headless, once on
# a real display under Xvfb (when xvfb-run is there), and as the expected
# screenshot.  Usage: drawing_demo_pixels.sh DEMO EXPECTED_PNG
set -euo pipefail
demo="$1"; expected="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
"$demo" --screenshot "$dir/first.png"
"$demo" --screenshot "$dir/second.png"
cmp "$dir/first.png" "$dir/second.png"
cmp "$dir/first.png" "$expected" || { echo "differs from $expected (kept as /tmp/drawing_demo_actual.png)"; cp "$dir/first.png" /tmp/drawing_demo_actual.png; exit 1; }
if command -v xvfb-run >/dev/null; then
  TIREL_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$demo" --screenshot "$dir/display.png"
  cmp "$dir/first.png" "$dir/display.png"
fi
echo "same pixels"
