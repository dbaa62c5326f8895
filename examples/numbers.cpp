// A table of numbers from the library modules, compiled by hand as the
// compiler emits it over the module helpers:
//
//   module numbers
//   import StdInt, StdReal, StdChar, StdBool, StdMisc
//
//   row :: !Int !Int -> (Int, Int, Int, Int, Int, Real, Char, Bool)
//   row d n = (n, 3 ^ n, gcd 12 n, lcm n 4, 1000 / (n - d), sqrt (toReal n),
//              toUpper (toChar (96 + n)), n < 0 && undef)
//
//   rows :: !Int !Int !Int -> [(Int, Int, Int, Int, Int, Real, Char, Bool)]
//   rows d i m
//     | m < i     = []
//     | otherwise = [row d i : rows d (i + 1) m]
//
//   Start = rows D 1 N
//
// Every component of a row is a closure of a library function's node entry,
// except `gcd 12 n`, an AP node applying the partial application `gcd 12`
// (built from gcd's descriptor) through its curry table, and the character,
// computed at once through the strict entries of + and toChar because row is
// strict in n.  `n < 0 && undef` is False without evaluating undef.  Printing
// the list (_driver) evaluates every component.
//
// N is the first argument after the run-time options (12 by default) and D
// the second (0): with D between 1 and N the row n = D divides by zero, and
// the run ends there with the run-time error.
#include <cstdlib>

#include "tirel/module.hpp"
#include "tirel/stdlib/StdBool.h"
#include "tirel/stdlib/StdChar.h"
#include "tirel/stdlib/StdInt.h"
#include "tirel/stdlib/StdMisc.h"
#include "tirel/stdlib/StdReal.h"

using namespace tirel;

TIREL_MODULE(numbers, "numbers");

namespace {

// The code works on the A stack as the compiler's does: nodes are pushed as
// they are built, and a closure or constructor takes its arguments from the
// top slots (the first argument deepest) and replaces them.
void push_copy(int depth) { push_a(a_slot(depth)); }

void push_closure(addr_t code, int count) {
  addr_t c = count == 0   ? make_closure(code, {})
             : count == 1 ? make_closure(code, {a_slot(0)})
             : count == 2 ? make_closure(code, {a_slot(1), a_slot(0)})
                          : make_closure(code, {a_slot(2), a_slot(1), a_slot(0)});
  asp -= 4 * count;
  push_a(c);
}

void push_tuple(int count) {
  addr_t t = count == 2 ? make_constructor(_Tuple, {a_slot(1), a_slot(0)})
                        : make_constructor(_Tuple, {a_slot(7), a_slot(6), a_slot(5), a_slot(4), a_slot(3),
                                                    a_slot(2), a_slot(1), a_slot(0)});
  asp -= 4 * count;
  push_a(t);
}

}  // namespace

// row d n: B1 = d, B0 = n; the tuple in A0.
TIREL_STRICT(numbers, row, "row", Node(int32_t, int32_t)) {
  int32_t d = B1, n = B0;
  push_a(make_int(n));                            // n
  push_a(make_int(3));
  push_copy(1);
  push_closure(e__StdInt__n_NC_Ai, 2);            // 3 ^ n
  push_a(make_int(12));
  addr_t gcd_12 = make_constructor(e__StdInt__dgcd, {a_slot(0)});
  a_slot(0) = gcd_12;
  push_copy(2);
  push_closure(e__system__nAP, 2);                // gcd 12 n
  push_copy(2);
  push_a(make_int(4));
  push_closure(e__StdInt__nlcm, 2);               // lcm n 4
  push_a(make_int(1000));
  push_copy(4);
  push_a(make_int(d));
  push_closure(e__StdInt__n_S_Ai, 2);
  push_closure(e__StdInt__n_D_Ai, 2);             // 1000 / (n - d)
  push_copy(4);
  push_closure(e__StdInt__ntoReal_Ai, 1);
  push_closure(e__StdReal__nsqrt, 1);             // sqrt (toReal n)
  B1 = 96;
  B0 = n;
  e__StdInt__s_A_Ai();
  e__StdInt__stoChar_Ai();
  push_a(make_char(uint8_t(B0)));
  push_closure(e__StdChar__ntoUpper, 1);          // toUpper (toChar (96 + n))
  push_copy(6);
  push_a(make_int(0));
  push_closure(e__StdInt__n_L_Ai, 2);
  push_closure(e__StdMisc__nundef, 0);
  push_closure(e__StdBool__n_NA_NA, 2);           // n < 0 && undef
  push_tuple(8);
  A0 = pop_a();
}

// rows d i m: B1 = d, B0 = i, m on the BC stack; the list in A0.
TIREL_STRICT(numbers, rows, "rows", Node(int32_t, int32_t, int32_t)) {
  int32_t d = B1, i = B0, m = pop_b();
  B1 = m;
  B0 = i;
  e__StdInt__s_L_Ai();
  if (B0) {
    A0 = nil_node();
    return;
  }
  push_a(make_int(d));
  push_a(make_int(i));
  push_closure(e__numbers__nrow, 2);              // row d i
  push_a(make_int(d));
  push_a(make_int(i + 1));
  push_a(make_int(m));
  push_closure(e__numbers__nrows, 3);             // rows d (i + 1) m
  addr_t list = make_cons(a_slot(1), a_slot(0));
  asp -= 4 * 2;
  A0 = list;
}

namespace {

int32_t last_row = 12, zero_row = 0;

void start() {
  if (global_argc > 1) last_row = std::atoi(global_argv[1]);
  if (global_argc > 2) zero_row = std::atoi(global_argv[2]);
  push_a(make_int(zero_row));
  push_a(make_int(1));
  push_a(make_int(last_row));
  push_closure(e__numbers__nrows, 3);
  A0 = pop_a();
  _driver();
}

}  // namespace

int main(int argc, char **argv) {
  int status = tirel_main(1 << 20, 0, 64 << 10, start, argc, argv);
  // A wrong option or a run that ended in a run-time error fails.
  return status != 0 || tirel_run_failed() ? 1 : 0;
}
