// Binary trees, compiled by hand as the compiler emits it: one long-lived
// tree stays in the heap while many short-lived trees are built, checked
// and dropped, so the collector has live data to keep and garbage to skip.
//
//   module binarytrees
//
//   :: Tree   = Node !Tree !Tree | Leaf
//   :: Report = Stretch Int Int | Trees Int Int Int | LongLived Int Int
//
//   minDepth :== 4
//
//   bottomUp :: !Int -> Tree
//   bottomUp 0 = Leaf
//   bottomUp d = Node (bottomUp (d - 1)) (bottomUp (d - 1))
//
//   check :: !Tree -> Int
//   check Leaf       = 1
//   check (Node l r) = 1 + check l + check r
//
//   sumChecks :: !Int !Int !Int -> Int
//   sumChecks 0 d acc = acc
//   sumChecks i d acc = sumChecks (i - 1) d (acc + check (bottomUp d))
//
//   depths :: !Int !Int Report -> [Report]
//   depths d maxDepth last
//     | d > maxDepth = [last]
//     | otherwise    = [Trees n d (sumChecks n d 0) : depths (d + 2) maxDepth last]
//     where n = 1 << (maxDepth - d + minDepth)
//
//   binarytrees :: !Int -> [Report]
//   binarytrees n
//     #! longLived = bottomUp maxDepth
//     = [ Stretch (maxDepth + 1) (check (bottomUp (maxDepth + 1)))
//       : depths minDepth maxDepth (LongLived maxDepth (check longLived)) ]
//     where maxDepth = max (minDepth + 2) n
//
//   Start = binarytrees 10
//
// Every function has its node entry (n_), eval-args entry (ea_), strict
// entry (s_) and lazy entry (l_).  Strict entries take basic arguments
// unboxed (the first of two in B1, a third on the BC stack), strict node
// arguments evaluated, and lazy ones as they are; they return a node in
// head normal form in A0 or a basic value in B0.  Tree's fields are strict,
// so bottomUp builds a whole tree at once and check needs no evaluation.
// The strict local values n, d and maxDepth are boxed once where a lazy
// position needs them and the box is shared.
#include <algorithm>
#include <cstdlib>

#include "tirel/compiled.hpp"

using namespace tirel;

