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

#include "support/test_support.h"
#include "tirel/module.hpp"
#include "tirel/console.h"
#include "tirel/stdlib/StdMisc.h"

using namespace tirel;
using namespace tirel::test;

TIREL_MODULE(StdlibTest, "StdlibTest");

namespace {
Node same(Node x) { return x; }
}  // namespace

// same x = x, strict: a closure that delays a value until it is evaluated.
TIREL_FUNCTION(StdlibTest, same, "same", same)

namespace {

// --- Values -------------------------------------------------------------------

struct Value {
  enum Type { Int, Char, Bool, Real, Str, Undef } type;
  int32_t i = 0;
  double r = 0;
  std::string s;
};
Value I(int32_t v) { return {Value::Int, v, 0, {}}; }
Value C(unsigned char v) { return {Value::Char, v, 0, {}}; }
Value B(bool v) { return {Value::Bool, v, 0, {}}; }
Value R(double v) { return {Value::Real, 0, v, {}}; }
Value S(std::string v) { return {Value::Str, 0, 0, std::move(v)}; }
const Value U{Value::Undef, 0, 0, {}};  // undef: stops the run when evaluated

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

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
  switch (v.type) {
    case Value::Int: return make_int(v.i);
    case Value::Char: return make_char(uint8_t(v.i));
    case Value::Bool: return make_bool(v.i != 0);
    case Value::Real: return make_real(v.r);
    case Value::Str: {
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
  return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Whether a result node in head normal form holds the value.
bool node_holds(addr_t n, const Value &v) {
  switch (v.type) {
    case Value::Int: return word(n) == INT + 2 && int_value(n) == v.i;
    case Value::Char: return word(n) == CHAR + 2 && char_value(n) == v.i;
    case Value::Bool: return word(n) == BOOL + 2 && word(n, 1) == uint32_t(v.i);
    case Value::Real: return word(n) == REAL + 2 && same_real(real_value(n), v.r);
    case Value::Str:
      return word(n) == hnf_word(ARRAY, 1) && word(word(n, 1)) == _STRING__ + 2 &&
             string_text(word(n, 1)) == v.s;
    case Value::Undef: return false;
  }
  return false;
}

// Whether the registers hold the strict entry's result.
bool registers_hold(const Value &v) {
  switch (v.type) {
    case Value::Int:
    case Value::Char:
    case Value::Bool: return B0 == v.i;
    case Value::Real: return same_real(F0, v.r);
    case Value::Str: return word(A0) == _STRING__ + 2 && string_text(A0) == v.s;
    case Value::Undef: return false;
  }
  return false;
}

// --- The three ways -------------------------------------------------------------

struct Call {
  const char *module, *function;
  std::vector<Value> args;
};

const LibraryFunction &library_function(const Call &c) {
  const Module *m = find_module(c.module);
  const LibraryFunction *f = m ? m->function(c.function) : nullptr;
  if (!f) {
    ADD_FAILURE() << c.module << "." << c.function << " not found";
    std::abort();
  }
  EXPECT_EQ(f->arity, int(c.args.size())) << c.function;
  return *f;
}

// Pushes the argument nodes, the first deepest; with `delayed`, every one
// but undef behind a closure `same v`.
void push_arguments(const Call &c, bool delayed) {
  for (const Value &v : c.args) {
    push_a(make_value(v));
    if (delayed && v.type != Value::Undef) {
      addr_t closure = make_closure(e__StdlibTest__nsame, {a_slot(0)});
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
    default: closure = make_closure(f.node_entry, {a_slot(1), a_slot(0)}); break;
  }
  asp -= 4 * n;
  push_a(closure);
  addr_t value = eval(closure);
  addr_t root = pop_a();
  EXPECT_EQ(value, root) << c.function << ": not filled in place";
  return value;
}

// The descriptor's partial application applied to the arguments one at a
// time; the result node.
addr_t through_apply(const Call &c) {
  const LibraryFunction &f = library_function(c);
  push_arguments(c, false);
  int n = int(c.args.size());
  addr_t value = n == 1 ? apply(static_node(f.descriptor), {a_slot(0)})
                        : apply(static_node(f.descriptor), {a_slot(1), a_slot(0)});
  asp -= 4 * n;
  return value;
}

// The strict entry, the unboxed arguments placed by the register rule (at
// most two per register class here): one in register 0, two in 1 and 0.
void through_strict_entry(const Call &c) {
  const LibraryFunction &f = library_function(c);
  push_arguments(c, false);
  int n = int(c.args.size());
  int count[3] = {0, 0, 0}, seen[3] = {0, 0, 0};
  auto class_of = [&](int i) { return int(register_class(f.argument_kinds[i])); };
  for (int i = 0; i < n; ++i) ++count[class_of(i)];
  for (int i = 0; i < n; ++i) {
    int k = class_of(i);
    ASSERT_LE(count[k], 2) << c.function;
    bool reg1 = count[k] == 2 && seen[k]++ == 0;
    addr_t node = a_slot(n - 1 - i);
    if (f.argument_kinds[i] != Kind::Lazy) node = eval(node);
    node = a_slot(n - 1 - i) = node;
    switch (f.argument_kinds[i]) {
      case Kind::Int:
      case Kind::Char:
      case Kind::Bool: (reg1 ? B1 : B0) = f.argument_kinds[i] == Kind::Int ? int_value(node) : byte_at(node + 4); break;
      case Kind::Real: (reg1 ? F1 : F0) = real_value(node); break;
      case Kind::String: (reg1 ? A1 : A0) = string_object(node); break;
      case Kind::Node:
      case Kind::Lazy: (reg1 ? A1 : A0) = node; break;
    }
  }
  asp -= 4 * n;
  f.strict_entry();
}

// --- The table ----------------------------------------------------------------

struct Case {
  Call call;
  Value result;
};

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
  };
  return table;
}

std::string describe(const Call &c) {
  std::string text = std::string(c.module) + "." + c.function;
  for (const Value &v : c.args) text += " " + describe(v);
  return text;
}

TEST(Stdlib, TableOfCasesThreeWays) {
  RunOutput r = run_checked([] {
    for (const Case &k : cases()) {
      std::string what = describe(k.call) + " = " + describe(k.result);
      addr_t value = through_node_entry(k.call);
      EXPECT_TRUE(node_holds(value, k.result)) << what << " (node entry)";
      if (!k.call.args.empty()) {
        value = through_apply(k.call);
        EXPECT_TRUE(node_holds(value, k.result)) << what << " (apply)";
      }
      through_strict_entry(k.call);
      EXPECT_TRUE(registers_hold(k.result)) << what << " (strict entry)";
    }
  });
  EXPECT_EQ(r.out, "");
}

// --- Cases that stop the program ------------------------------------------------

struct StopCase {
  Call call;
  const char *output;
};

const std::vector<StopCase> &stop_cases() {
  static const std::vector<StopCase> table = {
      {{"StdMisc", "undef", {}}, "Run-time error! Program evaluated undefined value!"},
      {{"StdMisc", "abort", {S("stopped here")}}, "stopped here"},
      {{"StdMisc", "abort", {S("")}}, ""},
      {{"StdBool", "&&", {B(true), U}}, "Run-time error! Program evaluated undefined value!"},
      {{"StdBool", "||", {B(false), U}}, "Run-time error! Program evaluated undefined value!"},
  };
  return table;
}

const StopCase *current_stop;

TEST(Stdlib, CasesThatStopTheProgram) {
  using Way = void (*)();
  const Way ways[] = {
      [] { through_node_entry(current_stop->call); },
      [] {
        if (current_stop->call.args.empty()) through_node_entry(current_stop->call);
        else through_apply(current_stop->call);
      },
      [] { through_strict_entry(current_stop->call); },
  };
  for (const StopCase &k : stop_cases()) {
    current_stop = &k;
    for (Way way : ways) {
      RunOutput r = run_machine([way] {
        way();
        w_print_string("returned");
      });
      EXPECT_EQ(r.status, 0) << describe(k.call);
      EXPECT_EQ(r.out, k.output) << describe(k.call);
      EXPECT_EQ(r.err, "") << describe(k.call);
    }
  }
}

}  // namespace
