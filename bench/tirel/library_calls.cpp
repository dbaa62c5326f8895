// Benchmark: what the library's generated entries cost against entries
// written for one function alone.
//
//   term i = (i * i) rem 7 + gcd i 12
//   Start  = sum of term i for i = 1 … N
//
// computed four ways in the same run, which take turns, one round each,
// so that a change in the machine's load falls on all of them alike:
//
//   closures, library      for each i the closures of StdInt's node entries
//                          ++i (rem (*+i i i) 7) (gcd i 12), evaluated by
//                          the machine (generated eval-args entries)
//   closures, hand-written the same closures over node entries written for
//                          these functions alone, as examples/nfib.cpp
//                          writes its entries
//   strict, library        StdInt's strict entries with the values in the
//                          registers
//   strict, inline         the same arithmetic in C++
//
// The four sums are the result (a 4-tuple printed by _driver); the median
// time of each way and the ratios library / hand-written go to standard
// error.  The program's argument after the run-time options is N (1000000).
#include <cstdlib>

#include "ways_in_turns.h"
#include "tirel/console.h"
#include "tirel/module.hpp"
#include "tirel/stdlib/StdInt.h"

using namespace tirel;
using namespace bench;

namespace {

int32_t count = 1000000;
constexpr int kRounds = 5;

// --- Entries written for one function alone ----------------------------------

int32_t gcd_of(int32_t a, int32_t b) {
  int32_t x = a < 0 ? -a : a, y = b < 0 ? -b : b;
  while (y != 0) {
    int32_t r = x % y;
    x = y;
    y = r;
  }
  return x;
}
int32_t add(int32_t x, int32_t y) { return x + y; }
int32_t multiply(int32_t x, int32_t y) { return x * y; }
int32_t remainder_of(int32_t x, int32_t y) { return y == 0 || y == -1 ? 0 : x % y; }

// Eval-args entry of an Int operator: A1 = x, A0 = y, the root below.
template <int32_t (*Op)(int32_t, int32_t)>
void ea_operator() {
  push_a(A0);
  int32_t x = int_value(eval(A1));
  int32_t y = int_value(eval(pop_a()));
  addr_t root = pop_a();
  word(root, 0) = INT + 2;
  sword(root + 4) = Op(x, y);
  A0 = root;
}

template <int32_t (*Op)(int32_t, int32_t)>
addr_t operator_code() {
  return make_code(node_entry<2, ea_operator<Op>>, 2, 0, eval_upd_routine(2), ea_operator<Op>);
}

struct Codes {
  addr_t add, multiply, remainder, gcd;
};

// --- The four ways --------------------------------------------------------------

// The closure ++i (rem (*+i i i) 7) (gcd i 12), evaluated.
int32_t term_through_closures(const Codes &c, int32_t i) {
  push_a(make_int(i));
  push_a(make_int(7));
  push_a(make_int(12));
  addr_t product = make_closure(c.multiply, {a_slot(2), a_slot(2)});
  push_a(product);
  addr_t rest = make_closure(c.remainder, {a_slot(0), a_slot(2)});
  a_slot(0) = rest;
  addr_t divisor = make_closure(c.gcd, {a_slot(3), a_slot(1)});
  push_a(divisor);
  addr_t sum = make_closure(c.add, {a_slot(1), a_slot(0)});
  asp -= 4 * 5;
  return int_value(eval(sum));
}

int32_t sum_through_closures(const Codes &c) {
  int32_t total = 0;
  for (int32_t i = 1; i <= count; ++i) total += term_through_closures(c, i);
  return total;
}

int32_t sum_through_strict_entries() {
  int32_t total = 0;
  for (int32_t i = 1; i <= count; ++i) {
    B1 = i;
    B0 = i;
    e__StdInt__s_M_Ai();
    B1 = B0;
    B0 = 7;
    e__StdInt__srem();
    int32_t rest = B0;
    B1 = i;
    B0 = 12;
    e__StdInt__sgcd();
    B1 = rest;
    e__StdInt__s_A_Ai();
    total += B0;
  }
  return total;
}

int32_t sum_inline() {
  int32_t total = 0;
  for (int32_t i = 1; i <= count; ++i) total += (i * i) % 7 + gcd_of(i, 12);
  return total;
}

Codes library_codes, own_codes;

void start() {
  if (global_argc > 1) count = std::atoi(global_argv[1]);
  library_codes = {e__StdInt__n_A_Ai, e__StdInt__n_M_Ai, e__StdInt__nrem, e__StdInt__ngcd};
  Measured ways[] = {
      {"closures, library:      ", [] { return sum_through_closures(library_codes); }, {}},
      {"closures, hand-written: ", [] { return sum_through_closures(own_codes); }, {}},
      {"strict, library:        ", sum_through_strict_entries, {}},
      {"strict, inline:         ", sum_inline, {}},
  };
  time_in_turns(ways, kRounds);
  report_ratio("closures, library / hand-written: ", ways[0], ways[1]);
  report_ratio("strict, library / inline: ", ways[2], ways[3]);
  for (Measured &m : ways) push_a(make_int(m.result));
  A0 = make_constructor(_Tuple, {a_slot(3), a_slot(2), a_slot(1), a_slot(0)});
  asp -= 4 * 4;
  _driver();
}

struct Module {
  Module() {
    own_codes = {operator_code<add>(), operator_code<multiply>(), operator_code<remainder_of>(),
                 operator_code<gcd_of>()};
  }
} module;

}  // namespace

int main(int argc, char **argv) {
  int status = tirel_main(1 << 20, 0, 64 << 10, start, argc, argv);
  // A wrong option or a run that ended in a run-time error fails.
  return status != 0 || tirel_run_failed() ? 1 : 0;
}
