// StdList over a million elements: the walks that the library makes
// iterative run in constant host stack (the cells of the list are built
// lazily by count_from closures, whose entries note the host frame they run
// in), and recursion that the definitions demand ends the run with "Stack
// overflow." when a stack runs out, never with a crash.
#include <gtest/gtest.h>

#include <string>

#include "support/lazy_values.h"
#include "support/list_values.h"
#include "support/test_support.h"
#include "tirel/console.h"
#include "tirel/module.hpp"
#include "tirel/stdlib/StdInt.h"
#include "tirel/stdlib/StdList.h"

using namespace tirel;
using namespace tirel::test;

namespace {

constexpr int32_t kMillion = 1000000;

RunOptions large_run() {
  RunOptions options;
  options.heap_size = 256 << 20;
  options.stack_size = 64 << 20;
  return options;
}

// Evaluates `function` (its node entry) over the arguments on the A stack
// (the first deepest) and prints the forced result.
void evaluate_and_print(uint32_t node_entry, int arity, int limit = 1000) {
  addr_t closure = allocate(uint32_t(std::max(3, arity + 1)));
  word(closure, 0) = node_entry;
  for (int i = 0; i < arity; ++i) word(closure, uint32_t(i + 1)) = a_slot(arity - 1 - i);
  asp -= 4 * uint32_t(arity);
  w_print_string(show(closure, true, limit).c_str());
}

// A dictionary record _R2 {++i, 0} for sum.
addr_t sum_dictionary() {
  static addr_t r = define_record("_R2", "aa");
  addr_t node = allocate(3);
  word(node, 0) = r + 2;
  word(node, 1) = static_node(e__StdInt__d_A_Ai);
  word(node, 2) = make_int(0);
  return node;
}

// The list [0 `op` 1, 0 `op` 2, …]: each element an application of the
// Int relation op.
void push_mapped_list(uint32_t &op, int32_t n) {
  push_a(make_constructor(op, {make_int(0)}));
  push_counted_list(1, n);
  addr_t mapped = make_closure(e__StdList__nmap, {a_slot(1), a_slot(0)});
  asp -= 8;
  push_a(mapped);
}

struct Walk {
  const char *name;
  uint32_t *node_entry;
  std::string expected;
};

TEST(StdListLarge, WalksRunInConstantHostStack) {
  int64_t total = int64_t(kMillion) * (kMillion + 1) / 2;
  const std::vector<Walk> walks = {
      {"length", &e__StdList__nlength_Al, std::to_string(kMillion)},
      {"reverse", &e__StdList__nreverse, "[1000000,999999,...]"},
      {"!", &e__StdList__n_NE, std::to_string(kMillion)},
      {"last", &e__StdList__nlast, std::to_string(kMillion)},
      {"sum", &e__StdList__nsum_A_L_P_A_C_Pzero_G, std::to_string(int32_t(uint32_t(uint64_t(total))))},
      {"and", &e__StdList__nand, "True"},
      {"or", &e__StdList__nor, "False"},
  };
  for (const Walk &w : walks) {
    static const Walk *current;
    current = &w;
    depth_log = {};
    RunOutput r = run_machine([] {
      std::string name = current->name;
      int arity = 1;
      if (name == "sum") push_a(sum_dictionary()), arity = 2;
      if (name == "and") push_mapped_list(e__StdInt__d_L_Ai, kMillion);        // 0 < x: all True
      else if (name == "or") push_mapped_list(e__StdInt__d_E_E_Ai, kMillion);  // 0 == x: all False
      else push_counted_list(1, kMillion);
      if (name == "!") push_a(make_int(kMillion - 1)), arity = 2;
      evaluate_and_print(*current->node_entry, arity, 2);
    }, large_run());
    EXPECT_EQ(r.err, "") << w.name;
    EXPECT_EQ(r.out, w.expected) << w.name;
    // Every cell was made at the same host depth: the walk is a loop.
    const auto &cells = depth_log.frames[lazy_values().count_from];
    EXPECT_LE(cells.size(), 2u) << w.name;
    EXPECT_FALSE(cells.empty()) << w.name;
  }
}

// sort inserts the elements in a loop, without a frame per element: a
// million elements sort with a 64 KB A stack.
TEST(StdListLarge, SortOfALongListRunsInASmallStack) {
  RunOptions options;
  options.heap_size = 128 << 20;
  options.stack_size = 64 << 10;
  RunOutput r = run_machine([] {
    push_a(static_node(e__StdInt__d_L_Ai));
    push_counted_list(1, kMillion);
    evaluate_and_print(e__StdList__nsort_A_L_P_L_G, 2, 3);
  }, options);
  EXPECT_EQ(r.out, "[1,2,3,...]");
  EXPECT_EQ(r.err, "");
}

// A left-nested chain of ++ of n levels: ((([] ++ [1]) ++ [2]) … ++ [n]).
void push_append_chain(int32_t n) {
  push_a(nil_node());
  for (int32_t i = 1; i <= n; ++i) {
    addr_t one = make_cons(make_int(i % 10), nil_node());
    addr_t chain = make_closure(e__StdList__n_A_A, {a_slot(0), one});
    a_slot(0) = chain;
  }
}

// Evaluating the chain recurses once per level (about 12 bytes of A stack
// and a few dozen bytes of host stack each): with stacks to match, a
// million levels work; with a small A stack the run ends with "Stack
// overflow.".
TEST(StdListLarge, AppendChainsRecurseOncePerLevel) {
  RunOptions options;
  options.heap_size = 256 << 20;
  options.stack_size = 64 << 20;
  auto chain = [] {
    push_append_chain(kMillion);
    addr_t list = eval(a_slot(0));
    w_print_int(int_value(eval(word(list, 1))));
  };
  RunOutput r = run_machine(chain, options);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "1");

  options.stack_size = 1 << 20;
  r = run_machine(chain, options);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Stack overflow.\r\n");
}

}  // namespace
