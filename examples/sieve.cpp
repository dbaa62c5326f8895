// A lazy prime sieve, compiled by hand as the compiler emits it:
//
//   module sieve
//
//   from :: !Int -> [Int]
//   from n = [n : from (n + 1)]
//
//   filter :: (a -> Bool) ![a] -> [a]
//   filter f [x : xs]
//     | f x       = [x : filter f xs]
//     | otherwise = filter f xs
//   filter f []   = []
//
//   notMultiple :: !Int !Int -> Bool
//   notMultiple p x = x rem p <> 0
//
//   sieve :: ![Int] -> [Int]
//   sieve [p : xs] = [p : sieve (filter (notMultiple p) xs)]
//
//   take :: !Int [a] -> [a]
//   take 0 xs       = []
//   take n [x : xs] = [x : take (n - 1) xs]
//   take n []       = []
//
//   Start = take 25 (sieve (from 2))
//
// Every function has its node entry (n_), eval-args entry (ea_), strict
// entry (s_) and lazy entry (l_, the last position of its descriptor's curry
// table).  Strict entries take basic arguments unboxed (the first of two in
// B1) and evaluated list arguments in A0 (the function argument of filter in
// A1), and return their result: a node in head normal form in A0, a basic
// value in B0.  The predicate of filter is the partial application
// `notMultiple p`; filter applies it through the curry table, which enters
// the lazy entry of notMultiple.  sieve has no rule for [], so the compiler
// adds a match failure.
#include <cstdlib>

#include "tirel/compiled.hpp"

using namespace tirel;

