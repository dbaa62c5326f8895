// Benchmark sieve, compiled by hand as the compiler emits it:
//
//   module sieve
//   import StdInt
//
//   from :: !Int -> [Int]
//   from n = [n : from (n + 1)]
//
//   filter :: !Int ![Int] -> [Int]
//   filter p [x:xs]
//     | x rem p <> 0 = [x : filter p xs]
//                    = filter p xs
//   filter p [] = []
//
//   sieve :: ![Int] -> [Int]
//   sieve [p:xs] = [p : sieve (filter p xs)]
//   sieve [] = []
//
//   nth :: ![Int] !Int -> Int
//   nth [x:xs] 0 = x
//   nth [x:xs] n = nth xs (n - 1)
//
//   Start = nth (sieve (from 2)) 9999          // the 10000th prime
//
// Every list is lazy: the tails are closures `from (n + 1)`, `filter p xs`
// and `sieve (filter p xs)`, the heads are Int nodes.  Each function has its
// node entry (closure in A0), its eval-args entry (arguments in A1/A0, the
// root below them on the A stack, or in A0 for one argument), its strict
// entry (evaluated arguments, unboxed Ints in B1/B0; it fills the root on
// the A stack and returns it in A0) and its lazy entry and descriptor.
// A strict entry allocates everything one rule needs with one limit test;
// a boxed argument of a closure is computed when the closure is built, as
// the compiler does for a strict argument that is an Int operation on
// evaluated values.  A self tail call is a loop; the result of a rule that
// is a constructor is written into the root, not allocated.
//
// The start rule hands the result to _driver, which prints it.  The
// program's own argument, after the run-time options, replaces 10000.
#include <cstdlib>

#include "compiled_support.h"

using namespace tirel;
using namespace tirel::support;

namespace {

addr_t module_name, rule_nth;
addr_t d_from, n_from, d_filter, n_filter, d_sieve, n_sieve;

// --- from --------------------------------------------------------------------

// Strict entry: B0 = n, the root on the A stack.
void s_from() {
  int32_t n = B0;
  addr_t at = allocate(int_words(n) + int_words(n + 1) + 3);
  addr_t head = store_int(at, n);
  addr_t next = store_int(at, n + 1);
  addr_t tail = at;
  word(tail, 0) = n_from;
  word(tail, 1) = next;
  addr_t root = pop_a();
  fill_cons(root, head, tail);
  A0 = root;
}

// Eval-args entry: A1 = n, A0 = the root.
void ea_from() {
  push_a(A0);
  B0 = sword(eval(A1) + 4);
  [[clang::musttail]] return s_from();
}

// --- filter ------------------------------------------------------------------

// Strict entry: B0 = p, A0 = the evaluated list, the root on the A stack.
void s_filter() {
  int32_t p = B0;
  addr_t list = A0;
  for (;;) {
    if (word(list, 0) == hnf_word(_Nil, 0)) {
      addr_t root = pop_a();
      fill_nil(root);
      A0 = root;
      return;
    }
    int32_t x = sword(eval_keeping(word(list, 1), list) + 4);
    if (x % p != 0) {
      A0 = list;
      addr_t at = allocate(int_words(p) + 3, 1);
      list = A0;
      addr_t boxed_p = store_int(at, p);
      addr_t rest = at;
      word(rest, 0) = n_filter;
      word(rest, 1) = boxed_p;
      word(rest, 2) = word(list, 2);
      addr_t root = pop_a();
      fill_cons(root, word(list, 1), rest);
      A0 = root;
      return;
    }
    list = eval(word(list, 2));
  }
}

// Eval-args entry: A1 = p, A0 = the list, the root on the A stack.
void ea_filter() {
  addr_t list = A0;
  int32_t p = sword(eval_keeping(A1, list) + 4);
  list = eval(list);
  B0 = p;
  A0 = list;
  [[clang::musttail]] return s_filter();
}

// --- sieve -------------------------------------------------------------------

// Strict entry: A0 = the evaluated list, the root on the A stack.
void s_sieve() {
  addr_t list = A0;
  if (word(list, 0) == hnf_word(_Nil, 0)) {
    addr_t root = pop_a();
    fill_nil(root);
    A0 = root;
    return;
  }
  A0 = list;
  addr_t filtered = allocate(6, 1);
  list = A0;
  word(filtered, 0) = n_filter;
  word(filtered, 1) = word(list, 1);
  word(filtered, 2) = word(list, 2);
  addr_t rest = filtered + 12;
  word(rest, 0) = n_sieve;
  word(rest, 1) = filtered;
  addr_t root = pop_a();
  fill_cons(root, word(list, 1), rest);
  A0 = root;
}

// Eval-args entry: A1 = the list, A0 = the root.
void ea_sieve() {
  push_a(A0);
  A0 = eval(A1);
  [[clang::musttail]] return s_sieve();
}

// --- nth -----------------------------------------------------------------------

// Strict entry: A0 = the evaluated list, B0 = n; the element in B0.
void s_nth() {
  addr_t list = A0;
  int32_t n = B0;
  for (;;) {
    if (word(list, 0) == hnf_word(_Nil, 0)) {
      B1 = int32_t(rule_nth);
      B0 = int32_t(module_name);
      _match__error();
    }
    if (n == 0) {
      B0 = sword(eval(word(list, 1)) + 4);
      return;
    }
    --n;
    list = eval(word(list, 2));
  }
}

struct Module {
  Module() {
    module_name = define_name_record("sieve");
    rule_nth = define_name_record("nth");
    d_from = define_descriptor("from", 1, make_code(lazy_entry_1<ea_from>, 0));
    n_from = make_code(node_entry<1, ea_from>, 1, d_from, eval_upd_routine(1), ea_from);
    d_filter = define_descriptor("filter", 2, make_code(lazy_entry_2<ea_filter>, 0));
    n_filter = make_code(node_entry<2, ea_filter>, 2, d_filter, eval_upd_routine(2), ea_filter);
    d_sieve = define_descriptor("sieve", 1, make_code(lazy_entry_1<ea_sieve>, 0));
    n_sieve = make_code(node_entry<1, ea_sieve>, 1, d_sieve, eval_upd_routine(1), ea_sieve);
  }
} module;

int32_t count = 10000;

// Start = nth (sieve (from 2)) (count - 1): the arguments of the strict
// calls are computed first, each into a node created for it.
void start() {
  push_a(create_node());
  B0 = 2;
  s_from();
  push_a(A0);
  addr_t root = create_node();
  A0 = pop_a();
  push_a(root);
  s_sieve();
  B0 = count - 1;
  s_nth();
  A0 = make_int(B0);
  _driver();
}

}  // namespace

int main(int argc, char **argv) {
  int status = tirel_main(4 << 20, 0, 1 << 20, [] {
    if (global_argc > 1) count = std::atoi(global_argv[1]);
    start();
  }, argc, argv);
  // A wrong option or a run that ended in a run-time error fails.
  return status != 0 || tirel_run_failed() ? 1 : 0;
}
