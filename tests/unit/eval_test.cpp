// Evaluation, update and indirection: AP, if, selectors, the update stub,
// eval_upd_N, black holes and indirections, and the stack limits.
#include <gtest/gtest.h>

#include "runtime/eval.h"
#include "runtime/state.h"
#include "support/sample_module.h"
#include "support/test_support.h"

using namespace tirel;
using namespace tirel::test;

namespace {

const char kCycle[] = "Run Time Warning: cycle in spine detected\r\n";

int32_t int_value(addr_t n) { return sword(n + 4); }

TEST(Eval, ApOfAFunctionValue) {
  RunOutput r = run_machine([] {
    // AP (AP add 3) 4, both applications lazy.
    addr_t add = static_node(sample().d_add);
    addr_t inner = make_closure(e__system__nAP, {add, make_int(3)});
    addr_t outer = make_closure(e__system__nAP, {inner, make_int(4)});
    addr_t value = eval(outer);
    w_print_int(int_value(value));
  });
  EXPECT_EQ(r.out, "7");
}

// A closure `strict_id x`, whose value is the value of x.
addr_t lazy(addr_t x) { return make_closure(sample().n_strict_id, {x}); }

TEST(Eval, IfChoosesByTheConditionWord) {
  struct Case {
    uint32_t condition_word;
    bool lazy_condition;
    int32_t expected;
  };
  static const Case cases[] = {{0, false, 20}, {1, false, 10}, {7, false, 10}, {0x100, true, 10}, {0, true, 20}};
  static const Case *current;
  for (const Case &c : cases) {
    current = &c;
    RunOutput r = run_machine([] {
      addr_t b = make_bool(false);
      word(b, 1) = current->condition_word;  // any non-zero word counts as true
      if (current->lazy_condition) b = lazy(b);
      push_a(b);
      addr_t then_branch = lazy(make_int(10));
      push_a(then_branch);
      addr_t else_branch = lazy(make_int(20));
      addr_t t = pop_a(), cond = pop_a();
      addr_t node = make_closure(e__system__nif, {cond, t, else_branch});
      push_a(node);
      addr_t value = eval(node);
      w_print_int(int_value(value));
      // The if node itself now holds the value.
      EXPECT_TRUE(in_hnf(a_slot(0)));
      EXPECT_EQ(int_value(pop_a()), current->expected);
    });
    EXPECT_EQ(r.out, std::to_string(c.expected)) << c.condition_word;
  }
}

TEST(Eval, StrictAndLazyEntriesOfIf) {
  RunOutput r = run_machine([] {
    B0 = 3;
    A1 = lazy(make_int(1));
    push_a(A1);
    A0 = lazy(make_int(2));
    A1 = pop_a();
    e__system__sif();
    w_print_int(int_value(A0));
    // if c t applied to its last argument through the curry table.
    addr_t partial = make_constructor(e__system__dif, {make_bool(false), make_int(5)});
    addr_t value = apply(partial, make_int(6));
    w_print_int(int_value(value));
  });
  EXPECT_EQ(r.out, "16");
}

TEST(Eval, SelectorsReadComponents) {
  // _S.k of a tuple of n components, through the node entry and through the
  // update stub into another root.
  static const std::pair<int, int> cases[] = {{2, 1}, {2, 2}, {3, 2}, {3, 3}, {6, 6}, {5, 4}};
  static const addr_t *selectors[] = {&n__S_P1, &n__S_P2, &n__S_P3, &n__S_P4, &n__S_P5, &n__S_P6};
  static std::pair<int, int> current;
  for (auto c : cases) {
    current = c;
    RunOutput r = run_machine([] {
      int n = current.first, k = current.second;
      auto make_tuple = [n] {
        for (int i = 1; i <= n; ++i) push_a(make_int(10 + i));
        addr_t block = allocate(n - 1 + 3);
        for (int i = n; i >= 2; --i) word(block, i - 2) = pop_a();
        addr_t t = block + 4 * (n - 1);
        word(t, 0) = hnf_word(_Tuple, n);
        word(t, 1) = pop_a();
        word(t, 2) = n == 2 ? word(block, 0) : block;
        return t;
      };
      addr_t tuple = lazy(make_tuple());  // unevaluated tuple
      addr_t selector = make_closure(*selectors[k - 1], {tuple});
      w_print_int(int_value(eval(selector)));
      w_print_char(' ');
      // Through the stub: the selector becomes an indirection to the root.
      // (Its tuple is unevaluated: the collector reduces a selector over an
      // evaluated one.)
      selector = make_closure(*selectors[k - 1], {lazy(make_tuple())});
      push_a(selector);
      addr_t root = make_closure(_reserve, {});
      A1 = a_slot(0);
      A0 = root;
      enter_update_stub();
      w_print_int(int_value(A0));
      addr_t old = pop_a();
      EXPECT_EQ(code_arity(word(old)), kKindIndirection);
      EXPECT_EQ(code_descriptor(word(old)), _ind);
      EXPECT_EQ(word(old, 1), A0);
    });
    EXPECT_EQ(r.out, std::to_string(10 + c.second) + " " + std::to_string(10 + c.second)) << c.first;
  }
}

// eval_upd_N hands X's arguments to the eval-args entry as its table says.
struct Delivered {
  uint32_t a1, a0;
  std::vector<uint32_t> stack;  // from deepest to top, above the caller's asp
};
Delivered delivered;
addr_t asp_before;

void record_eval_args() {
  delivered.a1 = A1;
  delivered.a0 = A0;
  delivered.stack.clear();
  for (addr_t s = asp_before; s < asp; s += 4) delivered.stack.push_back(word(s));
  asp = asp_before;
}

TEST(Eval, EvalUpdDeliversArgumentsForEveryArity) {
  static addr_t codes[33];
  for (int n = 0; n <= 32; ++n) codes[n] = make_code(record_eval_args, n, 0, eval_upd_routine(n), record_eval_args);
  static int n;
  for (n = 0; n <= 32; ++n) {
    RunOutput r = run_machine([] {
      addr_t x = allocate(std::max(n + 1, 3));
      word(x, 0) = codes[n];
      for (int i = 1; i <= n; ++i) word(x, i) = small_integers + 8 * uint32_t(i);
      push_a(x);
      addr_t root = make_closure(_reserve, {});
      x = pop_a();
      asp_before = asp;
      A1 = x;
      A0 = root;
      enter_update_stub();
      auto arg = [](int i) { return small_integers + 8 * uint32_t(i); };
      std::vector<uint32_t> expected_stack;
      if (n == 0) {
        EXPECT_EQ(delivered.a1, x);
        EXPECT_EQ(delivered.a0, root);
      } else if (n == 1) {
        EXPECT_EQ(delivered.a1, arg(1));
        EXPECT_EQ(delivered.a0, root);
      } else {
        EXPECT_EQ(delivered.a1, arg(1));
        EXPECT_EQ(delivered.a0, arg(2));
        expected_stack.push_back(root);
        for (int i = n; i >= 3; --i) expected_stack.push_back(arg(i));
      }
      EXPECT_EQ(delivered.stack, expected_stack);
      EXPECT_EQ(word(x, 0), _indirection);
      EXPECT_EQ(word(x, 1), root);
    });
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.err, "") << n;
  }
}

