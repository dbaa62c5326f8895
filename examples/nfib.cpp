// nfib, compiled by hand as the compiler emits it:
//
//   module nfib
//   nfib :: !Int -> Int
//   nfib n = if (n < 2) 1 (nfib (n - 1) + nfib (n - 2) + 1)
//   Start = nfib 27
//
// nfib has its four entries: the node entry of a closure `nfib n`, the
// eval-args entry (evaluates n, unboxes it, calls the strict entry, fills the
// root), the strict entry on an unboxed Int, and the lazy entry reached
// through the curry table.  The start rule builds the closure `nfib 27` and
// hands it to _driver, which evaluates and prints it.
#include <cstdlib>

#include "tirel/compiled.hpp"

using namespace tirel;

namespace {

void s_nfib();
void ea_nfib();
void l_nfib();

addr_t d_nfib, n_nfib;

// Strict entry: B0 = n, result in B0.
void s_nfib() {
  check_host_stack();
  int32_t n = B0;
  if (n < 2) {
    B0 = 1;
    return;
  }
  B0 = n - 1;
  s_nfib();
  int32_t a = B0;
  B0 = n - 2;
  s_nfib();
  B0 = a + B0 + 1;
}

// Eval-args entry: A1 = n (unevaluated), A0 = the root.
void ea_nfib() {
  push_a(A0);
  addr_t n = eval(A1);
  B0 = sword(n + 4);
  s_nfib();
  addr_t root = pop_a();
  word(root, 0) = INT + 2;
  sword(root + 4) = B0;
  A0 = root;
}

// Lazy entry: A1 = the partial application holding no arguments, A0 = n.
void l_nfib() {
  addr_t n = eval(A0);
  B0 = sword(n + 4);
  s_nfib();
  A0 = make_int(B0);
}

struct Module {
  Module() {
    d_nfib = define_descriptor("nfib", 1, make_code(l_nfib, 0));
    n_nfib = make_code(node_entry<1, ea_nfib>, 1, d_nfib, eval_upd_routine(1), ea_nfib);
  }
} module;

int32_t argument = 27;

void start() {
  A0 = make_closure(n_nfib, {make_int(argument)});
  _driver();
}

}  // namespace

int main(int argc, char **argv) {
  // The program's own argument (after the run-time options) is n.
  int status = tirel_main(4 << 20, 0, 64 << 10, [] {
    if (global_argc > 1) argument = std::atoi(global_argv[1]);
    start();
  }, argc, argv);
  // A wrong option or a run that ended in a run-time error fails.
  return status != 0 || tirel_run_failed() ? 1 : 0;
}
