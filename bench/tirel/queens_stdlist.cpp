// Benchmark queens over the list library, compiled by hand as the compiler
// emits it over the module helpers:
//
//   module queens_stdlist
//   import StdInt, StdBool, StdList
//
//   queens :: !Int !Int -> [[Int]]
//   queens n 0 = [[]]
//   queens n k = flatten (map (extend n) (queens n (k - 1)))
//
//   // the safe placements of one more queen on top of y
//   extend :: !Int [Int] -> [[Int]]
//   extend n y = map (prepend y) (filter (fits y) (take n (from 1)))
//
//   prepend :: [Int] Int -> [Int]
//   prepend y x = [x : y]
//
//   fits :: [Int] !Int -> Bool
//   fits y x = safe x 1 y
//
//   safe :: !Int !Int ![Int] -> Bool
//   safe x d [] = True
//   safe x d [q:l] = x <> q && x <> q + d && x <> q - d && safe x (d + 1) l
//
//   from :: !Int -> [Int]
//   from n = [n : from (n + 1)]
//
//   Start = length (queens N N)                   // the number of solutions
//
// The same placements in the same order as queens.cpp, which writes the
// generators out as functions of their own; here they are StdList's
// flatten, map, filter and take with partial applications (extend n,
// prepend y, fits y) applied through the run-time apply.  N is the first
// argument after the run-time options (12 by default).
#include <cstdlib>

#include "tirel/module.hpp"
#include "tirel/stdlib/StdList.h"

using namespace tirel;

TIREL_MODULE(queens__stdlist, "queens_stdlist");

extern "C" uint32_t e__queens__stdlist__nfrom, e__queens__stdlist__nqueens, e__queens__stdlist__dextend,
    e__queens__stdlist__dprepend, e__queens__stdlist__dfits;

namespace {

Node from(int32_t n) {
  push_a(make_int(n));
  addr_t next = make_int(n + 1);
  addr_t rest = make_closure(e__queens__stdlist__nfrom, {next});
  addr_t cell = make_cons(a_slot(0), rest);
  asp -= 4;
  return {cell};
}

bool safe(int32_t x, int32_t d, Node list) {
  push_a(list.node);
  bool ok = true;
  for (; word(a_slot(0)) == hnf_word(_Cons, 2); ++d) {
    int32_t q = int_value(eval(word(a_slot(0), 1)));
    if (x == q || x == q + d || x == q - d) {
      ok = false;
      break;
    }
    addr_t next = eval(word(a_slot(0), 2));
    a_slot(0) = next;
  }
  asp -= 4;
  return ok;
}

bool fits(Lazy y, int32_t x) {
  addr_t list = eval(y.node);
  return safe(x, 1, Node{list});
}

Node prepend(Lazy y, Lazy x) { return {make_cons(x.node, y.node)}; }

Node extend(int32_t n, Lazy y) {
  push_a(y.node);
  addr_t count = make_int(n);
  push_a(count);  // y, n
  addr_t numbers = make_closure(e__queens__stdlist__nfrom, {make_int(1)});
  addr_t columns = make_closure(e__StdList__ntake, {a_slot(0), numbers});
  a_slot(0) = columns;  // y, columns
  addr_t test = make_constructor(e__queens__stdlist__dfits, {a_slot(1)});
  addr_t safe_columns = make_closure(e__StdList__nfilter, {test, a_slot(0)});
  a_slot(0) = safe_columns;  // y, safe columns
  addr_t place = make_constructor(e__queens__stdlist__dprepend, {a_slot(1)});
  addr_t placements = make_closure(e__StdList__nmap, {place, a_slot(0)});
  asp -= 8;
  return {eval(placements)};
}

Node queens(int32_t n, int32_t k) {
  if (k == 0) return {make_cons(nil_node(), nil_node())};
  addr_t size = make_int(n);
  push_a(size);
  addr_t fewer = make_int(k - 1);
  addr_t smaller = make_closure(e__queens__stdlist__nqueens, {a_slot(0), fewer});
  push_a(smaller);
  addr_t step = make_constructor(e__queens__stdlist__dextend, {a_slot(1)});
  addr_t extended = make_closure(e__StdList__nmap, {step, a_slot(0)});
  addr_t all = make_closure(e__StdList__nflatten, {extended});
  asp -= 8;
  return {eval(all)};
}

}  // namespace

TIREL_FUNCTION(queens__stdlist, from, "from", from)
TIREL_FUNCTION(queens__stdlist, safe, "safe", safe)
TIREL_FUNCTION(queens__stdlist, fits, "fits", fits)
TIREL_FUNCTION(queens__stdlist, prepend, "prepend", prepend)
TIREL_FUNCTION(queens__stdlist, extend, "extend", extend)
TIREL_FUNCTION(queens__stdlist, queens, "queens", queens)

namespace {

int32_t size = 12;

void start() {
  if (global_argc > 1) size = std::atoi(global_argv[1]);
  push_a(make_int(size));
  addr_t board = make_closure(e__queens__stdlist__nqueens, {a_slot(0), a_slot(0)});
  a_slot(0) = board;
  addr_t count = make_closure(e__StdList__nlength_Al, {a_slot(0)});
  asp -= 4;
  A0 = count;
  _driver();
}

}  // namespace

int main(int argc, char **argv) {
  int status = tirel_main(4 << 20, 0, 1 << 20, start, argc, argv);
  // A wrong option or a run that ended in a run-time error fails.
  return status != 0 || tirel_run_failed() ? 1 : 0;
}
