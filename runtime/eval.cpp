// Evaluation, update and indirection: black holes, indirections, eval_fill
// and the update routines eval_upd_0 … eval_upd_32.
//
// Entering a closure's update stub (closure in A1, root in A0) runs the
// routine named in the stub field of its code record: eval_fill, or an
// eval_upd_N, which continues in the eval-args routine of the same record.
#include "runtime/eval.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/code.h"
#include "runtime/state.h"

extern "C" {
uint32_t _reserve, _cycle__in__spine, _indirection, _eaind;
uint32_t c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14, c15, c16, c17, c18, c19, c20, c21, c22,
    c23, c24, c25, c26, c27, c28, c29, c30, c31, c32;
uint32_t _hnf;
}

namespace tirel {

addr_t ind_indirection;

namespace {

// A black-holed node entered again: the value depends on itself.
[[noreturn]] void cycle_in_spine() {
  push_a(A0);
  write_out("Run Time Warning: cycle in spine detected\n");
  halt();
}

void enter_indirection() {
  addr_t target = word(A0, 1);
  if (!in_hnf(target)) cycle_in_spine();
  fill(A0, target);
}

void hnf_routine() {}

template <int N>
void eval_upd() {
  addr_t x = A1, root = A0;
  Routine eval_args = code_eval_args(word(x));
  pass_closure_arguments(x, root, N);
  word(x, 0) = _indirection;
  word(x, 1) = root;
  [[clang::musttail]] return eval_args();
}

}  // namespace

void define_eval_codes() {
  _reserve = _cycle__in__spine = make_code(cycle_in_spine, 0);
  uint32_t *cn[] = {&c3,  &c4,  &c5,  &c6,  &c7,  &c8,  &c9,  &c10, &c11, &c12, &c13, &c14, &c15, &c16, &c17,
                    &c18, &c19, &c20, &c21, &c22, &c23, &c24, &c25, &c26, &c27, &c28, &c29, &c30, &c31, &c32};
  for (int n = 3; n <= 32; ++n) *cn[n - 3] = make_code(cycle_in_spine, n);
  _indirection = make_code(enter_indirection, kKindIndirection);
  ind_indirection = make_code(enter_indirection, kKindIndirection);  // descriptor _ind set later
  _eaind = make_code(eval_fill, 0);
  _hnf = make_code(hnf_routine, 0);
}

}  // namespace tirel

using namespace tirel;

extern "C" void eval_fill() {
  push_a(A0);
  addr_t value = eval(A1);
  A1 = value;
  A0 = pop_a();
  fill(A0, A1);
}

#define TIREL_EVAL_UPD(n) \
  extern "C" void eval_upd_##n() { [[clang::musttail]] return eval_upd<n>(); }
TIREL_EVAL_UPD(0)
TIREL_EVAL_UPD(1)
TIREL_EVAL_UPD(2)
TIREL_EVAL_UPD(3)
TIREL_EVAL_UPD(4)
TIREL_EVAL_UPD(5)
TIREL_EVAL_UPD(6)
TIREL_EVAL_UPD(7)
TIREL_EVAL_UPD(8)
TIREL_EVAL_UPD(9)
TIREL_EVAL_UPD(10)
TIREL_EVAL_UPD(11)
TIREL_EVAL_UPD(12)
TIREL_EVAL_UPD(13)
TIREL_EVAL_UPD(14)
TIREL_EVAL_UPD(15)
TIREL_EVAL_UPD(16)
TIREL_EVAL_UPD(17)
TIREL_EVAL_UPD(18)
TIREL_EVAL_UPD(19)
TIREL_EVAL_UPD(20)
TIREL_EVAL_UPD(21)
TIREL_EVAL_UPD(22)
TIREL_EVAL_UPD(23)
TIREL_EVAL_UPD(24)
TIREL_EVAL_UPD(25)
TIREL_EVAL_UPD(26)
TIREL_EVAL_UPD(27)
TIREL_EVAL_UPD(28)
TIREL_EVAL_UPD(29)
TIREL_EVAL_UPD(30)
TIREL_EVAL_UPD(31)
TIREL_EVAL_UPD(32)

namespace tirel {
Routine eval_upd_routine(int n) {
  if (n < 0 || n > 32) {
    std::fprintf(stderr, "tirel: there is no update routine eval_upd_%d (0 to 32)\n", n);
    std::abort();
  }
  static const Routine table[33] = {
      eval_upd_0,  eval_upd_1,  eval_upd_2,  eval_upd_3,  eval_upd_4,  eval_upd_5,  eval_upd_6,
      eval_upd_7,  eval_upd_8,  eval_upd_9,  eval_upd_10, eval_upd_11, eval_upd_12, eval_upd_13,
      eval_upd_14, eval_upd_15, eval_upd_16, eval_upd_17, eval_upd_18, eval_upd_19, eval_upd_20,
      eval_upd_21, eval_upd_22, eval_upd_23, eval_upd_24, eval_upd_25, eval_upd_26, eval_upd_27,
      eval_upd_28, eval_upd_29, eval_upd_30, eval_upd_31, eval_upd_32};
  return table[n];
}
}  // namespace tirel
