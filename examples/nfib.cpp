// nfib, compiled by hand as the compiler emits it:
//
//   module nfib
//   import StdInt
//
//   nfib :: !Int -> Int
//   nfib n = if (n < 2) 1 (nfib (n - 1) + nfib (n - 2) + 1)
//
//   Start = nfib 40
//
// nfib is strict in n and returns an Int, so the recursion runs in the
// strict entry on unboxed integers (argument and result in B0).  The node,
// eval-args and lazy entries are there as for every function; the start rule
// hands the closure `nfib 40` to _driver, which evaluates it through its
// node entry and prints the result.  The program's own argument, after the
// run-time options, replaces 40.
//
// The strict entry is split as the code generator splits every strict
// function whose first alternatives call nothing: those alternatives (here
// n < 2) form the entry's head, which is inline, so that a call whose
// argument selects them costs no host call; the alternatives that call go to
// the out-of-line body, which alone needs the host stack check.
#include <cstdlib>

#include "tirel/compiled.hpp"

using namespace tirel;

namespace {

addr_t d_nfib, n_nfib;

[[gnu::noinline]] void s_nfib_body();

// Strict entry: B0 = n; the result in B0.
inline void s_nfib() {
  if (B0 < 2) {
    B0 = 1;
    return;
  }
  s_nfib_body();
}

// The alternative of n >= 2.
void s_nfib_body() {
  check_host_stack();
  int32_t n = B0;
  B0 = n - 1;
  s_nfib();
  int32_t left = B0;
  B0 = n - 2;
  s_nfib();
  B0 = left + B0 + 1;
}

// Eval-args entry: A1 = n, A0 = the root.
void ea_nfib() {
  push_a(A0);
  B0 = sword(eval(A1) + 4);
  s_nfib();
  addr_t root = pop_a();
  word(root, 0) = INT + 2;
  sword(root + 4) = B0;
  A0 = root;
}

// Lazy entry: A1 = the partial application (no arguments), A0 = n.
void l_nfib() {
  B0 = sword(eval(A0) + 4);
  s_nfib();
  A0 = make_int(B0);
}

struct Module {
  Module() {
    d_nfib = define_descriptor("nfib", 1, make_code(l_nfib, 0));
    n_nfib = make_code(node_entry<1, ea_nfib>, 1, d_nfib, eval_upd_routine(1), ea_nfib);
  }
} module;

int32_t argument = 40;

void start() {
  A0 = make_closure(n_nfib, {make_int(argument)});
  _driver();
}

}  // namespace

int main(int argc, char **argv) {
  int status = tirel_main(1 << 20, 0, 64 << 10, [] {
    if (global_argc > 1) argument = std::atoi(global_argv[1]);
    start();
  }, argc, argv);
  // A wrong option or a run that ended in a run-time error fails.
  return status != 0 || tirel_run_failed() ? 1 : 0;
}
