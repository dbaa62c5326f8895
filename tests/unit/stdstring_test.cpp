// StdString: one table of cases, each reached through a closure of the node
// entry (the arguments delayed behind closures), a partial application
// completed by apply, and the strict entry; and the cases that stop.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "support/library_calls.h"
#include "support/delay_module.h"
#include "support/test_support.h"
#include "tirel/console.h"
#include "tirel/stdlib/StdString.h"

using namespace tirel;
using namespace tirel::test;

namespace {

// An argument: a string (as an ARRAY box) or a tuple (i, j) of Ints, or
// (i, c) of an Int and a Char.
struct Arg {
  enum { Str, IntPair, IntCharPair } type;
  std::string text;
  // For IntCharPair, j carries the character code, which push_argument narrows back to a byte.
  int32_t i = 0, j = 0;
};
Arg S(std::string s) { return {Arg::Str, std::move(s)}; }
Arg P(int32_t i, int32_t j) { return {Arg::IntPair, {}, i, j}; }
// The unsigned parameter keeps a byte of 128 or more positive when it widens to int32_t: 0xC8 is
// stored as 200, where a signed char would give -56.
Arg PC(int32_t i, unsigned char c) { return {Arg::IntCharPair, {}, i, c}; }

// The tuple's components are closures too, so that the function must
// evaluate them.
void push_argument(const Arg &a) {
  if (a.type == Arg::Str) {
    addr_t s = make_string(a.text);
    push_a(make_constructor(ARRAY, {s}));
    return;
  }
  // The components go through the stack, so that each stays in a slot while the following
  // allocations run. Afterwards a_slot(1) is i and a_slot(0) the second component.
  push_a(make_int(a.i));
  push_a(a.type == Arg::IntPair ? make_int(a.j) : make_char(uint8_t(a.j)));
  for (int k = 0; k < 2; ++k) {
    // Each slot is overwritten by a closure over its own former value, so the tuple built below
    // refers to two closures and not to the evaluated nodes.
    addr_t delayed = make_closure(e__TestSupport__nsame, {a_slot(k)});
    a_slot(k) = delayed;
  }
  // Slot 1 was pushed first, so naming it first keeps the order of the pair: P(1, 3) becomes the
  // tuple (1, 3).
  addr_t pair = make_constructor(_Tuple, {a_slot(1), a_slot(0)});
  // Drops the two 4-byte component slots once the tuple holds their contents, so that a pair adds
  // exactly one slot to the stack, as a string does.
  asp -= 8;
  push_a(pair);
}

struct Expected {
  // Selects the field that expect_outcome compares: real for Real, text for String, and value
  // otherwise, where a Bool is 0 or 1.
  Kind kind;
  int32_t value = 0;
  double real = 0;
  std::string text;
};
Expected Bo(bool b) { return {Kind::Bool, b, 0, {}}; }
Expected In(int32_t i) { return {Kind::Int, i, 0, {}}; }
Expected Re(double r) { return {Kind::Real, 0, r, {}}; }
Expected St(std::string s) { return {Kind::String, 0, 0, std::move(s)}; }

// Compares bit patterns because == calls 0.0 and -0.0 equal, and the table tells them apart: "-x"
// must give -0.0 but "1e" 0.0. There is no tolerance either, so "2.25" must give
// 2.2500000000000004, the double just above 2.25.
bool same_bits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

void expect_outcome(const Outcome &o, const Expected &e, const std::string &what) {
  switch (e.kind) {
    case Kind::Real:
      EXPECT_TRUE(same_bits(o.real, e.real)) << what << ": " << o.real;
      break;
    case Kind::String:
      // A fatal check, so that a node without the string descriptor is not read as text. It
      // returns from this helper only; the caller goes on with the next route.
      ASSERT_EQ(word(o.node), _STRING__ + 2) << what;
      EXPECT_EQ(string_text(o.node), e.text) << what;
      break;
    default: EXPECT_EQ(o.value, e.value) << what;
  }
}

// The arguments are pushed in the order of args, so the last one ends on top of the stack.
struct Case {
  const char *function;
  std::vector<Arg> args;
  Expected result;
};

// The rows fix the edge rules as well as the plain results. Slice bounds are inclusive and clamped
// to the string, so (3,100) on "hello" gives "lo". toInt wraps modulo 2^32, so 4294967297, which
// is 2^32 + 1, gives 1, and one bad character makes the whole result 0.
const std::vector<Case> &cases() {
  static const std::vector<Case> table = {
      {"==+#", {S("abc"), S("abc")}, Bo(true)},
      {"==+#", {S("abc"), S("abd")}, Bo(false)},
      {"==+#", {S("ab"), S("abc")}, Bo(false)},
      {"==+#", {S(""), S("")}, Bo(true)},
      {"<+#", {S("abc"), S("abd")}, Bo(true)},
      {"<+#", {S("ab"), S("abc")}, Bo(true)},
      {"<+#", {S("abc"), S("ab")}, Bo(false)},
      {"<+#", {S("abc"), S("abc")}, Bo(false)},
      {"<+#", {S("A"), S("\xC8")}, Bo(true)},  // unsigned bytes: 65 before 200
      {"toString+#", {S("x y")}, St("x y")},
      {"fromString+#", {S("")}, St("")},
      {"toInt+#", {S("123")}, In(123)},
      {"toInt+#", {S("-42")}, In(-42)},
      {"toInt+#", {S("+7")}, In(7)},
      {"toInt+#", {S("")}, In(0)},
      {"toInt+#", {S("-")}, In(0)},
      {"toInt+#", {S("+")}, In(0)},
      {"toInt+#", {S("12a")}, In(0)},
      {"toInt+#", {S("-12a")}, In(0)},
      {"toInt+#", {S(" 1")}, In(0)},
      {"toInt+#", {S("4294967297")}, In(1)},
      {"toInt+#", {S("-2147483648")}, In(INT32_MIN)},
      {"toReal+#", {S("1.5")}, Re(1.5)},
      {"toReal+#", {S("-2.5")}, Re(-2.5)},
      {"toReal+#", {S(".5")}, Re(0.5)},
      {"toReal+#", {S("+3")}, Re(3.0)},
      {"toReal+#", {S("1e2")}, Re(100.0)},
      {"toReal+#", {S("25e-1")}, Re(2.5)},
      {"toReal+#", {S("2.25")}, Re(2.2500000000000004)},
      {"toReal+#", {S("1e")}, Re(0.0)},
      {"toReal+#", {S("1e-")}, Re(0.0)},
      {"toReal+#", {S("1E5")}, Re(0.0)},
      {"toReal+#", {S("1e+5")}, Re(0.0)},
      {"toReal+#", {S("1.2.3")}, Re(0.0)},
      {"toReal+#", {S("1e2.5")}, Re(0.0)},
      {"toReal+#", {S("")}, Re(0.0)},
      {"toReal+#", {S("-x")}, Re(-0.0)},
      // Beyond the range of the scan's arithmetic: no NaN, no wrapped exponent.
      {"toReal+#", {S("1e4294967297")}, Re(HUGE_VAL)},
      {"toReal+#", {S("-1e99999999999")}, Re(-HUGE_VAL)},
      {"toReal+#", {S("1e-4294967297")}, Re(0.0)},
      {"toReal+#", {S("0e400")}, Re(0.0)},
      {"toReal+#", {S("-0.0e999")}, Re(-0.0)},
      {"toReal+#", {S("1." + std::string(400, '0'))}, Re(1.0)},
      {"toReal+#", {S("4" + std::string(399, '0') + "e-399")}, Re(4.0)},
      {"toReal+#", {S("0." + std::string(310, '0') + "5e310")}, Re(0.5)},
      {"toReal+#", {S("1e400")}, Re(HUGE_VAL)},
      {"%+#", {S("hello"), P(1, 3)}, St("ell")},
      {"%+#", {S("hello"), P(-5, 1)}, St("he")},
      {"%+#", {S("hello"), P(3, 100)}, St("lo")},
      {"%+#", {S("hello"), P(5, 9)}, St("")},
      {"%+#", {S("hello"), P(3, 2)}, St("")},
      {"++++#", {S("a"), S("bcd")}, St("abcd")},
      {"++++#", {S(""), S("")}, St("")},
      {":=", {S("hello"), PC(0, 'j')}, St("jello")},
      {":=", {S("hello"), PC(4, '!')}, St("hell!")},
  };
  return table;
}

// A character is shown by its code, so the first update row reads := "hello" (0,106).
std::string describe(const Case &c) {
  std::string text = c.function;
  for (const Arg &a : c.args)
    text += a.type == Arg::Str ? " \"" + a.text + "\"" : " (" + std::to_string(a.i) + "," + std::to_string(a.j) + ")";
  return text;
}

TEST(StdString, TableOfCasesThreeWays) {
  RunOutput r = run_checked([] {
    for (const Case &k : cases()) {
      const LibraryFunction &f = library_function("StdString", k.function);
      // Checked before anything is pushed, since a wrong count would leave the call with too few
      // or too many stack slots. A failure leaves the lambda and skips the remaining rows.
      ASSERT_EQ(f.arity, int(k.args.size())) << k.function;
      std::string what = describe(k);
      for (const Arg &a : k.args) push_argument(a);
      expect_outcome(outcome_of_node(f.result_kind, via_node_entry(f, e__TestSupport__nsame)), k.result,
                     what + " (node entry)");
      // The arguments are built afresh for each route, so no route sees closures that an earlier
      // one has already evaluated.
      for (const Arg &a : k.args) push_argument(a);
      expect_outcome(outcome_of_node(f.result_kind, via_apply(f)), k.result, what + " (apply)");
      for (const Arg &a : k.args) push_argument(a);
      // This route leaves its result in registers instead of returning a node, hence
      // outcome_of_registers on the next line.
      via_strict_entry(f);
      expect_outcome(outcome_of_registers(f.result_kind), k.result, what + " (strict entry)");
    }
  });
  EXPECT_EQ(r.out, "");
}

// The update copies: the argument string is unchanged.
TEST(StdString, UpdateLeavesTheArgumentAsItWas) {
  RunOutput r = run_checked([] {
    push_argument(S("hello"));
    push_a(a_slot(0));  // kept to look at afterwards
    push_argument(PC(1, 'a'));
    addr_t result = via_node_entry(library_function("StdString", ":="));
    EXPECT_EQ(string_text(word(result, 1)), "hallo");
    // The box was on the stack twice; the call took the upper copy and the tuple, so the lower
    // copy is now on top. Word 1 of a box is its string.
    EXPECT_EQ(string_text(word(pop_a(), 1)), "hello");
  });
  EXPECT_EQ(r.out, "");
}

TEST(StdString, UpdateOutsideTheStringStops) {
  struct Stop {
    int32_t index;
    const char *err;
  };
  // The indices lie just outside the valid range 0 to 4 of "hello". Each needs its own machine,
  // because the stop ends the run.
  for (const Stop &k : {Stop{-1, "Index negative in UPDATE string.\r\n"}, Stop{5, "Index too high in UPDATE string.\r\n"}}) {
    RunOutput r = run_machine([&k] {
      push_argument(S("hello"));
      push_argument(PC(k.index, 'x'));
      via_node_entry(library_function("StdString", ":="));
      // Reached only if the update comes back; the text would then show up in r.out.
      w_print_string("returned");
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "") << k.index;
    EXPECT_EQ(r.err, k.err) << k.index;
  }
}

}  // namespace
