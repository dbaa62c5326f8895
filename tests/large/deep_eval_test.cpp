// Deep evaluation: tail calls through if and update stubs run in constant
// host stack; ordinary deep recursion works; recursion past the host stack
// ends the run with "Stack overflow.".
#include <gtest/gtest.h>

#include "support/sample_module.h"
#include "tirel/console.h"
#include "support/test_support.h"

using namespace tirel;
using namespace tirel::test;

namespace {

TEST(DeepEval, LazyTailLoopRunsInConstantHostStack) {
  static uintptr_t depth;
  RunOutput r = run_machine([] {
    addr_t loop = make_closure(sample().n_countdown, {make_int(10000000)});
    w_print_int(sword(eval(loop) + 4));
    depth = countdown_max_depth();
  });
  EXPECT_EQ(r.out, "0");
  EXPECT_EQ(r.err, "");
  // Ten million steps; any per-step growth would show as megabytes.
  EXPECT_LT(depth, 64u << 10);
}

TEST(DeepEval, NonTailSumOverAMillionElements) {
  RunOptions options;
  options.heap_size = 64 << 20;
  options.stack_size = 16 << 20;
  RunOutput r = run_machine([] {
    push_a(nil_node());
    for (int i = 1000000; i >= 1; --i) {
      addr_t cell = make_cons(make_int(i % 10), ASlot{0});
      a_slot(0) = cell;
    }
    addr_t sum = make_closure(sample().n_sum, {pop_a()});
    w_print_int(sword(eval(sum) + 4));
  }, options);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "4500000");
}

}  // namespace

namespace {

// deep x = 1 + deep x, with a large frame in its eval-args entry so that the
// host stack runs out after some tens of thousands of levels.
addr_t n_deep;

void ea_deep() {
  volatile char frame[65536];
  frame[0] = 0;
  push_a(A0);
  addr_t again = make_closure(n_deep, {A1});
  eval(again);
  addr_t root = pop_a();
  fill(root, small_integers + frame[0]);
  A0 = root;
}

void node_deep() {
  A1 = word(A0, 1);
  word(A0, 0) = _reserve;
  [[clang::musttail]] return ea_deep();
}

void s_deep() {
  volatile char frame[65536];
  frame[0] = 0;
  check_host_stack();
  B0 += 1;
  if (B0 != 0) s_deep();  // always: B0 counts up from 1
  B0 += frame[0];
}

TEST(DeepEval, RecursionPastTheHostStackEndsTheRun) {
  n_deep = make_code(node_deep, 1, 0, eval_upd_routine(1), ea_deep);
  RunOptions options;
  options.heap_size = 16 << 20;
  options.stack_size = 4 << 20;
  RunOutput r = run_machine([] {
    addr_t deep = make_closure(n_deep, {small_integers});
    eval(deep);
    w_print_string("not reached");
  }, options);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Stack overflow.\r\n");

  // The same through a strict entry.
  r = run_machine([] {
    B0 = 0;
    s_deep();
    w_print_string("not reached");
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Stack overflow.\r\n");
}

}  // namespace
