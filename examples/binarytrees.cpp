// Binary trees, compiled by hand as the compiler emits it:
//
//   module binarytrees
//   import StdInt
//
//   :: Tree = Nil | Node !Tree !Tree
//
//   make :: !Int -> Tree
//   make d = if (d == 0) (Node Nil Nil) (Node (make (d - 1)) (make (d - 1)))
//
//   check :: !Tree -> Int
//   check Nil = 0
//   check (Node l r) = 1 + check l + check r
//
//   // the sum of check (make d) over i trees
//   checks :: !Int !Int !Int -> Int
//   checks d 0 sum = sum
//   checks d i sum = checks d (i - 1) (sum + check (make d))
//
//   Start = lines where                        // max depth m = 20
//     stretch = check (make (m + 1))
//     #! long = make m                         // built strictly, before the loop
//     iterations d = checks d (2 ^ (m - d + 4)) 0   for d = 4, 6 … m
//     long lived = check long                  // checked last
//
// The fields of Node are strict, so every call is strict: make runs in its
// strict entry, which fills the node that is to receive its result (the root
// below its arguments on the A stack); for the two subtrees it creates the
// nodes that the recursive calls fill.  Each tree node is one 3-word node.
// check and checks work on unboxed integers in B0/B1.  Only strict entries
// exist: no closure of these functions is ever built.
//
// The start rule prints the lines itself with the console functions, in the
// format of the native and the other toolchain's versions, and hands the
// last check to _driver (run with -nr).  The program's own argument, after
// the run-time options, replaces the maximum depth 20.
#include <cstdlib>

#include "compiled_support.h"
#include "tirel/console.h"

using namespace tirel;
using namespace tirel::support;

namespace {

addr_t d_Nil, d_Node;

// The Tree constructor Nil (the module's own, not the list's).
inline addr_t tree_nil() { return static_node(d_Nil); }

// Strict entry of make: B0 = d; the A stack holds the root, which is filled
// with the tree, popped and returned in A0.
void s_make() {
  check_host_stack();
  int32_t d = B0;
  if (d == 0) {
    addr_t root = pop_a();
    word(root, 0) = hnf_word(d_Node, 2);
    word(root, 1) = tree_nil();
    word(root, 2) = tree_nil();
    A0 = root;
    return;
  }
  push_a(create_node());
  B0 = d - 1;
  s_make();
  push_a(A0);  // the left subtree
  push_a(create_node());
  B0 = d - 1;
  s_make();
  addr_t right = A0;
  addr_t left = pop_a();
  addr_t root = pop_a();
  word(root, 0) = hnf_word(d_Node, 2);
  word(root, 1) = left;
  word(root, 2) = right;
  A0 = root;
}

// Strict entry of check: A0 = an evaluated tree; the result in B0.  The
// fields are strict, so the subtrees are evaluated too.
void s_check() {
  check_host_stack();
  addr_t tree = A0;
  if (word(tree, 0) == hnf_word(d_Nil, 0)) {
    B0 = 0;
    return;
  }
  push_a(word(tree, 2));
  A0 = word(tree, 1);
  s_check();
  int32_t left = B0;
  A0 = pop_a();
  s_check();
  B0 = 1 + left + B0;
}

// Strict entry of checks: B1 = d, B0 = i, and the sum on the BC stack; the
// result in B0.  The self tail call is a loop.
void s_checks() {
  int32_t d = B1, i = B0, sum = pop_b();
  while (i != 0) {
    push_a(create_node());
    B0 = d;
    s_make();
    s_check();
    sum += B0;
    --i;
  }
  B0 = sum;
}

struct Module {
  Module() {
    d_Nil = define_constructor("Nil", 0);
    d_Node = define_constructor("Node", 2);
  }
} module;

int32_t max_depth = 20;

// Prints "<what> of depth <depth>\t check: <check>" and a new line.
void print_line(const char *what, int32_t depth, int32_t check) {
  w_print_string(what);
  w_print_string(" of depth ");
  w_print_int(depth);
  w_print_string("\t check: ");
  w_print_int(check);
  w_print_char('\n');
}

void start() {
  int32_t m = max_depth;

  push_a(create_node());
  B0 = m + 1;
  s_make();
  s_check();
  print_line("stretch tree", m + 1, B0);

  push_a(create_node());
  B0 = m;
  s_make();
  push_a(A0);  // the long-lived tree stays on the A stack

  for (int32_t d = 4; d <= m; d += 2) {
    int32_t iterations = 1 << (m - d + 4);
    push_b(0);
    B1 = d;
    B0 = iterations;
    s_checks();
    w_print_int(iterations);
    print_line("\t trees", d, B0);
  }

  A0 = pop_a();
  s_check();
  print_line("long lived tree", m, B0);
  A0 = make_int(B0);
  _driver();
}

}  // namespace

int main(int argc, char **argv) {
  int status = tirel_main(4 << 20, 0, 64 << 10, [] {
    if (global_argc > 1) max_depth = std::atoi(global_argv[1]);
    start();
  }, argc, argv);
  // A wrong option or a run that ended in a run-time error fails.
  return status != 0 || tirel_run_failed() ? 1 : 0;
}
