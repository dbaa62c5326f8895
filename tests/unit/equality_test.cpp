// eqD: equality of two evaluated nodes.
#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "support/test_support.h"

using namespace tirel;
using tirel::test::run_checked;

namespace {

// A BOOL node whose word 1 is `raw` (only its low byte is the value).
addr_t raw_bool(uint32_t raw) {
  addr_t n = make_bool(false);
  // Overwrites the whole word, so raw 0x101 leaves a low byte of 1 with a higher bit also set, and
  // must still equal raw 1.
  word(n, 1) = raw;
  return n;
}

TEST(Equality, EqDOnBasicValuesAndConstructors) {
  struct Case {
    const char *name;
    // Builders rather than ready nodes, so that each node is allocated inside the run, just before
    // its comparison. They capture nothing, which lets the lambdas convert to plain function
    // pointers.
    addr_t (*first)();
    addr_t (*second)();
    // The exact value expected in B0, 1 or 0.
    int32_t equal;
  };
  const Case cases[] = {
      {"equal Ints", [] { return make_int(-500); }, [] { return make_int(-500); }, 1},
      {"different Ints", [] { return make_int(500); }, [] { return make_int(501); }, 0},
      {"Int and Char of one code", [] { return make_int(65); }, [] { return make_char('A'); }, 0},
      {"equal Chars", [] { return make_char('q'); }, [] { return make_char('q'); }, 1},
      {"different Chars", [] { return make_char('q'); }, [] { return make_char('r'); }, 0},
      {"Bools by their low byte", [] { return raw_bool(0x101); }, [] { return raw_bool(1); }, 1},
      {"different Bools", [] { return make_bool(true); }, [] { return make_bool(false); }, 0},
      {"NaN and NaN", [] { return make_real(std::numeric_limits<double>::quiet_NaN()); }, [] { return make_real(std::numeric_limits<double>::quiet_NaN()); }, 0},
      {"+0.0 and -0.0", [] { return make_real(0.0); }, [] { return make_real(-0.0); }, 1},
      {"equal Reals", [] { return make_real(1.5); }, [] { return make_real(1.5); }, 1},
      {"different Reals", [] { return make_real(1.5); }, [] { return make_real(2.5); }, 0},
      {"two Cons nodes, whatever their arguments",
       [] { return make_cons(make_int(1), nil_node()); },
       [] {
         // The tail waits on the A stack because make_int may collect and move it; pop_a then
         // gives its current address. The head has its own statement since C++ leaves the order of
         // call arguments open, and pop_a could otherwise run before the allocation.
         push_a(make_cons(make_int(3), nil_node()));
         addr_t head = make_int(2);
         return make_cons(head, pop_a());
       },
       1},
      {"Cons and Nil", [] { return make_cons(make_int(1), nil_node()); }, [] { return nil_node(); }, 0},
      {"pairs of different components",
       [] { return make_constructor(_Tuple, {make_int(1), make_int(2)}); },
       [] { return make_constructor(_Tuple, {make_int(3), make_int(4)}); }, 1},
      {"a pair and a triple",
       [] { return make_constructor(_Tuple, {make_int(1), make_int(2)}); },
       [] { return make_constructor(_Tuple, {make_int(1), make_int(2), make_int(3)}); }, 0},
  };
  run_checked([&] {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      // Kept on the A stack while the second builder allocates. That builder must leave the stack
      // balanced, or pop_a would not return this node.
      push_a(c.first());
      A0 = c.second();
      A1 = pop_a();
      eqD();
      EXPECT_EQ(B0, c.equal);
      // Relies on eqD leaving both operands in A0 and A1.
      std::swap(A0, A1);
      eqD();
      EXPECT_EQ(B0, c.equal) << "the other way round";
    }
  });
}

}  // namespace
