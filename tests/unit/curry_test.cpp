// Partial application: the curry-table routines, constructor builders, AP
// over partial applications and del_args.
#include <gtest/gtest.h>

#include <vector>

#include "support/test_support.h"

using namespace tirel;
using tirel::test::run_checked;

namespace {

// minus a b = a - b, reached only through its lazy entry: A1 = the partial
// application holding a, A0 = b.
void lazy_minus() {
  push_a(word(A1, 1));
  addr_t b = eval(A0);
  int32_t right = sword(b + 4);
  addr_t a = eval(pop_a());
  A0 = make_int(sword(a + 4) - right);
}

addr_t d_minus() {
  static addr_t d = define_descriptor("minus", 2, make_code(lazy_minus, 0));
  return d;
}

// Applies the argument to the partial application through the code of its
// curry table, as AP does.
addr_t apply_next(addr_t partial, addr_t argument) {
  A1 = partial;
  A0 = argument;
  call_code(curry_code(word(partial)));
  return A0;
}

// Words a node holding k arguments occupies, without its args block.
uint32_t node_words(int k) { return k == 0 ? 1 : k == 1 ? 2 : 3; }

// The curry code expected at position k of a descriptor of the given arity
// whose last position holds `last`.
addr_t expected_curry_code(int k, int arity, addr_t last) {
  const addr_t small[5] = {yet_args_needed_0, yet_args_needed_1, yet_args_needed_2, yet_args_needed_3,
                           yet_args_needed_4};
  if (k == arity - 1) return last;
  return k < 5 ? small[k] : yet_args_needed;
}

// Expects `n` to hold k arguments, argument i being the INT base + i.
void expect_int_args(addr_t n, int k, int32_t base) {
  ASSERT_EQ(args_held(word(n)), k);
  for (int i = 1; i <= k; ++i) EXPECT_EQ(sword(constructor_arg(n, k, i) + 4), base + i) << "argument " << i;
}

// Builds a partial application of descriptor d holding the INTs base + 1 …
// base + k, applying them one at a time.
addr_t build_partial(addr_t d, int k, int32_t base) {
  push_a(static_node(d));
  for (int i = 1; i <= k; ++i) {
    addr_t x = make_int(base + i);
    a_slot(0) = apply_next(a_slot(0), x);
  }
  return pop_a();
}

TEST(Curry, TupleAppliedComponentByComponent) {
  run_checked([] {
    constexpr int32_t kBase = 1000;
    // Every partial application stays on the A stack: none may change.
    push_a(static_node(_Tuple));
    for (int k = 0; k < 31; ++k) {
      addr_t code = curry_code(word(a_slot(0)));
      EXPECT_EQ(code, expected_curry_code(k, 32, _hnf)) << "position " << k;
      addr_t x = make_int(kBase + k + 1);
      addr_t n = apply_next(a_slot(0), x);
      // The new node is the last allocation; an args block of k words lies
      // directly in front of it.
      EXPECT_EQ(word(n), hnf_word(_Tuple, k + 1));
      EXPECT_EQ(hp - n, 4 * node_words(k + 1)) << "position " << k;
      if (k >= 2) {
        EXPECT_EQ(word(n, 2), n - 4 * uint32_t(k));
        EXPECT_EQ(hp - word(n, 2), 4 * uint32_t(k + 3)) << "position " << k;
      }
      if (k == 5) EXPECT_EQ(hp - word(n, 2), 4 * 8u) << "five arguments receiving a sixth";
      push_a(n);
    }
    for (int k = 0; k <= 31; ++k) expect_int_args(a_slot(31 - k), k, kBase);

    // Position 31 holds _hnf: it returns at once, with nothing built.
    EXPECT_EQ(curry_code(word(a_slot(0))), _hnf);
    addr_t x = make_int(-7);
    uint32_t before = hp;
    EXPECT_EQ(apply_next(a_slot(0), x), x);
    EXPECT_EQ(hp, before);
  });
}

TEST(Curry, ConsAppliedOneArgumentAtATime) {
  run_checked([] {
    EXPECT_EQ(curry_code(hnf_word(_Cons, 0)), yet_args_needed_0);
    addr_t head = make_int(100);
    addr_t partial = apply_next(static_node(_Cons), head);
    EXPECT_EQ(word(partial), _Cons + 10);
    EXPECT_EQ(hp - partial, 8u);
    push_a(partial);
    addr_t tail = make_string("tail");
    addr_t full = apply_next(a_slot(0), tail);
    EXPECT_EQ(word(full), _Cons + 18);
    EXPECT_EQ(hp - full, 12u);
    EXPECT_EQ(sword(word(full, 1) + 4), 100);
    EXPECT_EQ(string_text(word(full, 2)), "tail");
    addr_t kept = pop_a();
    EXPECT_EQ(word(kept), _Cons + 10);
    EXPECT_EQ(word(kept, 1), word(full, 1));
  });
}

TEST(Curry, ConstructorsOfEveryShapeBuildTheFullNodeAtTheLastPosition) {
  struct Case {
    int arity;
  };
  const Case cases[] = {{1}, {2}, {3}, {5}, {6}, {7}, {32}, {33}, {40}, {kMaxArity}};
  std::vector<addr_t> descriptors;
  for (const Case &c : cases) descriptors.push_back(define_constructor("C" + std::to_string(c.arity), c.arity));
  run_checked([&] {
    for (size_t i = 0; i < descriptors.size(); ++i) {
      int arity = cases[i].arity;
      addr_t d = descriptors[i];
      SCOPED_TRACE(arity);
      for (int k = 0; k + 1 < arity; ++k) EXPECT_EQ(curry_code(hnf_word(d, k)), expected_curry_code(k, arity, 0));
      addr_t builder = curry_code(hnf_word(d, arity - 1));
      EXPECT_NE(builder, _hnf);
      // Every arity above 5 takes the one general builder, which reads the
      // count from the partial application.
      if (arity > 5) EXPECT_EQ(builder, curry_code(hnf_word(descriptors[4], 5))) << "the general builder";
      addr_t full = build_partial(d, arity, 10 * arity);
      EXPECT_EQ(word(full), hnf_word(d, arity));
      EXPECT_EQ(hp - full, 4 * node_words(arity));
      if (arity > 2) EXPECT_EQ(word(full, 2), full - 4 * uint32_t(arity - 1));
      expect_int_args(full, arity, 10 * arity);
    }
  });
}

// A node holding 256 arguments would read as a record: such descriptors are
// refused when they are defined.
TEST(CurryDeathTest, DescriptorsBeyondTheLargestArityAreRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(define_constructor("Wide", kMaxArity + 1), "Wide: a descriptor of arity 256 cannot be laid out");
  EXPECT_DEATH(define_descriptor("f", -1, 0), "f: a descriptor of arity -1 cannot be laid out");
}

TEST(Curry, ApOverPartialApplications) {
  struct Case {
    const char *name;
    addr_t (*build)();            // the AP closure
    void (*check)(addr_t value);  // its value
  };
  static const Case cases[] = {
      {"one argument missing: the full application's value",
       [] {
         push_a(make_constructor(d_minus(), {make_int(100)}));
         addr_t x = make_int(58);
         return make_closure(e__system__nAP, {pop_a(), x});
       },
       [](addr_t v) {
         EXPECT_EQ(word(v), INT + 2);
         EXPECT_EQ(sword(v + 4), 42);
       }},
      {"two missing: a new partial application",
       [] { return make_closure(e__system__nAP, {static_node(d_minus()), make_int(100)}); },
       [](addr_t v) {
         EXPECT_EQ(word(v), hnf_word(d_minus(), 1));
         EXPECT_EQ(sword(word(v, 1) + 4), 100);
       }},
      {"the function part an AP closure itself",
       [] {
         push_a(make_closure(e__system__nAP, {static_node(d_minus()), make_int(100)}));
         addr_t x = make_int(58);
         return make_closure(e__system__nAP, {pop_a(), x});
       },
       [](addr_t v) { EXPECT_EQ(sword(v + 4), 42); }},
      {"the argument is passed on unevaluated",
       [] {
         push_a(make_constructor(d_minus(), {make_int(100)}));
         push_a(make_constructor(d_minus(), {make_int(60)}));
         addr_t x = make_int(2);
         addr_t inner = make_closure(e__system__nAP, {pop_a(), x});
         return make_closure(e__system__nAP, {pop_a(), inner});
       },
       [](addr_t v) { EXPECT_EQ(sword(v + 4), 42); }},
      {"a constructor completed",
       [] { return make_closure(e__system__nAP, {make_constructor(_Cons, {make_int(7)}), nil_node()}); },
       [](addr_t v) {
         EXPECT_EQ(word(v), _Cons + 18);
         EXPECT_EQ(word(word(v, 1) + 4), 7u);
         EXPECT_EQ(word(v, 2), nil_node());
       }},
      {"a pair extended to a triple",
       [] {
         push_a(make_constructor(_Tuple, {make_int(1), make_int(2)}));
         addr_t x = make_int(3);
         return make_closure(e__system__nAP, {pop_a(), x});
       },
       [](addr_t v) {
         EXPECT_EQ(word(v), hnf_word(_Tuple, 3));
         for (int i = 1; i <= 3; ++i) EXPECT_EQ(sword(constructor_arg(v, 3, i) + 4), i);
       }},
  };
  run_checked([] {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      addr_t ap = c.build();
      push_a(ap);
      addr_t value = eval(ap);
      addr_t root = pop_a();
      EXPECT_EQ(value, root) << "AP fills its own node";
      c.check(value);
    }
  });
}