TEST(Eval, EvalFillEvaluatesIntoTheRoot) {
  RunOutput r = run_machine([] {
    addr_t closure = lazy(make_int(99));
    push_a(closure);
    addr_t root = make_closure(_reserve, {});
    A1 = pop_a();
    A0 = root;
    eval_fill();
    EXPECT_EQ(int_value(A0), 99);
    EXPECT_EQ(int_value(A1), 99);
    EXPECT_EQ(word(A1, 0), INT + 2);
  });
  EXPECT_EQ(r.err, "");
}

// A closure of arity 0 whose node entry collects before it fills its node
// with the Int 5; its update stub is eval_fill.
void collect_then_five() {
  push_a(A0);
  collect_0();
  addr_t node = pop_a();
  word(node, 0) = INT + 2;
  sword(node + 4) = 5;
  A0 = node;
}
addr_t collecting_closure() {
  static addr_t code = make_code(collect_then_five, 0);
  return make_closure(code, {});
}

TEST(Eval, UpdateStubComputesTheValueIntoTheRoot) {
  // Through eval_fill (the closure is evaluated in place, then copied) and
  // through eval_upd_2 with add's eval-args entry (the closure becomes an
  // indirection to the root).
  RunOutput r = run_checked([] {
    for (bool through_fill : {true, false}) {
      addr_t closure = through_fill ? collecting_closure()
                                    : make_closure(sample().n_add, {make_int(20), make_int(30)});  // static Ints
      push_a(closure);
      addr_t root = make_closure(_reserve, {});
      push_a(root);
      A1 = a_slot(1);
      A0 = root;
      enter_update_stub();
      root = pop_a();
      closure = pop_a();
      EXPECT_EQ(A0, root);
      EXPECT_EQ(word(root, 0), INT + 2);
      EXPECT_EQ(int_value(root), through_fill ? 5 : 50);
      if (through_fill) {
        EXPECT_EQ(word(closure, 0), INT + 2);
      } else {
        EXPECT_EQ(word(closure, 0), _indirection);
        EXPECT_EQ(word(closure, 1), root);
      }
    }
  });
  EXPECT_EQ(r.err, "");
}