namespace {

constexpr int32_t kMinDepth = 4;

addr_t d_Node, d_Leaf, d_Stretch, d_Trees, d_LongLived;
addr_t d_bottomUp, d_check, d_sumChecks, d_depths, d_binarytrees;
addr_t n_bottomUp, n_check, n_sumChecks, n_depths, n_binarytrees;

int32_t int_value(addr_t node) { return sword(node + 4); }

// Fills the root on top of the A stack with the node in A0 and returns the
// root in A0.
void fill_root_with_result() {
  addr_t root = pop_a();
  fill(root, A0);
  A0 = root;
}

// Fills the root on top of the A stack with the Int in B0.
void fill_root_with_int() {
  addr_t root = pop_a();
  word(root, 0) = INT + 2;
  sword(root + 4) = B0;
  A0 = root;
}

// --- bottomUp ----------------------------------------------------------------

// B0 = d.
void s_bottomUp() {
  check_host_stack();
  int32_t d = B0;
  if (d == 0) {
    A0 = static_node(d_Leaf);
    return;
  }
  B0 = d - 1;
  s_bottomUp();
  push_a(A0);
  B0 = d - 1;
  s_bottomUp();
  addr_t right = A0;
  A0 = make_constructor(d_Node, {a_slot(0), right});
  pop_a();
}

// A1 = d, A0 = the root.
void ea_bottomUp() {
  push_a(A0);
  B0 = int_value(eval(A1));
  s_bottomUp();
  fill_root_with_result();
}

// A1 = `bottomUp` holding no arguments, A0 = d.
void l_bottomUp() {
  B0 = int_value(eval(A0));
  s_bottomUp();
}

// --- check -------------------------------------------------------------------

// A0 = the tree, evaluated; its subtrees are evaluated too (strict fields).
void s_check() {
  check_host_stack();
  addr_t tree = A0;
  if (word(tree) != hnf_word(d_Node, 2)) {
    B0 = 1;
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

// A1 = the tree, A0 = the root.
void ea_check() {
  push_a(A0);
  A0 = eval(A1);
  s_check();
  fill_root_with_int();
}

// A1 = `check` holding no arguments, A0 = the tree.
void l_check() {
  A0 = eval(A0);
  s_check();
  A0 = make_int(B0);
}

// --- sumChecks ---------------------------------------------------------------

// B1 = i, B0 = d, acc on top of the BC stack (popped); the sum in B0.
void s_sumChecks() {
  int32_t i = B1, d = B0, acc = pop_b();
  while (i != 0) {  // sumChecks (i - 1) d (acc + check (bottomUp d)), as a jump
    B0 = d;
    s_bottomUp();
    s_check();
    acc += B0;
    --i;
  }
  B0 = acc;
}

// Evaluates i, d and acc (acc on top of the A stack, i deepest), pops them
// and calls the strict entry.
void sumChecks_of_stack() {
  int32_t acc = int_value(eval(a_slot(0)));
  int32_t d = int_value(eval(a_slot(1)));
  int32_t i = int_value(eval(a_slot(2)));
  pop_a(), pop_a(), pop_a();
  push_b(acc);
  B1 = i;
  B0 = d;
  s_sumChecks();
}

// A1 = i, A0 = d; the A stack holds acc on top of the root.
void ea_sumChecks() {
  addr_t acc = pop_a();
  push_a(A1);
  push_a(A0);
  push_a(acc);
  sumChecks_of_stack();
  fill_root_with_int();
}

// A1 = `sumChecks i d`, A0 = acc.
void l_sumChecks() {
  addr_t partial = A1;
  push_a(word(partial, 1));
  push_a(word(partial, 2));
  push_a(A0);
  sumChecks_of_stack();
  A0 = make_int(B0);
}

// --- depths ------------------------------------------------------------------

// B1 = d, B0 = maxDepth, A0 = last (lazy).
void s_depths() {
  int32_t d = B1, max_depth = B0;
  push_a(A0);  // last
  if (d > max_depth) {  // [last]
    A0 = make_cons(a_slot(0), nil_node());
    pop_a();
    return;
  }
  int32_t n = 1 << (max_depth - d + kMinDepth);
  push_a(make_int(n));
  push_a(make_int(d));
  // slots: last (2), n (1), d (0)
  addr_t sum = make_closure(n_sumChecks, {a_slot(1), a_slot(0), make_int(0)});
  addr_t trees = make_constructor(d_Trees, {a_slot(1), a_slot(0), sum});
  pop_a(), pop_a();
  push_a(trees);
  push_a(make_int(d + 2));
  push_a(make_int(max_depth));
  // slots: last (3), trees (2), d + 2 (1), maxDepth (0)
  addr_t rest = make_closure(n_depths, {a_slot(1), a_slot(0), a_slot(3)});
  pop_a(), pop_a();
  addr_t head = pop_a();
  pop_a();
  A0 = make_cons(head, rest);
}

// Evaluates d and maxDepth (maxDepth on top of the A stack), pops them and
// calls the strict entry with last in A0.
void depths_of_stack(addr_t last) {
  push_a(last);
  int32_t max_depth = int_value(eval(a_slot(1)));
  int32_t d = int_value(eval(a_slot(2)));
  A0 = pop_a();
  pop_a(), pop_a();
  B1 = d;
  B0 = max_depth;
  s_depths();
}

// A1 = d, A0 = maxDepth; the A stack holds last on top of the root.
void ea_depths() {
  addr_t last = pop_a();
  push_a(A1);
  push_a(A0);
  depths_of_stack(last);
  fill_root_with_result();
}

// A1 = `depths d maxDepth`, A0 = last.
void l_depths() {
  addr_t partial = A1;
  push_a(word(partial, 1));
  push_a(word(partial, 2));
  depths_of_stack(A0);
}

// --- binarytrees -------------------------------------------------------------

// B0 = n.
void s_binarytrees() {
  int32_t max_depth = std::max(kMinDepth + 2, B0);
  B0 = max_depth;
  s_bottomUp();
  push_a(A0);  // longLived, built before anything else
  push_a(make_int(max_depth + 1));
  addr_t stretch_tree = make_closure(n_bottomUp, {a_slot(0)});
  addr_t stretch_check = make_closure(n_check, {stretch_tree});
  addr_t stretch = make_constructor(d_Stretch, {a_slot(0), stretch_check});
  pop_a();
  push_a(stretch);
  push_a(make_int(max_depth));
  // slots: longLived (2), stretch (1), maxDepth (0)
  addr_t long_lived_check = make_closure(n_check, {a_slot(2)});
  addr_t long_lived = make_constructor(d_LongLived, {a_slot(0), long_lived_check});
  addr_t rest = make_closure(n_depths, {make_int(kMinDepth), a_slot(0), long_lived});
  pop_a();
  addr_t head = pop_a();
  pop_a();
  A0 = make_cons(head, rest);
}

// A1 = n, A0 = the root.
void ea_binarytrees() {
  push_a(A0);
  B0 = int_value(eval(A1));
  s_binarytrees();
  fill_root_with_result();
}

// A1 = `binarytrees` holding no arguments, A0 = n.
void l_binarytrees() {
  B0 = int_value(eval(A0));
  s_binarytrees();
}

// --- The module's data -------------------------------------------------------

struct Module {
  Module() {
    d_Node = define_constructor("Node", 2);
    d_Leaf = define_constructor("Leaf", 0);
    d_Stretch = define_constructor("Stretch", 2);
    d_Trees = define_constructor("Trees", 3);
    d_LongLived = define_constructor("LongLived", 2);
    d_bottomUp = define_descriptor("bottomUp", 1, make_code(l_bottomUp, 0));
    d_check = define_descriptor("check", 1, make_code(l_check, 0));
    d_sumChecks = define_descriptor("sumChecks", 3, make_code(l_sumChecks, 0));
    d_depths = define_descriptor("depths", 3, make_code(l_depths, 0));
    d_binarytrees = define_descriptor("binarytrees", 1, make_code(l_binarytrees, 0));
    n_bottomUp = make_code(node_entry<1, ea_bottomUp>, 1, d_bottomUp, eval_upd_routine(1), ea_bottomUp);
    n_check = make_code(node_entry<1, ea_check>, 1, d_check, eval_upd_routine(1), ea_check);
    n_sumChecks = make_code(node_entry<3, ea_sumChecks>, 3, d_sumChecks, eval_upd_routine(3), ea_sumChecks);
    n_depths = make_code(node_entry<3, ea_depths>, 3, d_depths, eval_upd_routine(3), ea_depths);
    n_binarytrees = make_code(node_entry<1, ea_binarytrees>, 1, d_binarytrees, eval_upd_routine(1), ea_binarytrees);
  }
} module;

int32_t argument = 10;

// Start = binarytrees argument
void start() {
  A0 = make_closure(n_binarytrees, {make_int(argument)});
  _driver();
}

}  // namespace

int main(int argc, char **argv) {
  // The program's own argument (after the run-time options) is the depth.
  int status = tirel_main(4 << 20, 0, 64 << 10, [] {
    if (global_argc > 1) argument = std::atoi(global_argv[1]);
    start();
  }, argc, argv);
  // A wrong option or a run that ended in a run-time error fails.
  return status != 0 || tirel_run_failed() ? 1 : 0;
}
