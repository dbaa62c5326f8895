#!/usr/bin/env python3
"""Random well-typed Tirel programs over Int, Bool, lists and tuples, with
class contexts, and an evaluator of the same programs written here,
independently of the compiler.

  programs.py write DIR SEED COUNT PER_MODULE   the modules R0.tl, R1.tl, ... and R0.out, ...
  programs.py check PROGRAM EXPECTED            runs a compiled module, compares its output

Each program k defines four functions (p<k>_f over two Ints, p<k>_g folding
a list, p<k>_h building a list by a comprehension, p<k>_m mapping a lambda),
every fourth one two more (p<k>_c with a context of two classes, used at Int
and at lists of Int, and p<k>_d without a signature, which passes its
dictionaries on to p<k>_c), and one result tuple; a module holds PER_MODULE programs and prints the
tuple of their results, so that one compilation covers many programs.
"""
import random
import subprocess
import sys

MASK = 1 << 32


def wrap(v):
    return (v + (1 << 31)) % MASK - (1 << 31)


def rem(a, b):
    q = abs(a) // abs(b)
    if (a < 0) != (b < 0):
        q = -q
    return a - b * q


class Gen:
    def __init__(self, rng):
        self.rng = rng
        self.fresh = 0

    def var(self):
        self.fresh += 1
        return "v%d" % self.fresh

    # An Int expression: (text, evaluator over an environment)
    def int_expr(self, env, depth):
        r = self.rng
        choice = r.randrange(8 if depth > 0 else 2)
        if choice == 0 or not env:
            n = r.randint(-40, 40)
            text = str(n) if n >= 0 else "(%d)" % n
            return text, lambda e, n=n: n
        if choice == 1:
            v = r.choice(env)
            return v, lambda e, v=v: e[v]
        if choice in (2, 3, 4):
            op = "+-*"[choice - 2]
            (a, fa), (b, fb) = self.int_expr(env, depth - 1), self.int_expr(env, depth - 1)
            fn = {"+": lambda x, y: x + y, "-": lambda x, y: x - y, "*": lambda x, y: x * y}[op]
            return "(%s %s %s)" % (a, op, b), lambda e: wrap(fn(fa(e), fb(e)))
        if choice == 5:
            (c, fc) = self.bool_expr(env, depth - 1)
            (a, fa), (b, fb) = self.int_expr(env, depth - 1), self.int_expr(env, depth - 1)
            return "(if %s then %s else %s)" % (c, a, b), lambda e: fa(e) if fc(e) else fb(e)
        if choice == 6:
            v = self.var()
            (a, fa) = self.int_expr(env, depth - 1)
            (b, fb) = self.int_expr(env + [v], depth - 1)
            return "(let %s = %s in %s)" % (v, a, b), lambda e: fb({**e, v: fa(e)})
        k = r.randint(1, 9)
        (a, fa) = self.int_expr(env, depth - 1)
        return "(%s `rem` %d)" % (a, k), lambda e: rem(fa(e), k)

    def bool_expr(self, env, depth):
        r = self.rng
        choice = r.randrange(6 if depth > 0 else 1)
        if choice == 0:
            b = r.choice([True, False])
            return str(b), lambda e, b=b: b
        if choice in (1, 2):
            op = r.choice(["<", "==", "/=", ">=", ">", "<="])
            (a, fa), (b, fb) = self.int_expr(env, depth - 1), self.int_expr(env, depth - 1)
            fn = {"<": lambda x, y: x < y, "==": lambda x, y: x == y, "/=": lambda x, y: x != y,
                  ">=": lambda x, y: x >= y, ">": lambda x, y: x > y, "<=": lambda x, y: x <= y}[op]
            return "(%s %s %s)" % (a, op, b), lambda e: fn(fa(e), fb(e))
        if choice == 3:
            (a, fa) = self.bool_expr(env, depth - 1)
            return "(not %s)" % a, lambda e: not fa(e)
        op = "&&" if choice == 4 else "||"
        (a, fa), (b, fb) = self.bool_expr(env, depth - 1), self.bool_expr(env, depth - 1)
        if op == "&&":
            return "(%s && %s)" % (a, b), lambda e: fa(e) and fb(e)
        return "(%s || %s)" % (a, b), lambda e: fa(e) or fb(e)


def show(v):
    if isinstance(v, bool):
        return "True" if v else "False"
    if isinstance(v, int):
        return str(v)
    if isinstance(v, list):
        return "[" + ",".join(show(x) for x in v) + "]"
    return "(" + ",".join(show(x) for x in v) + ")"


