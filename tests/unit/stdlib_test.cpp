// The first library modules (StdBool, StdInt, StdChar, StdMisc, StdReal),
// one table of cases, each reached the three ways compiled code reaches a
// library function: a closure of its node entry evaluated by the machine
// (every strict argument itself an unevaluated closure), a partial
// application of its descriptor completed by the run-time apply, and its
// strict entry with the arguments in the registers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/delay_module.h"
#include "support/test_support.h"
#include "tirel/module.hpp"
#include "tirel/console.h"
#include "tirel/stdlib/StdMisc.h"

using namespace tirel;
using namespace tirel::test;

namespace {

// --- Values -------------------------------------------------------------------

struct Value {
  // The type decides which field counts: Int, Char and Bool are kept in i, Real in r, Str in s,
  // and Undef uses none of them. Code that reads a Value has to switch on the type first, because
  // the unused fields just hold zero or an empty string.
  enum Type { Int, Char, Bool, Real, Str, Undef } type;
  int32_t i = 0;
  double r = 0;
  std::string s;
};
Value I(int32_t v) { return {Value::Int, v, 0, {}}; }
// Taking an unsigned char keeps codes above 127 positive: C(0xE9) stores 233 in i, not -23, which
// is what the later comparisons against zero-extended characters need.
Value C(unsigned char v) { return {Value::Char, v, 0, {}}; }
Value B(bool v) { return {Value::Bool, v, 0, {}}; }
Value R(double v) { return {Value::Real, 0, v, {}}; }
Value S(std::string v) { return {Value::Str, 0, 0, std::move(v)}; }
// Used as an argument, and as a result in neither table. It passes unharmed where a function
// leaves the argument alone, as in `&&` with False first, and elsewhere it shows that the argument
// was demanded.
const Value U{Value::Undef, 0, 0, {}};  // undef: stops the run when evaluated

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// This value has no positive counterpart in 32 bits, so it drives the edge cases: abs+i gives it
// back unchanged, and dividing it by -1 stops the program.
constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

// Text for failure messages only; no comparison uses it. Characters appear as decimal codes, so
// C(65) reads '\65' and control characters stay visible. A real with its sign bit set gets a (-)
// suffix, which also tells apart NaNs that differ in sign.
std::string describe(const Value &v) {
  switch (v.type) {
    case Value::Int: return std::to_string(v.i);
    case Value::Char: return "'\\" + std::to_string(v.i) + "'";
    case Value::Bool: return v.i ? "True" : "False";
    case Value::Real: return std::to_string(v.r) + (std::signbit(v.r) ? "(-)" : "");
    case Value::Str: return "\"" + v.s + "\"";
    case Value::Undef: return "undef";
  }
  return "?";
}

// A node of the value: basic nodes, a String as an ARRAY box, undef as a
// closure.
addr_t make_value(const Value &v) {
  // Allocates in the machine's heap, so it has to be called inside a run. The caller gets a bare
  // address; push_arguments puts it on the A stack before allocating anything further.
  switch (v.type) {
    case Value::Int: return make_int(v.i);
    case Value::Char: return make_char(uint8_t(v.i));
    case Value::Bool: return make_bool(v.i != 0);
    case Value::Real: return make_real(v.r);
    case Value::Str: {
      // The characters live in a separate string node, and the ARRAY box holds its address in word
      // 1. node_holds follows the same two steps when it checks a String result.
      addr_t string = make_string(v.s);
      return make_constructor(ARRAY, {string});
    }
    case Value::Undef: return make_closure(e__StdMisc__nundef, {});
  }
  return 0;
}

// Reals are compared bit for bit (so -0.0 differs from 0.0); any NaN matches
// a NaN.
bool same_real(double a, double b) {
  // NaN needs its own test because two NaNs may differ in sign or payload bits. The bit comparison
  // is stricter than ==, under which a result of 0.0 would pass where the table asks for -0.0.
  return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Whether a result node in head normal form holds the value.
bool node_holds(addr_t n, const Value &v) {
  // Word 0 is compared with the expected descriptor before the payload is read, so a node of the
  // wrong type, or one still unevaluated, gives false instead of having its contents misread.
  switch (v.type) {
    case Value::Int: return word(n) == INT + 2 && int_value(n) == v.i;
    case Value::Char: return word(n) == CHAR + 2 && char_value(n) == v.i;
    // The whole payload word is compared, so True has to be exactly 1; another nonzero word does
    // not match.
    case Value::Bool: return word(n) == BOOL + 2 && word(n, 1) == uint32_t(v.i);
    case Value::Real: return word(n) == REAL + 2 && same_real(real_value(n), v.r);
    case Value::Str:
      // Two headers are checked, the ARRAY box and then the string node it points to. The text is
      // compared as std::string, length included, so the one-character string holding a zero byte
      // differs from an empty string.
      return word(n) == hnf_word(ARRAY, 1) && word(word(n, 1)) == _STRING__ + 2 &&
             string_text(word(n, 1)) == v.s;
    // Undef can never be a matching result, so a table row that expected it would fail instead of
    // passing unnoticed.
    case Value::Undef: return false;
  }
  return false;
}

// Whether the registers hold the strict entry's result.
bool registers_hold(const Value &v) {
  switch (v.type) {
    case Value::Int:
    case Value::Char:
    // The three types share B0 and are compared at full width. A Char result therefore has to
    // arrive zero-extended: C(255) matches 255 but not -1.
    case Value::Bool: return B0 == v.i;
    case Value::Real: return same_real(F0, v.r);
    // A strict entry returns the string node itself in A0, without the ARRAY box that node_holds
    // expects around a String result.
    case Value::Str: return word(A0) == _STRING__ + 2 && string_text(A0) == v.s;
    case Value::Undef: return false;
  }
  return false;
}

// --- The three ways -------------------------------------------------------------

struct Call {
  const char *module, *function;
  // Arguments stand in source order. The helpers below build calls with at most two of them, so a
  // function of higher arity needs those helpers extended first.
  std::vector<Value> args;
};

const LibraryFunction &library_function(const Call &c) {
  const Module *m = find_module(c.module);
  const LibraryFunction *f = m ? m->function(c.function) : nullptr;
  // An unknown module and an unknown function both end up here as a null f. The function returns a
  // reference and has nothing to return in that case, so it records the failure and aborts.
  if (!f) {
    ADD_FAILURE() << c.module << "." << c.function << " not found";
    std::abort();
  }
  // A non-fatal check, since the fatal ASSERT macros need a function that returns void. A mismatch
  // is recorded and the call still goes ahead.
  EXPECT_EQ(f->arity, int(c.args.size())) << c.function;
  return *f;
}

// Pushes the argument nodes, the first deepest; with `delayed`, every one
// but undef behind a closure `same v`.
void push_arguments(const Call &c, bool delayed) {
  for (const Value &v : c.args) {
    // The value is pushed before its wrapper is allocated, so it stays reachable from the A stack
    // meanwhile. The wrapper then replaces it in the same slot, leaving one slot per argument
    // whether or not delayed is set.
    push_a(make_value(v));
    if (delayed && v.type != Value::Undef) {
      addr_t closure = make_closure(e__TestSupport__nsame, {a_slot(0)});
      a_slot(0) = closure;
    }
  }
}

// A closure of the node entry, evaluated; the result node.
addr_t through_node_entry(const Call &c) {
  const LibraryFunction &f = library_function(c);
  push_arguments(c, true);
  int n = int(c.args.size());
  addr_t closure;
  switch (n) {
    case 0: closure = make_closure(f.node_entry, {}); break;
    case 1: closure = make_closure(f.node_entry, {a_slot(0)}); break;
    // Slot 0 is the top of the stack and so the last argument. For `-+i` with 7 and 2, slot 1
    // holds 7 and slot 0 holds 2, and listing slot 1 first restores source order.
    default: closure = make_closure(f.node_entry, {a_slot(1), a_slot(0)}); break;
  }
  // asp counts bytes, four to a slot. The arguments can leave the stack here because the closure
  // now refers to them; the closure is pushed in turn so that it stays reachable while it is
  // evaluated.
  asp -= 4 * n;
  push_a(closure);
  addr_t value = eval(closure);
  addr_t root = pop_a();
  // The root slot still names the original closure. Equality shows that evaluation overwrote that
  // node with the result, so other references to the closure would see the value without computing
  // it again.
  EXPECT_EQ(value, root) << c.function << ": not filled in place";
  return value;
}

// The descriptor's partial application applied to the arguments one at a
// time; the result node.
addr_t through_apply(const Call &c) {
  // Needs one or two arguments: with none, the two-argument branch would read stack slots that
  // were never pushed. Both tests send functions without arguments through another way instead.
  const LibraryFunction &f = library_function(c);
  // The values go in undelayed, so this way covers arguments that are already evaluated, while the
  // node entry way covers arguments that still have to be evaluated.
  push_arguments(c, false);
  int n = int(c.args.size());
  addr_t value = n == 1 ? apply(static_node(f.descriptor), {a_slot(0)})
                        : apply(static_node(f.descriptor), {a_slot(1), a_slot(0)});
  // The arguments are popped only after apply returns, so they stay on the stack while the partial
  // applications are built and run.
  asp -= 4 * n;
  return value;
}

// The strict entry, the unboxed arguments placed by the register rule (at
// most two per register class here): one in register 0, two in 1 and 0.
void through_strict_entry(const Call &c) {
  const LibraryFunction &f = library_function(c);
  push_arguments(c, false);
  int n = int(c.args.size());
  // Two passes are needed because an argument's register depends on how many share its class:
  // count holds the totals, and seen holds how many of a full pair have been placed.
  int count[3] = {0, 0, 0}, seen[3] = {0, 0, 0};
  auto class_of = [&](int i) { return int(register_class(f.argument_kinds[i])); };
  for (int i = 0; i < n; ++i) ++count[class_of(i)];
  for (int i = 0; i < n; ++i) {
    int k = class_of(i);
    ASSERT_LE(count[k], 2) << c.function;
    // For `-+i` with 7 and 2, count is 2: the first argument finds seen at 0 and goes to B1, the
    // second finds 1 and goes to B0. An argument alone in its class short-circuits to register 0,
    // so a Bool beside a Lazy argument gives B0 and A0.
    bool reg1 = count[k] == 2 && seen[k]++ == 0;
    addr_t node = a_slot(n - 1 - i);
    // A Lazy argument is passed as it is, which lets `&&` with False and undef finish. The others
    // are evaluated here, in argument order, so an undef in a strict position stops the program
    // before the entry is reached. Since the arguments are undelayed, the rest are already values,
    // and no computation is left that could disturb registers loaded earlier in the loop.
    if (f.argument_kinds[i] != Kind::Lazy) node = eval(node);
    // Storing the evaluated node back keeps the slot in step with the address that is about to be
    // loaded into a register.
    node = a_slot(n - 1 - i) = node;
    switch (f.argument_kinds[i]) {
      case Kind::Int:
      case Kind::Char:
      // Char and Bool are read as the single byte at offset 4, the start of the payload word,
      // which zero-extends them; an Int takes the full word.
      case Kind::Bool: (reg1 ? B1 : B0) = f.argument_kinds[i] == Kind::Int ? int_value(node) : byte_at(node + 4); break;
      case Kind::Real: (reg1 ? F1 : F0) = real_value(node); break;
      case Kind::String: (reg1 ? A1 : A0) = string_object(node); break;
      case Kind::Node:
      // Node and Lazy use the same registers. They differ only in the evaluation above, which a
      // Lazy argument skips.
      case Kind::Lazy: (reg1 ? A1 : A0) = node; break;
      case Kind::File: ADD_FAILURE() << c.function << ": no File arguments in these modules"; break;
    }
  }
  // The stack is restored before the call, so the entry finds its arguments in registers alone.
  // Nothing may run between the loads and the call that could change those registers.
  asp -= 4 * n;
  f.strict_entry();
}

// --- The table ----------------------------------------------------------------

struct Case {
  Call call;
  Value result;
};

// Many rows pin down edges. Int results wrap modulo 2^32: 65536 * 65537 is 2^32 + 65536, giving
// 65536. Shift counts use their low five bits, so 256 >> 36 shifts by 4 and gives 16. Division
// truncates toward zero, so 7 / -2 is -3. Characters wrap modulo 256: 97 + 255 is 352, giving 96.
// Real to Int rounds halves to even, 2.5 to 2 and 3.5 to 4, while entier rounds down, -0.5 to -1.
const std::vector<Case> &cases() {
  static const std::vector<Case> table = {
      // StdBool
      {{"StdBool", "==+b", {B(true), B(true)}}, B(true)},
      {{"StdBool", "==+b", {B(false), B(true)}}, B(false)},
      {{"StdBool", "toBool+b", {B(true)}}, B(true)},
      {{"StdBool", "fromBool+b", {B(false)}}, B(false)},
      {{"StdBool", "toString+b", {B(true)}}, S("True")},
      {{"StdBool", "fromBool+#", {B(false)}}, S("False")},
      {{"StdBool", "not", {B(false)}}, B(true)},
      {{"StdBool", "not", {B(true)}}, B(false)},
      {{"StdBool", "&&", {B(false), U}}, B(false)},
      {{"StdBool", "&&", {B(true), B(true)}}, B(true)},
      {{"StdBool", "&&", {B(true), B(false)}}, B(false)},
      {{"StdBool", "||", {B(true), U}}, B(true)},
      {{"StdBool", "||", {B(false), B(true)}}, B(true)},
      {{"StdBool", "||", {B(false), B(false)}}, B(false)},
      // StdInt
      {{"StdInt", "++i", {I(kMaxInt), I(1)}}, I(kMinInt)},
      {{"StdInt", "-+i", {I(7), I(2)}}, I(5)},
      {{"StdInt", "-+i", {I(kMinInt), I(1)}}, I(kMaxInt)},
      {{"StdInt", "*+i", {I(65536), I(65537)}}, I(65536)},
      {{"StdInt", "/+i", {I(7), I(-2)}}, I(-3)},
      {{"StdInt", "/+i", {I(-7), I(2)}}, I(-3)},
      {{"StdInt", "/+i", {I(kMinInt), I(1)}}, I(kMinInt)},
      {{"StdInt", "mod", {I(7), I(-2)}}, I(1)},
      {{"StdInt", "rem", {I(7), I(-2)}}, I(1)},
      {{"StdInt", "mod", {I(-7), I(2)}}, I(-1)},
      {{"StdInt", "rem", {I(-7), I(2)}}, I(-1)},
      {{"StdInt", "mod", {I(kMinInt), I(-1)}}, I(0)},
      {{"StdInt", "rem", {I(kMinInt), I(-1)}}, I(0)},
      {{"StdInt", "zero+i", {}}, I(0)},
      {{"StdInt", "one+i", {}}, I(1)},
      {{"StdInt", "^+i", {I(0), I(0)}}, I(1)},
      {{"StdInt", "^+i", {I(2), I(31)}}, I(kMinInt)},
      {{"StdInt", "^+i", {I(2), I(32)}}, I(0)},
      {{"StdInt", "^+i", {I(3), I(4)}}, I(81)},
      {{"StdInt", "^+i", {I(-2), I(3)}}, I(-8)},
      {{"StdInt", "^+i", {I(3), I(21)}}, I(1870418611)},  // 3^21 mod 2^32, wrapped
      {{"StdInt", "^+i", {I(0), I(5)}}, I(0)},
      {{"StdInt", "abs+i", {I(-5)}}, I(5)},
      {{"StdInt", "abs+i", {I(kMinInt)}}, I(kMinInt)},
      {{"StdInt", "sign+i", {I(-7)}}, I(-1)},
      {{"StdInt", "sign+i", {I(0)}}, I(0)},
      {{"StdInt", "sign+i", {I(9)}}, I(1)},
      {{"StdInt", "~+i", {I(5)}}, I(-5)},
      {{"StdInt", "==+i", {I(-3), I(-3)}}, B(true)},
      {{"StdInt", "==+i", {I(3), I(-3)}}, B(false)},
      {{"StdInt", "<+i", {I(-1), I(0)}}, B(true)},
      {{"StdInt", "<+i", {I(0), I(-1)}}, B(false)},
      {{"StdInt", "toInt+i", {I(-9)}}, I(-9)},
      {{"StdInt", "fromInt+i", {I(40)}}, I(40)},
      {{"StdInt", "toChar+i", {I(321)}}, C(65)},
      {{"StdInt", "fromInt+c", {I(-1)}}, C(255)},
      {{"StdInt", "toReal+i", {I(kMaxInt)}}, R(2147483647.0)},
      {{"StdInt", "fromInt+r", {I(-3)}}, R(-3.0)},
      {{"StdInt", "toString+i", {I(kMinInt)}}, S("-2147483648")},
      {{"StdInt", "fromInt+#", {I(0)}}, S("0")},
      {{"StdInt", "gcd", {I(0), I(0)}}, I(0)},
      {{"StdInt", "gcd", {I(-4), I(6)}}, I(2)},
      {{"StdInt", "gcd", {I(0), I(-5)}}, I(5)},
      {{"StdInt", "gcd", {I(12), I(18)}}, I(6)},
      {{"StdInt", "lcm", {U, I(0)}}, I(0)},
      {{"StdInt", "lcm", {I(0), I(5)}}, I(0)},
      {{"StdInt", "lcm", {I(4), I(6)}}, I(12)},
      {{"StdInt", "lcm", {I(-4), I(6)}}, I(12)},
      {{"StdInt", "isEven", {I(-3)}}, B(false)},
      {{"StdInt", "isOdd", {I(-3)}}, B(true)},
      {{"StdInt", "isEven", {I(0)}}, B(true)},
      {{"StdInt", "isOdd", {I(-4)}}, B(false)},
      {{"StdInt", "bitor", {I(12), I(10)}}, I(14)},
      {{"StdInt", "bitand", {I(12), I(10)}}, I(8)},
      {{"StdInt", "bitxor", {I(12), I(10)}}, I(6)},
      {{"StdInt", "<<", {I(1), I(32)}}, I(1)},
      {{"StdInt", "<<", {I(1), I(33)}}, I(2)},
      {{"StdInt", "<<", {I(1), I(31)}}, I(kMinInt)},
      {{"StdInt", ">>", {I(-8), I(1)}}, I(-4)},
      {{"StdInt", ">>", {I(256), I(36)}}, I(16)},
      {{"StdInt", ">>", {I(-1), I(40)}}, I(-1)},
      {{"StdInt", "bitnot", {I(0)}}, I(-1)},
      // StdChar
      {{"StdChar", "++c", {C('a'), C(255)}}, C(96)},
      {{"StdChar", "-+c", {C(0), C(1)}}, C(255)},
      {{"StdChar", "-+c", {C('z'), C('a')}}, C(25)},
      {{"StdChar", "zero+c", {}}, C(0)},
      {{"StdChar", "one+c", {}}, C(1)},
      {{"StdChar", "==+c", {C(200), C(200)}}, B(true)},
      {{"StdChar", "<+c", {C(200), C(100)}}, B(false)},
      {{"StdChar", "<+c", {C(100), C(200)}}, B(true)},
      {{"StdChar", "toInt+c", {C(200)}}, I(200)},
      {{"StdChar", "fromChar+i", {C(255)}}, I(255)},
      {{"StdChar", "toChar+c", {C('q')}}, C('q')},
      {{"StdChar", "fromChar+c", {C(0)}}, C(0)},
      {{"StdChar", "toString+c", {C('x')}}, S("x")},
      {{"StdChar", "fromChar+#", {C(0)}}, S(std::string(1, '\0'))},
      {{"StdChar", "toUpper", {C('a')}}, C('A')},
      {{"StdChar", "toUpper", {C('Z')}}, C('Z')},
      {{"StdChar", "toUpper", {C('{')}}, C('{')},
      {{"StdChar", "toUpper", {C(0xE9)}}, C(0xE9)},
      {{"StdChar", "toLower", {C('Q')}}, C('q')},
      {{"StdChar", "toLower", {C('@')}}, C('@')},
      {{"StdChar", "toLower", {C('[')}}, C('[')},
      {{"StdChar", "digtoInt", {C('7')}}, I(7)},
      {{"StdChar", "digtoInt", {C('a')}}, I(49)},
      {{"StdChar", "digtoInt", {C(0)}}, I(-48)},
      {{"StdChar", "isAscii", {C(127)}}, B(true)},
      {{"StdChar", "isAscii", {C(128)}}, B(false)},
      {{"StdChar", "isControl", {C(31)}}, B(true)},
      {{"StdChar", "isControl", {C(127)}}, B(true)},
      {{"StdChar", "isControl", {C(32)}}, B(false)},
      {{"StdChar", "isControl", {C(128)}}, B(false)},
      {{"StdChar", "isPrint", {C(32)}}, B(true)},
      {{"StdChar", "isPrint", {C(126)}}, B(true)},
      {{"StdChar", "isPrint", {C(127)}}, B(false)},
      {{"StdChar", "isPrint", {C(200)}}, B(false)},
      {{"StdChar", "isSpace", {C(' ')}}, B(true)},
      {{"StdChar", "isSpace", {C(9)}}, B(true)},
      {{"StdChar", "isSpace", {C(10)}}, B(true)},
      {{"StdChar", "isSpace", {C(11)}}, B(true)},
      {{"StdChar", "isSpace", {C(12)}}, B(true)},
      {{"StdChar", "isSpace", {C(13)}}, B(true)},
      {{"StdChar", "isSpace", {C(0)}}, B(false)},
      {{"StdChar", "isSpace", {C(160)}}, B(false)},
      {{"StdChar", "isUpper", {C('A')}}, B(true)},
      {{"StdChar", "isUpper", {C('@')}}, B(false)},
      {{"StdChar", "isLower", {C('z')}}, B(true)},
      {{"StdChar", "isLower", {C('{')}}, B(false)},
      {{"StdChar", "isAlpha", {C('q')}}, B(true)},
      {{"StdChar", "isAlpha", {C(0xC0)}}, B(false)},
      {{"StdChar", "isDigit", {C('0')}}, B(true)},
      {{"StdChar", "isDigit", {C('9')}}, B(true)},
      {{"StdChar", "isDigit", {C('/')}}, B(false)},
      {{"StdChar", "isAlphanum", {C('5')}}, B(true)},
      {{"StdChar", "isAlphanum", {C('_')}}, B(false)},
      // StdReal
      {{"StdReal", "++r", {R(1.5), R(2.25)}}, R(3.75)},
      {{"StdReal", "-+r", {R(7.0), R(2.0)}}, R(5.0)},
      {{"StdReal", "*+r", {R(1.5), R(-4.0)}}, R(-6.0)},
      {{"StdReal", "/+r", {R(7.0), R(2.0)}}, R(3.5)},
      {{"StdReal", "/+r", {R(1.0), R(0.0)}}, R(kInf)},
      {{"StdReal", "/+r", {R(0.0), R(0.0)}}, R(kNaN)},
      {{"StdReal", "zero+r", {}}, R(0.0)},
      {{"StdReal", "one+r", {}}, R(1.0)},
      {{"StdReal", "^+r", {R(2.0), R(-1.0)}}, R(0.5)},
      {{"StdReal", "^+r", {R(-2.0), R(3.0)}}, R(-8.0)},
      {{"StdReal", "^+r", {R(0.0), R(2.0)}}, R(0.0)},
      {{"StdReal", "^+r", {R(0.0), R(0.0)}}, R(kNaN)},
      {{"StdReal", "^+r", {R(-2.0), R(0.5)}}, R(kNaN)},
      {{"StdReal", "abs+r", {R(-0.0)}}, R(-0.0)},
      {{"StdReal", "abs+r", {R(kNaN)}}, R(kNaN)},
      {{"StdReal", "abs+r", {R(-2.5)}}, R(2.5)},
      {{"StdReal", "abs+r", {R(3.0)}}, R(3.0)},
      {{"StdReal", "sign+r", {R(-0.0)}}, I(0)},
      {{"StdReal", "sign+r", {R(kNaN)}}, I(-1)},
      {{"StdReal", "sign+r", {R(0.25)}}, I(1)},
      {{"StdReal", "sign+r", {R(-kInf)}}, I(-1)},
      {{"StdReal", "~+r", {R(0.0)}}, R(-0.0)},
      {{"StdReal", "~+r", {R(-1.5)}}, R(1.5)},
      {{"StdReal", "==+r", {R(kNaN), R(kNaN)}}, B(false)},
      {{"StdReal", "==+r", {R(-0.0), R(0.0)}}, B(true)},
      {{"StdReal", "==+r", {R(1.0), R(1.0)}}, B(true)},
      {{"StdReal", "<+r", {R(kNaN), R(1.0)}}, B(false)},
      {{"StdReal", "<+r", {R(1.0), R(kNaN)}}, B(false)},
      {{"StdReal", "<+r", {R(1.0), R(2.0)}}, B(true)},
      {{"StdReal", "<+r", {R(2.0), R(1.0)}}, B(false)},
      {{"StdReal", "toInt+r", {R(2.5)}}, I(2)},
      {{"StdReal", "toInt+r", {R(3.5)}}, I(4)},
      {{"StdReal", "fromReal+i", {R(-2.5)}}, I(-2)},
      {{"StdReal", "toInt+r", {R(1e10)}}, I(kMinInt)},
      {{"StdReal", "toReal+r", {R(-0.0)}}, R(-0.0)},
      {{"StdReal", "fromReal+r", {R(6.5)}}, R(6.5)},
      {{"StdReal", "toString+r", {R(0.5)}}, S(".5")},
      {{"StdReal", "fromReal+#", {R(12345678.0)}}, S("1.234568e+07")},
      {{"StdReal", "toString+r", {R(kNaN)}}, S("#NAN")},
      {{"StdReal", "ln", {R(1.0)}}, R(0.0)},
      {{"StdReal", "ln", {R(0.0)}}, R(-kInf)},
      {{"StdReal", "log10", {R(1.0)}}, R(0.0)},
      {{"StdReal", "log10", {R(-1.0)}}, R(kNaN)},
      {{"StdReal", "exp", {R(0.0)}}, R(1.0)},
      {{"StdReal", "exp", {R(1000.0)}}, R(kInf)},
      {{"StdReal", "sqrt", {R(2.25)}}, R(1.5)},
      {{"StdReal", "sqrt", {R(-1.0)}}, R(kNaN)},
      {{"StdReal", "sin", {R(0.0)}}, R(0.0)},
      {{"StdReal", "cos", {R(0.0)}}, R(1.0)},
      {{"StdReal", "tan", {R(0.0)}}, R(0.0)},
      {{"StdReal", "asin", {R(1.0)}}, R(M_PI_2)},
      {{"StdReal", "asin", {R(2.0)}}, R(kNaN)},
      {{"StdReal", "acos", {R(-1.0)}}, R(M_PI)},
      {{"StdReal", "atan", {R(1.0)}}, R(M_PI_4)},
      {{"StdReal", "entier", {R(-0.5)}}, I(-1)},
      {{"StdReal", "entier", {R(2.7)}}, I(2)},
      {{"StdReal", "entier", {R(-3.0)}}, I(-3)},
  };
  return table;
}

// Joins the call in prefix form, so a failing subtraction reads "StdInt.-+i 7 2".
std::string describe(const Call &c) {
  std::string text = std::string(c.module) + "." + c.function;
  for (const Value &v : c.args) text += " " + describe(v);
  return text;
}

// All rows share one machine run, so a function that stopped the program would also end the checks
// of the rows after it. Calls expected to stop belong in stop_cases, where each gets a run of its
// own.
TEST(Stdlib, TableOfCasesThreeWays) {
  RunOutput r = run_checked([] {
    for (const Case &k : cases()) {
      std::string what = describe(k.call) + " = " + describe(k.result);
      addr_t value = through_node_entry(k.call);
      EXPECT_TRUE(node_holds(value, k.result)) << what << " (node entry)";
      // A function without arguments has no partial application to complete, so zero and one are
      // checked through the other two ways only.
      if (!k.call.args.empty()) {
        value = through_apply(k.call);
        EXPECT_TRUE(node_holds(value, k.result)) << what << " (apply)";
      }
      through_strict_entry(k.call);
      // The result exists only in the registers, so this check directly follows the call; the
      // message text was built beforehand.
      EXPECT_TRUE(registers_hold(k.result)) << what << " (strict entry)";
    }
  });
  // The functions in the table compute values and write nothing, so any output at all is a
  // failure.
  EXPECT_EQ(r.out, "");
}

// --- Cases that stop the program ------------------------------------------------

struct StopCase {
  Call call;
  // The complete output of the run, compared exactly. The division messages end in a carriage
  // return and line feed, and the others have no line ending.
  const char *output;
};

// The rows also fix which failure comes first: `^+i` with undef and -1 reports the undefined
// value, not the negative power. The smallest Int divided by -1 stops here, whereas mod and rem of
// the same operands give 0 in the other table.
const std::vector<StopCase> &stop_cases() {
  // Static storage keeps the rows at fixed addresses, which the test relies on when it keeps a
  // pointer to the current row.
  static const std::vector<StopCase> table = {
      {{"StdMisc", "undef", {}}, "Run-time error! Program evaluated undefined value!"},
      {{"StdMisc", "abort", {S("stopped here")}}, "stopped here"},
      {{"StdMisc", "abort", {S("")}}, ""},
      {{"StdBool", "&&", {B(true), U}}, "Run-time error! Program evaluated undefined value!"},
      {{"StdBool", "||", {B(false), U}}, "Run-time error! Program evaluated undefined value!"},
      {{"StdInt", "^+i", {I(2), I(-1)}}, "^ (Int) called with negative power argument"},
      {{"StdInt", "^+i", {U, I(-1)}}, "Run-time error! Program evaluated undefined value!"},
      {{"StdInt", "/+i", {I(1), I(0)}}, "Run Time Error: division by zero\r\n"},
      {{"StdInt", "/+i", {I(kMinInt), I(-1)}}, "Run Time Error: integer overflow in division\r\n"},
      {{"StdInt", "mod", {I(5), I(0)}}, "Run Time Error: division by zero\r\n"},
      {{"StdInt", "rem", {I(kMinInt), I(0)}}, "Run Time Error: division by zero\r\n"},
      {{"StdInt", "lcm", {U, I(3)}}, "Run-time error! Program evaluated undefined value!"},
  };
  return table;
}

// The ways are plain function pointers and cannot capture anything, so the current row reaches
// them through this variable. It has to be set before a run starts.
const StopCase *current_stop;

TEST(Stdlib, CasesThatStopTheProgram) {
  using Way = void (*)();
  const Way ways[] = {
      [] { through_node_entry(current_stop->call); },
      [] {
        // undef takes no arguments, so there is nothing to apply and its node entry is used a
        // second time.
        if (current_stop->call.args.empty()) through_node_entry(current_stop->call);
        else through_apply(current_stop->call);
      },
      [] { through_strict_entry(current_stop->call); },
  };
  for (const StopCase &k : stop_cases()) {
    current_stop = &k;
    for (Way way : ways) {
      // Every combination of row and way gets a fresh run, because the call under test is expected
      // to end it.
      RunOutput r = run_machine([way] {
        way();
        // Reached only if the call comes back. The extra word then breaks the exact comparison of
        // the output, which is the only sign of a missed stop for abort with an empty string,
        // whose expected output is empty.
        w_print_string("returned");
      });
      // Stopping with a message still counts as a normal exit here: the status is 0, the message
      // goes to standard output and the error stream stays empty.
      EXPECT_EQ(r.status, 0) << describe(k.call);
      EXPECT_EQ(r.out, k.output) << describe(k.call);
      EXPECT_EQ(r.err, "") << describe(k.call);
    }
  }
}

}  // namespace