namespace {

addr_t module_name, sieve_rule_name;
addr_t d_from, d_filter, d_notMultiple, d_sieve, d_take;
addr_t n_from, n_filter, n_notMultiple, n_sieve, n_take;

bool is_cons(addr_t list) { return word(list) == hnf_word(_Cons, 2); }
int32_t int_value(addr_t node) { return sword(node + 4); }

// Fills the root on top of the A stack with the node in A0 and returns the
// root in A0.
void fill_root_with_result() {
  addr_t root = pop_a();
  fill(root, A0);
  A0 = root;
}

// --- from n = [n : from (n + 1)] ---------------------------------------------

// B0 = n.
void s_from() {
  int32_t n = B0;
  addr_t next = make_int(n + 1);
  push_a(make_closure(n_from, {next}));
  addr_t head = make_int(n);
  A0 = make_cons(head, pop_a());
}

// A1 = n, A0 = the root.
void ea_from() {
  push_a(A0);
  B0 = int_value(eval(A1));
  s_from();
  fill_root_with_result();
}

// A1 = `from` holding no arguments, A0 = n.
void l_from() {
  B0 = int_value(eval(A0));
  s_from();
}

// --- filter f list -----------------------------------------------------------

// A1 = f, A0 = the list, evaluated.
void s_filter() {
  push_a(A1);
  addr_t list = A0;
  for (;;) {
    if (!is_cons(list)) {  // filter f [] = []
      pop_a();
      A0 = nil_node();
      return;
    }
    push_a(word(list, 1));  // x
    push_a(word(list, 2));  // xs
    addr_t keep = apply(a_slot(2), a_slot(1));
    if (word(keep, 1) != 0) {  // f x = [x : filter f xs]
      addr_t rest = make_closure(n_filter, {a_slot(2), a_slot(0)});
      pop_a();
      addr_t x = pop_a();
      pop_a();
      A0 = make_cons(x, rest);
      return;
    }
    // otherwise = filter f xs, as a jump
    list = eval(a_slot(0));
    pop_a(), pop_a();
  }
}

// A1 = f, A0 = the list; the root below them on the A stack.
void ea_filter() {
  push_a(A1);
  addr_t list = eval(A0);
  A1 = pop_a();
  A0 = list;
  s_filter();
  fill_root_with_result();
}

// A1 = `filter f`, A0 = the list.
void l_filter() {
  push_a(word(A1, 1));
  addr_t list = eval(A0);
  A1 = pop_a();
  A0 = list;
  s_filter();
}

// --- notMultiple p x = x rem p <> 0 ------------------------------------------

// B1 = p, B0 = x; the Bool in B0.
void s_notMultiple() { B0 = B0 % B1 != 0; }

// Evaluates p (below) and x (on top) on the A stack, pops them and calls
// the strict entry.
void notMultiple_of_stack() {
  int32_t x = int_value(eval(a_slot(0)));
  int32_t p = int_value(eval(a_slot(1)));
  pop_a(), pop_a();
  B1 = p;
  B0 = x;
  s_notMultiple();
}

// A1 = p, A0 = x; the root below them on the A stack.
void ea_notMultiple() {
  push_a(A1);
  push_a(A0);
  notMultiple_of_stack();
  addr_t root = pop_a();
  word(root, 0) = BOOL + 2;
  word(root, 1) = uint32_t(B0);
  A0 = root;
}

// A1 = `notMultiple p`, A0 = x.
void l_notMultiple() {
  push_a(word(A1, 1));
  push_a(A0);
  notMultiple_of_stack();
  A0 = make_bool(B0 != 0);
}

// --- sieve [p : xs] = [p : sieve (filter (notMultiple p) xs)] -----------------

// A0 = the list, evaluated.
void s_sieve() {
  addr_t list = A0;
  if (!is_cons(list)) {
    B1 = int32_t(sieve_rule_name);
    B0 = int32_t(module_name);
    _match__error();
  }
  push_a(word(list, 1));  // p
  push_a(word(list, 2));  // xs
  addr_t predicate = make_constructor(d_notMultiple, {a_slot(1)});
  addr_t filtered = make_closure(n_filter, {predicate, a_slot(0)});
  addr_t rest = make_closure(n_sieve, {filtered});
  pop_a();
  addr_t p = pop_a();
  A0 = make_cons(p, rest);
}

// A1 = the list, A0 = the root.
void ea_sieve() {
  push_a(A0);
  A0 = eval(A1);
  s_sieve();
  fill_root_with_result();
}

// A1 = `sieve` holding no arguments, A0 = the list.
void l_sieve() {
  A0 = eval(A0);
  s_sieve();
}

// --- take n list -------------------------------------------------------------

// B0 = n, A0 = the list (lazy).
void s_take() {
  int32_t n = B0;
  if (n == 0) {  // take 0 xs = []
    A0 = nil_node();
    return;
  }
  addr_t list = eval(A0);
  if (!is_cons(list)) {  // take n [] = []
    A0 = nil_node();
    return;
  }
  push_a(word(list, 1));  // x
  push_a(word(list, 2));  // xs
  addr_t count = make_int(n - 1);
  addr_t rest = make_closure(n_take, {count, a_slot(0)});
  pop_a();
  addr_t x = pop_a();
  A0 = make_cons(x, rest);
}

// A1 = n, A0 = the list; the root below them on the A stack.
void ea_take() {
  push_a(A0);
  B0 = int_value(eval(A1));
  A0 = pop_a();
  s_take();
  fill_root_with_result();
}

// A1 = `take n`, A0 = the list.
void l_take() {
  push_a(A0);
  B0 = int_value(eval(word(A1, 1)));
  A0 = pop_a();
  s_take();
}

// --- The module's data -------------------------------------------------------

struct Module {
  Module() {
    module_name = define_name_record("sieve");
    sieve_rule_name = define_name_record("sieve");
    d_from = define_descriptor("from", 1, make_code(l_from, 0));
    d_filter = define_descriptor("filter", 2, make_code(l_filter, 0));
    d_notMultiple = define_descriptor("notMultiple", 2, make_code(l_notMultiple, 0));
    d_sieve = define_descriptor("sieve", 1, make_code(l_sieve, 0));
    d_take = define_descriptor("take", 2, make_code(l_take, 0));
    n_from = make_code(node_entry<1, ea_from>, 1, d_from, eval_upd_routine(1), ea_from);
    n_filter = make_code(node_entry<2, ea_filter>, 2, d_filter, eval_upd_routine(2), ea_filter);
    n_notMultiple = make_code(node_entry<2, ea_notMultiple>, 2, d_notMultiple, eval_upd_routine(2), ea_notMultiple);
    n_sieve = make_code(node_entry<1, ea_sieve>, 1, d_sieve, eval_upd_routine(1), ea_sieve);
    n_take = make_code(node_entry<2, ea_take>, 2, d_take, eval_upd_routine(2), ea_take);
  }
} module;

int32_t count = 25;

// Start = take count (sieve (from 2))
void start() {
  push_a(make_closure(n_from, {make_int(2)}));
  addr_t primes = make_closure(n_sieve, {a_slot(0)});
  pop_a();
  push_a(primes);
  addr_t n = make_int(count);
  A0 = make_closure(n_take, {n, pop_a()});
  _driver();
}

}  // namespace

int main(int argc, char **argv) {
  // The program's own argument (after the run-time options) is the count.
  int status = tirel_main(4 << 20, 0, 64 << 10, [] {
    if (global_argc > 1) count = std::atoi(global_argv[1]);
    start();
  }, argc, argv);
  // A wrong option or a run that ended in a run-time error fails.
  return status != 0 || tirel_run_failed() ? 1 : 0;
}