TEST(Curry, ApplyHelperTakesArgumentsOneAtATime) {
  run_checked([] {
    addr_t a = make_int(100);
    push_a(a);
    addr_t b = make_int(58);
    EXPECT_EQ(sword(apply(static_node(d_minus()), {pop_a(), b}) + 4), 42);

    push_a(make_int(-1));
    addr_t nil = nil_node();
    addr_t cons = apply(static_node(_Cons), {pop_a(), nil});
    EXPECT_EQ(word(cons), _Cons + 18);
    EXPECT_EQ(sword(word(cons, 1) + 4), -1);

    addr_t partial = apply(static_node(d_minus()), {make_int(9)});
    EXPECT_EQ(word(partial), hnf_word(d_minus(), 1));
  });
}

TEST(Curry, DelArgsKeepsTheFirstArguments) {
  struct Case {
    int held;  // arguments of the source
    int drop;  // d
  };
  const Case cases[] = {{3, 3}, {4, 3}, {2, 1}, {1, 1}, {4, 2}, {3, 1}, {5, 2}, {6, 2}, {6, 1}, {4, 0}};
  static addr_t d = define_constructor("Eight", 8);
  run_checked([&] {
    for (const Case &c : cases) {
      int m = c.held - c.drop;
      SCOPED_TRACE("held " + std::to_string(c.held) + ", m " + std::to_string(m));
      push_a(build_partial(d, c.held, 0));
      push_a(make_real(0.0));
      A0 = a_slot(1);
      A1 = a_slot(0);
      B0 = 8 * c.drop;
      uint32_t before = hp;
      del_args();
      addr_t destination = pop_a(), source = pop_a();
      EXPECT_EQ(A0, source);
      EXPECT_EQ(A1, destination);
      EXPECT_EQ(word(destination), word(source) - 8 * uint32_t(c.drop));
      expect_int_args(destination, m, 0);
      expect_int_args(source, c.held, 0);
      if (m <= 1) {
        // Words 1 and 2 copied as they are (word 2 of a 2-word source is
        // whatever follows it).
        EXPECT_EQ(word(destination, 1), word(source, 1));
        if (c.held >= 2) EXPECT_EQ(word(destination, 2), word(source, 2));
      } else if (m == 2) {
        EXPECT_EQ(word(destination, 2), word(word(source, 2), 0)) << "argument 2 itself";
      } else {
        // A new block of m - 1 words, the last allocation.
        EXPECT_NE(word(destination, 2), word(source, 2));
        EXPECT_EQ(hp - word(destination, 2), 4 * uint32_t(m - 1));
      }
      if (m <= 2) EXPECT_EQ(hp, before) << "nothing allocated";
    }
  });
}

