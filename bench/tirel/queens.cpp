// Benchmark queens, compiled by hand as the compiler emits it:
//
//   module queens
//   import StdInt, StdBool
//
//   // the placements of k queens on k rows of an n × n board, as lists of
//   // columns, newest first
//   queens :: !Int !Int -> [[Int]]
//   queens n 0 = [[]]
//   queens n k = place n (queens n (k - 1))
//
//   // [[x : y] \\ y <- ys, x <- [1..n] | safe x 1 y], with the generators
//   // written out as functions
//   place :: !Int ![[Int]] -> [[Int]]
//   place n [] = []
//   place n [y:ys] = try n 1 y (place n ys)
//
//   try :: !Int !Int [Int] [[Int]] -> [[Int]]
//   try n x y rest
//     | x > n = rest
//     | safe x 1 y = [[x : y] : try n (x + 1) y rest]
//                  = try n (x + 1) y rest
//
//   safe :: !Int !Int ![Int] -> Bool
//   safe x d [] = True
//   safe x d [q:l] = x <> q && x <> q + d && x <> q - d && safe x (d + 1) l
//
//   length :: ![a] -> Int
//   length xs = len 0 xs
//   len :: !Int ![a] -> Int
//   len n [] = n
//   len n [x:xs] = len (n + 1) xs
//
//   Start = length (queens 12 12)              // the number of solutions
//
// The lists are lazy: the tails of the result lists are closures `try n x y
// rest` and `place n ys`; every placement [x : y] is a new Cons node sharing
// y.  try's result `rest` in a tail position is computed into the root
// through rest's update stub, as the conditional does with its branch.
// Conventions as in sieve.cpp: node entry (closure in A0), eval-args entry
// (A1, A0, the root and the further arguments on the A stack), strict entry
// (unboxed Ints in B1/B0, nodes in A1/A0; a constructor result fills the root
// on the A stack and returns it in A0), lazy entry and descriptor.
//
// The start rule hands the result to _driver, which prints it.  The
// program's own argument, after the run-time options, replaces 12.
#include <cstdlib>

#include "compiled_support.h"

using namespace tirel;
using namespace tirel::support;

