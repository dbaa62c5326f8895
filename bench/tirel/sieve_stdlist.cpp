// Benchmark sieve over the list library, compiled by hand as the compiler
// emits it over the module helpers:
//
//   module sieve_stdlist
//   import StdInt, StdList
//
//   from :: !Int -> [Int]
//   from n = [n : from (n + 1)]
//
//   notDivisible :: !Int !Int -> Bool
//   notDivisible p x = x rem p <> 0
//
//   sieve :: ![Int] -> [Int]
//   sieve [p:xs] = [p : sieve (filter (notDivisible p) xs)]
//   sieve [] = []
//
//   Start = last (take N (sieve (from 2)))        // the Nth prime
//
// The same algorithm as sieve.cpp, whose filter is a function of its own
// specialised to Ints; here StdList's filter applies a partial application
// (notDivisible p) through the run-time apply to every element, and take
// and last walk the primes.  N is the first argument after the run-time
// options (10000 by default).
#include <cstdlib>

#include "tirel/module.hpp"
#include "tirel/stdlib/StdList.h"

using namespace tirel;

TIREL_MODULE(sieve__stdlist, "sieve_stdlist");

extern "C" uint32_t e__sieve__stdlist__nfrom, e__sieve__stdlist__nsieve, e__sieve__stdlist__dnotDivisible;

namespace {

Node from(int32_t n) {
  push_a(make_int(n));
  addr_t next = make_int(n + 1);
  addr_t rest = make_closure(e__sieve__stdlist__nfrom, {next});
  addr_t cell = make_cons(a_slot(0), rest);
  asp -= 4;
  return {cell};
}

bool not_divisible(int32_t p, int32_t x) { return x % p != 0; }

Node sieve(Node list) {
  if (word(list.node) != hnf_word(_Cons, 2)) return list;
  push_a(list.node);
  addr_t test = make_constructor(e__sieve__stdlist__dnotDivisible, {word(a_slot(0), 1)});
  addr_t filtered = make_closure(e__StdList__nfilter, {test, word(a_slot(0), 2)});
  addr_t rest = make_closure(e__sieve__stdlist__nsieve, {filtered});
  addr_t cell = make_cons(word(a_slot(0), 1), rest);
  asp -= 4;
  return {cell};
}

}  // namespace

TIREL_FUNCTION(sieve__stdlist, from, "from", from)
TIREL_FUNCTION(sieve__stdlist, notDivisible, "notDivisible", not_divisible)
TIREL_FUNCTION(sieve__stdlist, sieve, "sieve", sieve)

namespace {

int32_t count = 10000;

void start() {
  if (global_argc > 1) count = std::atoi(global_argv[1]);
  push_a(make_int(2));
  addr_t numbers = make_closure(e__sieve__stdlist__nfrom, {a_slot(0)});
  a_slot(0) = numbers;
  addr_t primes = make_closure(e__sieve__stdlist__nsieve, {a_slot(0)});
  a_slot(0) = primes;
  addr_t n = make_int(count);
  addr_t first = make_closure(e__StdList__ntake, {n, a_slot(0)});
  a_slot(0) = first;
  addr_t result = make_closure(e__StdList__nlast, {a_slot(0)});
  asp -= 4;
  A0 = result;
  _driver();
}

}  // namespace

int main(int argc, char **argv) {
  int status = tirel_main(4 << 20, 0, 1 << 20, start, argc, argv);
  // A wrong option or a run that ended in a run-time error fails.
  return status != 0 || tirel_run_failed() ? 1 : 0;
}
