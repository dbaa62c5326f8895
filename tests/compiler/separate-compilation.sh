#!/usr/bin/env bash
# A program of four modules built with tirelc, then built again after each
# kind of change: each imported module must be compiled only when its
# source or the interface of a module it imports changed, and the program
# must print what its sources say.
#   separate-compilation.sh TIRELC FIXTURE_DIR
set -u
tirelc=$1
fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$fixtures"/*.tl "$work"/
cd "$work"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# build STEP EXPECTED-COMPILED: builds the program; the modules compiled,
# in order, must be EXPECTED-COMPILED (Main is always compiled, and not listed).
build() {
  if ! "$tirelc" -v Main.tl -o prog 2>build.err; then
    fail "$1: tirelc failed"
    cat build.err
    return
  fi
  local compiled
  compiled=$(sed -n 's/^tirelc: compiling \(.*\)\.tl$/\1/p' build.err | tr '\n' ' ')
  [ "$compiled" = "$2" ] || fail "$1: compiled '$compiled', expected '$2'"
}

# runs STEP EXPECTED-OUTPUT
runs() {
  local out
  out=$(./prog 2>&1 | tr -d '\r')
  [ "$out" = "$2" ] || fail "$1: printed '$out', expected '$2'"
}

build first "Shapes Geometry Report "
runs first '(["small","small","big"],34,16,True,8,[12,8,64],9,11)'
for f in Shapes Geometry Report; do
  [ -f tirel-build/$f.o ] && [ -f tirel-build/$f.tli ] || fail "first: no object or interface for $f"
done

build unchanged ""
runs unchanged '(["small","small","big"],34,16,True,8,[12,8,64],9,11)'

# a body changes, the interface does not: only that module
sed -i 's/^area (Circle r) = 3 \* r \* r$/area (Circle r) = 4 * r * r/' Shapes.tl
build "a body of Shapes" "Shapes "
runs "a body of Shapes" '(["small","small","big"],38,16,False,8,[16,8,64],9,11)'

# Shapes' interface changes: Geometry, which imports it, is compiled again;
# Report, which imports only Geometry, whose interface stayed, is not
printf '\nperimeter :: Shape -> Int\nperimeter (Rect w h) = 2 * (w + h)\nperimeter _ = 0\n' >> Shapes.tl
build "the interface of Shapes" "Shapes Geometry "
runs "the interface of Shapes" '(["small","small","big"],38,16,False,8,[16,8,64],9,11)'

# Geometry's interface changes: Geometry and Report
sed -i 's/^describe s = if area s > 10 then "big" else "small"$/describe s = if area s > 10 then "large" else "small"/' Geometry.tl
printf '\ncount :: [Shape] -> Int\ncount ss = length ss\n' >> Geometry.tl
build "the interface of Geometry" "Geometry Report "
runs "the interface of Geometry" '(["small","small","large"],38,16,False,8,[16,8,64],9,11)'

# a module compiled by itself: its object and interface, nothing else
mkdir alone
if "$tirelc" -c Shapes.tl --build-dir alone 2>alone.err; then
  [ -f alone/Shapes.o ] && [ -f alone/Shapes.tli ] || fail "-c: no object or interface"
  grep -q '^area :: Shape -> Int = "area"$' alone/Shapes.tli || fail "-c: the interface does not declare area"
  grep -q '^scale :: Int -> (Shape -> Shape) = "scale"$' alone/Shapes.tli || fail "-c: scale's arity"
  [ ! -e alone/Main.cpp ] || fail "-c: compiled more than the module"
else
  fail "-c failed"
  cat alone.err
fi

# an error in an imported module: reported at its place, and nothing more
cp Geometry.tl Geometry.good
sed -i 's/^biggest ss = largest (map area ss)$/biggest ss = largest (map area ss) + True/' Geometry.tl
if "$tirelc" Main.tl -o prog 2>error.err; then
  fail "an error in Geometry: tirelc succeeded"
else
  grep -q '^Geometry.tl:[0-9]*:[0-9]*: error: ' error.err || fail "an error in Geometry: not reported at its place"
  ! grep -q '^Main.tl:\|^Report.tl:' error.err || fail "an error in Geometry: errors reported in its importers too"
fi
# mended as it was: the object made before the error is still the one
mv Geometry.good Geometry.tl
build "Geometry mended" ""
runs "Geometry mended" '(["small","small","large"],38,16,False,8,[16,8,64],9,11)'

# modules that import each other through their imports
printf 'module Loop where\nimport Back\nf = 1\n' > Loop.tl
printf 'module Back where\nimport Loop\ng = 2\n' > Back.tl
printf 'module Cycle where\nimport Loop\nmain = f\n' > Cycle.tl
if "$tirelc" Cycle.tl -o cycle 2>cycle.err; then
  fail "a cycle of imports: tirelc succeeded"
else
  grep -q 'imports itself through its imports' cycle.err || { fail "a cycle of imports: no message"; cat cycle.err; }
fi

[ "$failures" -eq 0 ] && echo "separate compilation: every step as expected"
exit $((failures > 0))