def program(g, k):
    """The text of program k and its result."""
    p = "p%d_" % k
    depth = 3
    fa, ffa = g.int_expr(["a", "b"], depth)
    gc, fgc = g.int_expr([], 1)
    gx, fgx = g.int_expr(["x", "r"], depth)
    he, fhe = g.int_expr(["i"], depth)
    hb, fhb = g.bool_expr(["i"], 2)
    ml, fml = g.int_expr(["y"], depth)
    rng = g.rng
    c1, c2, lo, hi, lo2, hi2 = (rng.randint(-20, 20) for _ in range(6))
    top, ftop = g.bool_expr([], 2)
    rel = rng.choice(["<", ">", "<=", ">="])
    lit = lambda n: str(n) if n >= 0 else "(%d)" % n
    lines = [
        "%sf :: Int -> Int -> Int" % p,
        "%sf a b = %s" % (p, fa),
        "",
        "%sg :: [Int] -> Int" % p,
        "%sg [] = %s" % (p, gc),
        "%sg (x : xs) = let r = %sg xs in %s" % (p, p, gx),
        "",
        "%sh :: Int -> Int -> [Int]" % p,
        "%sh lo hi = [%s | i <- [lo .. hi], %s]" % (p, he, hb),
        "",
        "%sm :: (Int -> Int) -> [Int] -> [Int]" % p,
        "%sm f [] = []" % p,
        "%sm f (z : zs) = f z : %sm f zs" % (p, p),
        "",
    ]
    with_classes = k % 4 == 0
    if with_classes:
        lines += [
            "%sc :: ((<) a, (==) a) => a -> [a] -> [a]" % p,
            "%sc x ys = [y | y <- ys, y == x || y %s x]" % (p, rel),
            "",
            "%sd x ys = %sc x (reverse ys)" % (p, p),
            "",
        ]
    classes = ", %sd %s [%s .. %s], %sc [%s] [[y] | y <- [%s .. %s]]" % (
        p, lit(c1), lit(lo), lit(hi), p, lit(c2), lit(lo2), lit(hi2))
    lines += [
        "%sresult = (%sf %s %s, %sg (%sh %s %s), %sh %s %s, %sm (\\y -> %s) (%sh %s %s), %s%s)" % (
            p, p, lit(c1), lit(c2), p, p, lit(lo), lit(hi), p, lit(lo2), lit(hi2), p, ml, p, lit(lo), lit(hi), top,
            classes if with_classes else ""),
        "",
    ]
    text = "\n".join(lines)
    relation = {"<": lambda y, x: y < x, ">": lambda y, x: y > x, "<=": lambda y, x: y <= x,
                ">=": lambda y, x: y >= x}[rel]

    def c(x, ys):
        # Python compares lists lexicographically, as the list instances do
        return [y for y in ys if y == x or relation(y, x)]

    def h(l, u):
        return [fhe({"i": i}) for i in range(l, u + 1) if fhb({"i": i})]

    def gfold(xs):
        r = fgc({})
        for x in reversed(xs):
            r = fgx({"x": x, "r": r})
        return r

    value = (ffa({"a": c1, "b": c2}), gfold(h(lo, hi)), h(lo2, hi2), [fml({"y": y}) for y in h(lo, hi)], ftop({}))
    if with_classes:
        value += (c(c1, list(reversed(range(lo, hi + 1)))), c([c2], [[y] for y in range(lo2, hi2 + 1)]))
    return text, value


def write(directory, seed, count, per_module):
    g = Gen(random.Random(seed))
    for m in range(0, count, per_module):
        name = "R%d" % (m // per_module)
        texts, values = [], []
        for k in range(m, min(count, m + per_module)):
            t, v = program(g, k)
            texts.append(t)
            values.append(v)
        results = ", ".join("p%d_result" % k for k in range(m, m + len(values)))
        main = "main = (%s)" % results if len(values) > 1 else "main = " + results
        with open("%s/%s.tl" % (directory, name), "w") as f:
            f.write("module %s where\n\n-- generated by programs.py, seed %d\n\n" % (name, seed))
            f.write("\n".join(texts) + "\n" + main + "\n")
        with open("%s/%s.out" % (directory, name), "w", newline="") as f:
            f.write((show(tuple(values)) if len(values) > 1 else show(values[0])) + "\r\n")


def check(program_path, expected):
    out = subprocess.run([program_path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    want = open(expected, "rb").read()
    if out.returncode != 0 or out.stdout != want:
        print("status %d\nexpected: %r\nactual:   %r\nstderr: %r" % (out.returncode, want, out.stdout, out.stderr))
        return 1
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]))
    else:
        sys.exit(check(sys.argv[2], sys.argv[3]))