// Each routine's one limit test calls the collect_ entry of its kind: the
// short entries request 8 words, the long ones exactly what is needed.
TEST(Curry, CollectEntries) {
  struct Case {
    const char *name;
    int held;        // arguments of the partial application applied to
    int drop;        // for del_args, else -1
    uint32_t words;  // alloc_size of the collection
  };
  const Case cases[] = {
      {"yet_args_needed_0", 0, -1, 8}, {"yet_args_needed_2", 2, -1, 8}, {"yet_args_needed_4", 4, -1, 8},
      {"yet_args_needed", 6, -1, 9},   {"yet_args_needed", 20, -1, 23}, {"del_args", 5, 2, 2},
      {"del_args", 7, 1, 5},
  };
  static addr_t d = define_constructor("Many", 24);
  run_checked([&] {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      push_a(build_partial(d, c.held, 0));
      if (c.drop < 0) {
        addr_t x = make_int(-1);
        A1 = pop_a();
        A0 = x;
        end_heap = hp - 32;  // the next limit test fails
        call_code(curry_code(word(A1)));
        expect_int_args(A1, c.held, 0);
        EXPECT_EQ(args_held(word(A0)), c.held + 1);
      } else {
        addr_t destination = make_real(0.0);
        A0 = pop_a();
        A1 = destination;
        B0 = 8 * c.drop;
        end_heap = hp - 32;
        del_args();
        expect_int_args(A1, c.held - c.drop, 0);
      }
      EXPECT_EQ(alloc_size, c.words);
    }
  });
}

}  // namespace