TEST(Eval, EvalKeepingProtectsTheKeptNodeOnlyWhenItEnters) {
  RunOutput r = run_checked([] {
    // In HNF: nothing is entered and nothing goes on the A stack.
    addr_t kept = make_int(1234);
    addr_t before = kept;
    addr_t stack_before = asp;
    addr_t value = eval_keeping(small_integers + 8, kept);
    EXPECT_EQ(value, small_integers + 8);
    EXPECT_EQ(kept, before);
    EXPECT_EQ(asp, stack_before);

    // A closure that collects: the kept node moves and `kept` follows it.
    push_a(kept);
    addr_t closure = collecting_closure();
    kept = pop_a();
    before = kept;
    value = eval_keeping(closure, kept);
    EXPECT_EQ(int_value(value), 5);
    EXPECT_NE(kept, before);
    EXPECT_EQ(word(kept, 0), INT + 2);
    EXPECT_EQ(int_value(kept), 1234);
    EXPECT_EQ(asp, stack_before);
  });
  EXPECT_EQ(r.err, "");
}

TEST(Eval, CycleInSpine) {
  // x = strict_id x: the node is entered again while black-holed.
  RunOutput r = run_machine([] {
    addr_t x = make_closure(sample().n_strict_id, {small_integers});
    word(x, 1) = x;
    eval(x);
    w_print_string("not reached");
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kCycle);

  // An indirection entered before its target is in head normal form.
  r = run_machine([] {
    addr_t target = make_closure(_reserve, {});
    addr_t ind = make_closure(_indirection, {target});
    eval(ind);
    w_print_string("not reached");
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kCycle);

  // An indirection to a value is filled with it.
  r = run_machine([] {
    addr_t ind = make_closure(_indirection, {make_int(1234)});
    w_print_int(int_value(eval(ind)));
  });
  EXPECT_EQ(r.out, "1234");
}

TEST(Eval, SpecialNodesHalt) {
  struct Case {
    const addr_t *code;
    const char *out;
  };
  static const Case cases[] = {{&_select__code, "Error: select code entered"},
                               {&_defer__code, "Error: defer code entered"},
                               {&_hnf__reducer, ""},
                               {&e__system__lAP, "Error: lazy entry of AP entered"}};
  static const Case *current;
  for (const Case &c : cases) {
    current = &c;
    RunOutput r = run_machine([] {
      A0 = make_closure(*current->code, {small_integers, small_integers});
      call_code(*current->code);
      w_print_string("not reached");
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
  }
  EXPECT_EQ(_channel__code, _hnf__reducer);
  EXPECT_EQ(_cycle__in__spine, _reserve);
  EXPECT_EQ(code_routine(_eaind), &eval_fill);
  EXPECT_EQ(code_arity(c3), 3);
  EXPECT_EQ(code_arity(c32), 32);
}

TEST(Eval, ArgumentUnpacking) {
  RunOutput r = run_machine([] {
    // A constructor of 4 arguments: 1 in the node, 2 … 4 in its block.
    addr_t d = define_constructor("Four", 4);
    addr_t node = make_constructor(d, {make_int(1), make_int(2), make_int(3), make_int(4)});
    addr_t base = asp;
    A0 = node;
    B0 = 4;
    repl_args_b();
    for (int depth = 0; depth < 4; ++depth) w_print_int(int_value(a_slot(depth)));  // 1 on top
    asp = base;
    for (int i = 1; i <= 4; ++i) {
      A0 = node;
      B0 = 4;
      B1 = i;
      push_arg_b();
      w_print_int(int_value(A0));
    }
    B0 = 0;
    repl_args_b();
    EXPECT_EQ(asp, base);
    // A record "aiai"... pointer fields first: "aaii" of 4 words with a block.
    addr_t rd = define_record("R", "aaii");
    push_a(make_int(7));
    addr_t block = allocate(3 + 3);
    word(block, 0) = small_integers + 8 * 8;
    word(block, 1) = 100;
    word(block, 2) = 200;
    addr_t rec = block + 12;
    word(rec, 0) = rd + 2;
    word(rec, 1) = pop_a();
    word(rec, 2) = block;
    addr_t bsp_before = bsp;
    A0 = rec;
    push_t_r_args();
    EXPECT_EQ(uint32_t(B0), rd + 4);
    EXPECT_EQ(int_value(a_slot(0)), 7);
    EXPECT_EQ(int_value(a_slot(1)), 8);
    EXPECT_EQ(sword(bsp), 100);  // the first basic field on top
    EXPECT_EQ(sword(bsp + 4), 200);
    EXPECT_EQ(bsp, bsp_before - 8);
    bsp = bsp_before;
    asp = base;
  });
  EXPECT_EQ(r.out, "12341234");
  EXPECT_EQ(r.err, "");
}

TEST(Limits, AStackOverflowBetweenCollections) {
  RunOptions options;
  options.stack_size = 1024;
  RunOutput r = run_machine([] {
    for (int i = 0; i < 1000; ++i) push_a(small_integers);
    w_print_string("not reached");
  }, options);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Stack overflow.\r\n");
}

TEST(Limits, AStackOverflowAtACollection) {
  RunOptions options;
  options.stack_size = 1024;
  RunOutput r = run_machine([] {
    for (int i = 0; i < 256; ++i) push_a(small_integers);  // exactly full
    A0 = A1 = small_integers;
    collect_2();
    w_print_string("not reached");
  }, options);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Stack overflow.\r\n");
}

}  // namespace
