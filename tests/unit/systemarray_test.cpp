// _SystemArray: the instance table, each case reached through a closure of
// the node entry (the strict arguments delayed behind closures), a partial
// application completed by apply, and the strict entry; the index checks
// of select, uselect and update for every array kind; the stops.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/library_calls.h"
#include "support/delay_module.h"
#include "support/test_support.h"
#include "tirel/console.h"
#include "tirel/stdlib/_SystemArray.h"

using namespace tirel;
using namespace tirel::test;

namespace {

// --- Arguments ------------------------------------------------------------------

// An argument: a basic value, a File, an array of one kind (boxed in an
// ARRAY node), or a node element; an element written `Later` is a closure
// that has not been evaluated.
struct Arg {
  // The order matters: push_arguments takes every type from IntArray onwards as an array, so a new
  // basic type belongs before IntArray and a new array kind after it.
  enum Type { Int, Char, Real, Bool, File, Dict, Later, IntArray, CharArray, RealArray, BoolArray, FileArray, NodeArray } type;
  // Doubles hold every int32_t exactly, so one vector serves all the numeric kinds. A File array
  // is flattened, two values to a record.
  std::vector<double> values;  // the value(s); a File is number, second
  std::string text;            // a Char array
};
Arg I(int32_t v) { return {Arg::Int, {double(v)}, {}}; }
Arg C(unsigned char v) { return {Arg::Char, {double(v)}, {}}; }
Arg R(double v) { return {Arg::Real, {v}, {}}; }
Arg B(bool v) { return {Arg::Bool, {double(v)}, {}}; }
Arg F(int32_t number, int32_t second) { return {Arg::File, {double(number), double(second)}, {}}; }
Arg Later(int32_t v) { return {Arg::Later, {double(v)}, {}}; }
// Carries no values; argument_node turns it into a closure that yields the Int 0.
const Arg Dict{Arg::Dict, {}, {}};
Arg IA(std::vector<double> v) { return {Arg::IntArray, std::move(v), {}}; }
Arg CA(std::string s) { return {Arg::CharArray, {}, std::move(s)}; }
Arg RA(std::vector<double> v) { return {Arg::RealArray, std::move(v), {}}; }
Arg BA(std::vector<double> v) { return {Arg::BoolArray, std::move(v), {}}; }
Arg FA(std::vector<double> v) { return {Arg::FileArray, std::move(v), {}}; }  // number, second, …
// Node elements: an evaluated Int node, or (negative v) a closure of -v.
Arg NA(std::vector<double> v) { return {Arg::NodeArray, std::move(v), {}}; }

// The sign selects the form, so a negative element cannot be written in a node array: -7 gives a
// closure that yields 7, while 0 gives an evaluated node.
addr_t element_node(double v) { return v >= 0 ? make_int(int32_t(v)) : delayed(make_int(int32_t(-v))); }

// Returns the bare array object, without its ARRAY box; argument_node adds the box. Each case
// writes elements at the width of its kind: 4 bytes for an Int or a node address, 8 for a Real, 1
// for a Bool.
addr_t array_object(const Arg &a) {
  uint32_t n = uint32_t(a.values.size());
  switch (a.type) {
    case Arg::IntArray: {
      addr_t x = make_int_array(0, n);
      for (uint32_t i = 0; i < n; ++i) sword(array_elements(x) + 4 * i) = int32_t(a.values[i]);
      return x;
    }
    case Arg::CharArray: return make_string(a.text);
    case Arg::RealArray: {
      addr_t x = make_real_array(0.0, n);
      for (uint32_t i = 0; i < n; ++i) write_double(array_elements(x) + 8 * i, a.values[i]);
      return x;
    }
    case Arg::BoolArray: {
      addr_t x = make_bool_array(false, n);
      for (uint32_t i = 0; i < n; ++i) byte_at(array_elements(x) + i) = uint8_t(a.values[i]);
      return x;
    }
    case Arg::FileArray: {
      // Here n counts 32-bit fields, not records, so the values must come in pairs. {0, -1, 1, -1}
      // makes an array of 2 records, and the loop then writes all 4 fields in sequence.
      addr_t x = make_record_array(tirel_FILE, n / 2, {}, {0, 0});
      for (uint32_t i = 0; i < n; ++i) sword(array_elements(x) + 4 * i) = int32_t(a.values[i]);
      return x;
    }
    default: {
      // The elements are held on the A stack, not in C++ variables, while the remaining nodes and
      // the array itself are allocated.
      for (double v : a.values) push_a(element_node(v));
      addr_t x = make_array(nil_node(), n);
      // The last element pushed is on top, so the array is filled from its end: for {1, -7} the
      // closure goes to index 1, then the Int 1 to index 0. The test before the decrement also
      // makes n = 0 stop at once, although i is unsigned.
      for (uint32_t i = n; i-- > 0;) word(array_elements(x) + 4 * i) = pop_a();
      return x;
    }
  }
}

addr_t argument_node(const Arg &a) {
  switch (a.type) {
    case Arg::Int: return make_int(int32_t(a.values[0]));
    case Arg::Char: return make_char(uint8_t(a.values[0]));
    case Arg::Real: return make_real(a.values[0]);
    case Arg::Bool: return make_bool(a.values[0] != 0);
    case Arg::File: {
      // The two fields follow the descriptor word, at byte offsets 4 and 8.
      addr_t n = build(tirel_FILE + 2, {}, 3);
      sword(n + 4) = int32_t(a.values[0]);
      sword(n + 8) = int32_t(a.values[1]);
      return n;
    }
    case Arg::Dict: return delayed(make_int(0));
    case Arg::Later: return delayed(make_int(int32_t(a.values[0])));
    // Every array kind arrives here and is boxed, so the callee gets an ARRAY node whose first
    // field is the array object.
    default: {
      addr_t x = array_object(a);
      return make_constructor(ARRAY, {x});
    }
  }
}

// Pushes the arguments, the first deepest, and below them a copy of the
// array argument's box, so that the array object can be found afterwards.
void push_arguments(const std::vector<Arg> &args) {
  // An array_at of -1 means that no argument is an array, as for createArray and
  // defaultArrayvalue.
  int n = int(args.size()), array_at = -1;
  for (int i = 0; i < n; ++i) {
    push_a(argument_node(args[i]));
    if (args[i].type >= Arg::IntArray) array_at = i;
  }
  // Slot 0 is the top of the stack, so argument i lies at slot n - 1 - i. With three arguments and
  // the array first, the box is read from slot 2. Without an array the nil node fills the place,
  // so that expect_outcome has one entry to pop in either case.
  addr_t box = array_at < 0 ? nil_node() : a_slot(n - 1 - array_at);
  // Makes room at the bottom: a dummy goes on top and each argument moves one slot up. For two
  // arguments the slots go from 0, second, first to second, first, first, and the deepest is then
  // overwritten with the box. The loop must ascend, so that each slot is read before it is
  // overwritten.
  push_a(0);
  for (int i = 0; i < n; ++i) a_slot(i) = a_slot(i + 1);
  a_slot(n) = box;
}

// --- Results --------------------------------------------------------------------

// The text of an element node: its Int, 'c' for a Char, "_" for a closure.
std::string node_text(addr_t n) {
  // This test comes first because the comparisons below, and the value reads after them, apply to
  // evaluated nodes. The node is not evaluated here, which lets a case check that an element was
  // left as a closure.
  if (!in_hnf(n)) return "_";
  if (word(n) == INT + 2) return std::to_string(int_value(n));
  if (word(n) == CHAR + 2) return std::string("'") + char(char_value(n)) + "'";
  if (word(n) == REAL + 2) return std::to_string(real_value(n));
  // Any other node gives a text that matches no expectation in the table, so it shows up as a
  // failed comparison.
  return "?";
}

// The elements of an array object, comma-separated; a File as number/second.
std::string array_text(addr_t x) {
  std::string out;
  // The comma is put before every element but the first, so an empty array gives an empty text.
  auto add = [&out](const std::string &s) { out += (out.empty() ? "" : ",") + s; };
  uint32_t n = word(x, 1);
  // A Char array is a string object, recognised by its own descriptor, and is handled before the
  // element descriptor is asked for. Its quotes distinguish an empty string from another empty
  // array.
  if (word(x) == _STRING__ + 2) return "\"" + std::string(string_text(x)) + "\"";
  // The element descriptor decides both the width of an element and how it is printed; what
  // matches none of the unboxed kinds is read as an array of node addresses.
  uint32_t d = array_element_descriptor(x);
  for (uint32_t i = 0; i < n; ++i) {
    addr_t e = array_elements(x);
    if (d == INT + 2) add(std::to_string(sword(e + 4 * i)));
    else if (d == REAL + 2) add(std::to_string(read_double(e + 8 * i)));
    else if (d == BOOL + 2) add(std::to_string(byte_at(e + i)));
    else if (d == tirel_FILE + 2) add(std::to_string(sword(e + 8 * i)) + "/" + std::to_string(sword(e + 8 * i + 4)));
    else add(node_text(word(e + 4 * i)));
  }
  return out;
}

// What a case expects: a basic value or a File (compared as text), an
// element node, the argument array itself with its elements afterwards
// ("same"), a pair of an element and the argument array, or a new array.
struct Expected {
  // Pair also serves usize, where the first component is the size instead of an element.
  enum { Value, Element, Same, Pair, Created } type;
  std::string text;
};
Expected V(std::string t) { return {Expected::Value, std::move(t)}; }
Expected E(std::string t) { return {Expected::Element, std::move(t)}; }
Expected Same(std::string t) { return {Expected::Same, std::move(t)}; }
Expected Pair(std::string t) { return {Expected::Pair, std::move(t)}; }
Expected New(std::string t) { return {Expected::Created, std::move(t)}; }

// Bool falls under the default and reads as 0 or 1. A zero Char keeps its NUL between the quotes,
// so its text has three characters, and the expected text in the table is built in the same way.
std::string value_text(Kind k, const Outcome &o) {
  switch (k) {
    case Kind::Real: return std::to_string(o.real);
    case Kind::File: return std::to_string(o.value) + "/" + std::to_string(o.second);
    case Kind::Char: return std::string("'") + char(o.value) + "'";
    default: return std::to_string(o.value);
  }
}

// The array argument's object is found through the box kept below.
void expect_outcome(const LibraryFunction &f, const Outcome &o, const Expected &e, const std::string &what) {
  // Relies on the call having consumed its arguments, which leaves the box on top. It is popped
  // for every kind of expectation, so the stack is level again before the next case.
  addr_t box = pop_a();
  // The outcome is compared with the array object inside the box, not with the box; 0 means that
  // the case had no array argument.
  addr_t argument_array = box == nil_node() ? 0 : word(box, 1);
  switch (e.type) {
    case Expected::Value: EXPECT_EQ(value_text(f.result_kind, o), e.text) << what; break;
    case Expected::Element: EXPECT_EQ(node_text(o.node), e.text) << what; break;
    case Expected::Same:
      // Checks identity first: update must have written into the array it was given. A copy with
      // the right elements would pass the text comparison but fail here.
      EXPECT_EQ(o.node, argument_array) << what << ": not the same array";
      EXPECT_EQ(array_text(argument_array), e.text) << what;
      break;
    case Expected::Pair:
      // Fatal, because the checks below read fields 1 and 2, which exist only if the node really
      // is a pair. It leaves this function; the caller goes on with the next case.
      ASSERT_EQ(word(o.node), hnf_word(_Tuple, 2)) << what;
      EXPECT_EQ(node_text(word(o.node, 1)), e.text) << what;
      EXPECT_EQ(word(o.node, 2), argument_array) << what << ": not the same array";
      break;
    case Expected::Created:
      EXPECT_NE(o.node, argument_array) << what;
      EXPECT_EQ(array_text(o.node), e.text) << what;
      break;
  }
}

struct Case {
  const char *function;
  std::vector<Arg> args;
  Expected result;
};

// The table is built once and returned by reference, so the address of a case minus data() gives
// its row number in the failure messages.
const std::vector<Case> &cases() {
  // Arguments stand in call order, with Dict first for the names that end in an angle-bracketed
  // part. For node arrays the expected text also fixes what was evaluated: createArray+a+d leaves
  // "_,_,_" from Later(5), whereas createArray+a+<.createArray_u> gives "5".
  static const std::vector<Case> table = {
      {"select+#+i", {IA({4, 5, 6}), I(2)}, V("6")},
      {"select+#+c", {CA("abc"), I(0)}, V("'a'")},
      {"select+#+r", {RA({1.5, -2}), I(1)}, V(std::to_string(-2.0))},
      {"select+#+<.select_u>", {Dict, NA({1, 8}), I(1)}, E("8")},
      {"select+a+d", {NA({1, -7}), I(1)}, E("7")},  // evaluated
      {"select+a+<.select_u>", {Dict, NA({3}), I(0)}, E("3")},
      {"select+!+d", {NA({1, 2, 3}), I(0)}, E("1")},
      {"select+!+<.select_u>", {Dict, NA({1, 2}), I(1)}, E("2")},
      {"uselect+#+i", {IA({4, 5, 6}), I(0)}, Pair("4")},
      {"uselect+#+i", {IA({4, 5, 600}), I(2)}, Pair("600")},
      {"uselect+#+c", {CA("xyz"), I(2)}, Pair("'z'")},
      {"uselect+#+r", {RA({0.25}), I(0)}, Pair(std::to_string(0.25))},
      {"uselect+#+<.uselect_u>", {Dict, NA({5, 6}), I(0)}, Pair("5")},
      {"uselect+a+d", {NA({1, -7}), I(1)}, Pair("_")},  // not evaluated
      {"uselect+a+<.uselect_u>", {Dict, NA({9}), I(0)}, Pair("9")},
      {"uselect+!+d", {NA({1, 2}), I(1)}, Pair("2")},
      {"uselect+!+<.uselect_u>", {Dict, NA({4}), I(0)}, Pair("4")},
      {"size+#+i", {IA({1, 2, 3})}, V("3")},
      {"size+#+c", {CA("hello")}, V("5")},
      {"size+#+c", {CA("")}, V("0")},
      {"size+#+r", {RA({1, 2})}, V("2")},
      {"size+#+b", {BA({1, 0, 1, 1, 0})}, V("5")},
      {"size+#+f", {FA({0, -1, 1, -1})}, V("2")},
      {"size+#+<.size_u>", {Dict, NA({1})}, V("1")},
      {"size+a+d", {NA({})}, V("0")},
      {"size+a+<.size_u>", {Dict, NA({1, 2})}, V("2")},
      {"size+!+d", {NA({1, 2, 3, 4})}, V("4")},
      {"size+!+<.size_u>", {Dict, NA({1, 2, 3})}, V("3")},
      {"usize+#+i", {IA({1, 2, 3})}, Pair("3")},
      {"usize+#+c", {CA("hello")}, Pair("5")},
      {"usize+#+r", {RA({})}, Pair("0")},
      {"usize+#+<.usize_u>", {Dict, NA({1})}, Pair("1")},
      {"usize+a+d", {NA({-1, -2})}, Pair("2")},
      {"usize+a+<.usize_u>", {Dict, NA({1, 2})}, Pair("2")},
      {"usize+!+d", {NA(std::vector<double>(40, 1))}, Pair("40")},
      {"usize+!+<.usize_u>", {Dict, NA({1, 2, 3})}, Pair("3")},
      {"update+#+i", {IA({1, 2, 3}), I(1), I(-9)}, Same("1,-9,3")},
      {"update+#+c", {CA("abc"), I(2), C('Z')}, Same("\"abZ\"")},
      {"update+#+r", {RA({1, 2}), I(0), R(0.5)}, Same(std::to_string(0.5) + "," + std::to_string(2.0))},
      {"update+#+b", {BA({0, 0, 0}), I(2), B(true)}, Same("0,0,1")},
      {"update+#+b", {BA({1, 1}), I(0), B(false)}, Same("0,1")},
      {"update+#+f", {FA({0, -1, 1, -1}), I(1), F(5, 12)}, Same("0/-1,5/12")},
      {"update+#+<.update_u>", {Dict, NA({1, 2}), I(0), Later(7)}, Same("7,2")},
      {"update+a+d", {NA({-1, -2}), I(1), Later(7)}, Same("_,7")},  // the element is evaluated
      {"update+a+<.update_u>", {Dict, NA({1}), I(0), Later(3)}, Same("3")},
      {"update+!+d", {NA({1, 2, 3}), I(2), I(30)}, Same("1,2,30")},
      {"update+!+<.update_u>", {Dict, NA({1, 2}), I(1), Later(8)}, Same("1,8")},
      {"createArray+#+i", {I(3), I(7)}, New("7,7,7")},
      {"createArray+#+i", {I(0), I(7)}, New("")},
      {"createArray+#+c", {I(4), C('q')}, New("\"qqqq\"")},
      {"createArray+#+r", {I(2), R(1.25)}, New(std::to_string(1.25) + "," + std::to_string(1.25))},
      {"createArray+#+b", {I(5), B(true)}, New("1,1,1,1,1")},
      {"createArray+#+f", {I(2), F(3, -1)}, New("3/-1,3/-1")},
      {"createArray+#+<.createArray_u>", {Dict, I(2), Later(4)}, New("4,4")},
      {"createArray+a+d", {I(3), Later(5)}, New("_,_,_")},  // not evaluated
      {"createArray+a+<.createArray_u>", {Dict, I(1), Later(5)}, New("5")},
      {"createArray+!+d", {I(3), Later(6)}, New("6,6,6")},
      {"createArray+!+<.createArray_u>", {Dict, I(2), I(1)}, New("1,1")},
      {"defaultArrayvalue+i", {}, V("0")},
      {"defaultArrayvalue+r", {}, V(std::to_string(0.0))},
      {"defaultArrayvalue+c", {}, V(std::string("'") + '\0' + "'")},
      {"defaultArrayvalue+b", {}, V("0")},
      {"defaultArrayvalue+f", {}, V("0/-1")},  // stderr
  };
  return table;
}

TEST(SystemArray, TableOfCasesThreeWays) {
  RunOutput r = run_checked([] {
    for (const Case &k : cases()) {
      const LibraryFunction &f = library_function("_SystemArray", k.function);
      // A wrong count of arguments would leave the stack out of step for all later cases, so a
      // mismatch ends the whole run instead of just this row.
      ASSERT_EQ(f.arity, int(k.args.size())) << k.function;
      std::string what = std::string(k.function) + " #" + std::to_string(&k - cases().data());
      // The arguments are built anew for each way of calling, since a call consumes them, update
      // changes its array in place and closures may have been evaluated.
      push_arguments(k.args);
      expect_outcome(f, outcome_of_node(f.result_kind, via_node_entry(f, e__TestSupport__nsame)), k.result,
                     what + " (node entry)");
      // A function without arguments has no partial application to complete.
      if (f.arity > 0) {
        push_arguments(k.args);
        expect_outcome(f, outcome_of_node(f.result_kind, via_apply(f)), k.result, what + " (apply)");
      }
      push_arguments(k.args);
      via_strict_entry(f);
      // The strict entry leaves its result in registers instead of a node. They are read while the
      // arguments of expect_outcome are computed, before its body pops the box.
      expect_outcome(f, outcome_of_registers(f.result_kind), k.result, what + " (strict entry)");
    }
  });
  EXPECT_EQ(r.out, "");
}

// createArray on a boxed kind: every element is the one node given.
TEST(SystemArray, BoxedCreateArraySharesTheElement) {
  RunOutput r = run_checked([] {
    for (const char *name : {"createArray+a+d", "createArray+!+d"}) {
      // The stack becomes element, 3, element. The call takes the upper two, and the copy
      // underneath is popped afterwards to give the address to compare with.
      push_a(make_int(1000));  // the element, kept
      push_a(make_int(3));
      push_a(a_slot(1));
      addr_t result = via_apply(library_function("_SystemArray", name));
      addr_t element = pop_a();
      // The result is used directly here, so its ARRAY box has to be opened first.
      addr_t x = word(result, 1);
      ASSERT_EQ(array_count(x), 3u);
      // Compares addresses, not values: three separate nodes holding 1000 would fail.
      for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(word(array_elements(x) + 4 * i), element) << name << " " << i;
    }
  });
  EXPECT_EQ(r.out, "");
}

// The strict entry of update on a Bool array stores 0 or 1, whatever the
// register holds.
TEST(SystemArray, BoolUpdateStoresZeroOrOne) {
  RunOutput r = run_checked([] {
    // At the strict entry A0 holds the array, B1 the index and B0 the new element.
    A0 = make_bool_array(false, 3);
    B1 = 1;
    // The low byte of 0x100 is zero, so storing it unconverted would leave "0,0,0".
    B0 = 0x100;  // true, in a bit outside the byte
    e____SystemArray__supdate_A_H_Ab();
    EXPECT_EQ(array_text(A0), "0,1,0");
    B1 = 2;
    // Stored as a plain byte, -1 would read back as 255. This call works on the array that the
    // first one left in A0, hence the 1 still at index 1.
    B0 = -1;
    e____SystemArray__supdate_A_H_Ab();
    EXPECT_EQ(array_text(A0), "0,1,1");
  });
  EXPECT_EQ(r.out, "");
}

// --- Cases that stop the program ------------------------------------------------

struct StopCase {
  std::string function;
  std::vector<Arg> args;
  std::string output;
};

// Builds the table from combinations of kind, member and index; the two functions without
// arguments are listed by hand.
std::vector<StopCase> stop_cases() {
  std::vector<StopCase> table = {
      {"defaultArrayvalue+d", {}, "defaultArrayvalue: undefined array element"},
      {"_abortArray", {}, "Illegal unboxed array"},
  };
  // Every select, uselect and update at -1, at the size, at the smallest
  // Int and on an empty array.
  struct Kinded {
    // The X in a suffix is replaced by the member name further down.
    const char *suffix;
    std::vector<Arg> before;  // the dictionary, if any
    // Each full array must have exactly three elements, because index 3 is used below as the first
    // one past the end. The File array therefore lists six values.
    Arg array, empty, element;
  };
  const std::vector<Kinded> kinds = {
      {"#+i", {}, IA({1, 2, 3}), IA({}), I(0)},
      {"#+c", {}, CA("abc"), CA(""), C('x')},
      {"#+r", {}, RA({1, 2, 3}), RA({}), R(0)},
      {"#+b", {}, BA({1, 0, 1}), BA({}), B(true)},
      {"#+f", {}, FA({0, -1, 0, -1, 0, -1}), FA({}), F(1, -1)},
      {"#+<.X_u>", {Dict}, NA({1, 2, 3}), NA({}), I(0)},
      {"a+d", {}, NA({1, 2, 3}), NA({}), I(0)},
      {"a+<.X_u>", {Dict}, NA({1, 2, 3}), NA({}), I(0)},
      {"!+d", {}, NA({1, 2, 3}), NA({}), I(0)},
      {"!+<.X_u>", {Dict}, NA({1, 2, 3}), NA({}), I(0)},
  };
  for (const Kinded &k : kinds) {
    for (std::string member : {"select", "uselect", "update"}) {
      bool has_element = member == "update";
      // For unboxed Bool and File arrays just update is tried, as in the table of cases above.
      bool unboxed_without = (std::string(k.suffix) == "#+b" || std::string(k.suffix) == "#+f") && !has_element;
      if (unboxed_without) continue;
      std::string suffix = k.suffix;
      size_t x = suffix.find("X_u");
      // Replaces the single character X: for select, "#+<.X_u>" becomes "#+<.select_u>", and the
      // full name is "select+#+<.select_u>".
      if (x != std::string::npos) suffix.replace(x, 1, member);
      std::string name = member + "+" + suffix;
      struct At {
        Arg array;
        int32_t index;
      };
      // The bounds are tried just below, just above and at the extreme negative end; on the empty
      // array even index 0 must be refused.
      for (const At &at : {At{k.array, -1}, At{k.array, 3}, At{k.array, INT32_MIN}, At{k.empty, 0}}) {
        std::vector<Arg> args = k.before;
        args.push_back(at.array);
        args.push_back(I(at.index));
        if (has_element) args.push_back(k.element);
        char message[100];
        // The message names the bare member, without the suffix. The longest one, for uselect at
        // INT32_MIN, takes 59 characters and fits the buffer.
        std::snprintf(message, sizeof message, "Run Time Error: index %d out of range in %s\r\n", at.index,
                      member.c_str());
        table.push_back({name, args, message});
      }
    }
  }
  return table;
}

// The ways of calling are plain function pointers, whose lambdas cannot capture, so the current
// case reaches them through this variable. It must be set before a way runs.
const StopCase *current_stop;
const LibraryFunction &stop_function() { return library_function("_SystemArray", current_stop->function.c_str()); }

TEST(SystemArray, CasesThatStopTheProgram) {
  using Way = void (*)();
  const Way ways[] = {
      [] { via_node_entry(stop_function(), e__TestSupport__nsame); },
      [] {
        // With no arguments there is nothing to apply, so the node entry is used again, this time
        // without the delaying function.
        if (stop_function().arity == 0) via_node_entry(stop_function());
        else via_apply(stop_function());
      },
      [] { via_strict_entry(stop_function()); },
  };
  std::vector<StopCase> table = stop_cases();
  // Ten kinds times three members make 30, less select and uselect for the unboxed Bool and File
  // arrays, which leaves 26. Each has four bad indices, so the table holds 2 + 104 = 106 rows.
  EXPECT_EQ(table.size(), 2u + 4 * 26);  // 26 instances of the three members
  for (const StopCase &k : table) {
    current_stop = &k;
    for (Way way : ways) {
      // Each attempt gets a machine run of its own, because a stop ends the run it happens in.
      RunOutput r = run_machine([way] {
        push_arguments(current_stop->args);
        way();
        // Reached only if the call comes back. The extra text then makes the comparison of the
        // output fail, so a missing stop is noticed.
        w_print_string("returned");
      });
      // A stop still ends with status 0, and its message is expected in the ordinary output, with
      // nothing in the error output.
      EXPECT_EQ(r.status, 0) << k.function;
      EXPECT_EQ(r.out, k.output) << k.function;
      EXPECT_EQ(r.err, "") << k.function;
    }
  }
}

}  // namespace
