#!/usr/bin/env python3
"""Adds to a target's seed corpus the few inputs of a work corpus that reach
code the seeds do not: fuzz/pick_seeds.py TARGET WORK_CORPUS [BUILD_DIR]

libFuzzer's merge records the coverage edges of every input in its control
file; the seeds in fuzz/corpus/TARGET are all kept, and the inputs of the
work corpus are taken greedily, the one adding the most new edges first (the
smaller on a tie), until no input adds any.  Each is copied into the seed
corpus as cov-<first 12 digits of its SHA-1>.  The merge records for each
input only the edges that no input before it reached (it runs them smallest
first), so the pick covers every edge reached but is not the smallest such
set."""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    target, work = sys.argv[1], sys.argv[2]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = sys.argv[3] if len(sys.argv) == 4 else os.path.join(root, "build-fuzz")
    seeds = os.path.join(root, "fuzz", "corpus", target)
    with tempfile.TemporaryDirectory() as tmp:
        control, out = os.path.join(tmp, "control"), os.path.join(tmp, "out")
        os.mkdir(out)
        env = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "detect_leaks=0"))
        subprocess.run([os.path.join(build, "fuzz", "fuzz_" + target), "-merge=1", "-timeout=60",
                        "-max_len=16384", "-merge_control_file=" + control, out, seeds, work],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with open(control) as f:
            lines = f.read().split("\n")
    count = int(lines[0])
    files = lines[2:2 + count]
    edges = {}
    for line in lines[2 + count:]:
        parts = line.split()
        if parts and parts[0] == "COV":
            edges[int(parts[1])] = set(map(int, parts[2:]))
    covered = set()
    candidates = []
    for i, path in enumerate(files):
        if os.path.dirname(os.path.abspath(path)) == os.path.abspath(seeds):
            covered |= edges.get(i, set())
        else:
            candidates.append(i)
    picked = []
    while True:
        best = max(candidates, default=None,
                   key=lambda i: (len(edges.get(i, set()) - covered), -os.path.getsize(files[i])))
        if best is None or not edges.get(best, set()) - covered:
            break
        covered |= edges[best]
        candidates.remove(best)
        picked.append(files[best])
    for path in picked:
        with open(path, "rb") as f:
            name = "cov-" + hashlib.sha1(f.read()).hexdigest()[:12]
        shutil.copyfile(path, os.path.join(seeds, name))
    print(f"{target}: {len(picked)} inputs added, {len(covered)} edges covered")


if __name__ == "__main__":
    main()