namespace {

addr_t d_place, n_place, d_try, n_try;

void s_place();
void s_try();
void s_safe();

// --- queens ------------------------------------------------------------------

// Strict entry: B1 = n, B0 = k, the root on the A stack.
void s_queens() {
  check_host_stack();
  int32_t n = B1, k = B0;
  if (k == 0) {
    addr_t root = pop_a();
    fill_cons(root, nil(), nil());
    A0 = root;
    return;
  }
  push_a(create_node());
  B1 = n;
  B0 = k - 1;
  s_queens();
  B0 = n;
  [[clang::musttail]] return s_place();
}

// --- place -------------------------------------------------------------------

// Strict entry: B0 = n, A0 = the evaluated list of placements, the root on
// the A stack.
void s_place() {
  int32_t n = B0;
  addr_t list = A0;
  if (is_nil(list)) {
    addr_t root = pop_a();
    fill_nil(root);
    A0 = root;
    return;
  }
  A0 = list;
  addr_t at = allocate(int_words(n) + 3, 1);
  list = A0;
  addr_t boxed_n = store_int(at, n);
  addr_t rest = at;
  word(rest, 0) = n_place;
  word(rest, 1) = boxed_n;
  word(rest, 2) = word(list, 2);
  B1 = n;
  B0 = 1;
  A1 = word(list, 1);
  A0 = rest;
  [[clang::musttail]] return s_try();
}

// Eval-args entry: A1 = n, A0 = the list, the root on the A stack.
void ea_place() {
  addr_t list = A0;
  int32_t n = sword(eval_keeping(A1, list) + 4);
  A0 = eval(list);
  B0 = n;
  [[clang::musttail]] return s_place();
}

// --- try -----------------------------------------------------------------------

// Strict entry: B1 = n, B0 = x, A1 = y, A0 = rest, the root on the A stack.
void s_try() {
  int32_t n = B1, x = B0;
  push_a(A0);  // rest
  push_a(A1);  // y
  for (; x <= n; ++x) {
    A0 = eval(a_slot(0));
    a_slot(0) = A0;
    B1 = x;
    B0 = 1;
    s_safe();
    if (B0) {
      addr_t at = allocate(int_words(x) + 3 + int_words(n) + int_words(x + 1) + 5);
      addr_t y = pop_a(), rest = pop_a(), root = pop_a();
      addr_t boxed_x = store_int(at, x);
      addr_t boxed_n = store_int(at, n);
      addr_t boxed_next = store_int(at, x + 1);
      addr_t placement = at;
      word(placement, 0) = hnf_word(_Cons, 2);
      word(placement, 1) = boxed_x;
      word(placement, 2) = y;
      addr_t more = placement + 12;
      word(more, 0) = n_try;
      word(more, 1) = boxed_n;
      word(more, 2) = boxed_next;
      word(more, 3) = y;
      word(more, 4) = rest;
      fill_cons(root, placement, more);
      A0 = root;
      return;
    }
  }
  // x > n: the value is rest, computed into the root.
  pop_a();  // y
  addr_t rest = pop_a(), root = pop_a();
  if (in_hnf(rest)) {
    fill(root, rest);
    A0 = root;
    return;
  }
  A1 = rest;
  A0 = root;
  [[clang::musttail]] return enter_update_stub();
}

// Eval-args entry: A1 = n, A0 = x, the A stack: the root, rest, y (on top).
void ea_try() {
  addr_t x_node = A0;
  int32_t n = sword(eval_keeping(A1, x_node) + 4);
  int32_t x = sword(eval(x_node) + 4);
  B1 = n;
  B0 = x;
  A1 = pop_a();
  A0 = pop_a();
  [[clang::musttail]] return s_try();
}

void n_try_entry() {
  addr_t node = A0;
  push_a(node);
  push_a(word(node, 4));
  push_a(word(node, 3));
  A1 = word(node, 1);
  A0 = word(node, 2);
  word(node, 0) = _reserve;
  [[clang::musttail]] return ea_try();
}

// --- safe ----------------------------------------------------------------------

// Strict entry: B1 = x, B0 = d, A0 = the evaluated list; the result in B0.
void s_safe() {
  int32_t x = B1, d = B0;
  addr_t list = A0;
  for (;;) {
    if (is_nil(list)) {
      B0 = 1;
      return;
    }
    int32_t q = sword(eval_keeping(word(list, 1), list) + 4);
    if (x == q || x == q + d || x == q - d) {
      B0 = 0;
      return;
    }
    ++d;
    list = eval(word(list, 2));
  }
}

// --- len -----------------------------------------------------------------------

// Strict entry: B0 = n, A0 = the evaluated list; the result in B0.
void s_len() {
  int32_t n = B0;
  addr_t list = A0;
  while (!is_nil(list)) {
    ++n;
    list = eval(word(list, 2));
  }
  B0 = n;
}

// Lazy entry of try: A1 = the partial application holding n, x, y;
// A0 = rest.
void l_try() {
  addr_t partial = A1;
  push_a(A0);
  push_a(word(partial, 1));
  push_a(word(word(partial, 2), 0));
  push_a(word(word(partial, 2), 1));
  addr_t root = create_node();
  addr_t y = pop_a(), x = pop_a(), n = pop_a(), rest = pop_a();
  push_a(root);
  push_a(rest);
  push_a(y);
  A1 = n;
  A0 = x;
  ea_try();
}

struct Module {
  Module() {
    d_place = define_descriptor("place", 2, make_code(lazy_entry_2<ea_place>, 0));
    n_place = make_code(node_entry<2, ea_place>, 2, d_place, eval_upd_routine(2), ea_place);
    d_try = define_descriptor("try", 4, make_code(l_try, 0));
    n_try = make_code(n_try_entry, 4, d_try, eval_upd_routine(4), ea_try);
  }
} module;

int32_t board = 12;

void start() {
  push_a(create_node());
  B1 = board;
  B0 = board;
  s_queens();
  B0 = 0;
  s_len();
  A0 = make_int(B0);
  _driver();
}

}  // namespace

int main(int argc, char **argv) {
  int status = tirel_main(4 << 20, 0, 1 << 20, [] {
    if (global_argc > 1) board = std::atoi(global_argv[1]);
    start();
  }, argc, argv);
  // A wrong option or a run that ended in a run-time error fails.
  return status != 0 || tirel_run_failed() ? 1 : 0;
}
