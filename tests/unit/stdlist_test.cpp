// StdList: one table of cases, each run two ways — a closure of the
// function's node entry evaluated by the machine, and the partial
// application of its descriptor completed argument by argument through
// the run-time apply — and compared by what the run writes: the forced
// result, or the message the function stops with.  Further tests look at
// results without evaluating them (closures show as ~), at the shared
// closures behind span, splitAt and unzip, at repeat's one-cell cycle and
// at the export kinds.  The functions are found by their exported symbols.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <set>
#include <string>
#include <vector>

#include "support/list_values.h"
#include "support/test_support.h"
#include "tirel/console.h"
#include "tirel/module.hpp"
#include "tirel/stdlib/StdChar.h"
#include "tirel/stdlib/StdInt.h"
#include "tirel/stdlib/StdList.h"

using namespace tirel;
using namespace tirel::test;

TIREL_MODULE(StdlistTest, "StdlistTest");

namespace {

// The module whose functions the tests call.
const std::string kListModule = "StdList";

// Keyed elements (key, tag): compared by key alone, so that equal keys
// with different tags show the tie-breaks.
int32_t key_of(addr_t pair) { return int_value(word(pair, 1)); }
bool less_key(Node a, Node b) { return key_of(a.node) < key_of(b.node); }
bool equal_key(Node a, Node b) { return key_of(a.node) == key_of(b.node); }

// isEven that counts its calls.
int even_calls = 0;
bool counted_even(int32_t x) {
  ++even_calls;
  return x % 2 == 0;
}

}  // namespace

TIREL_FUNCTION(StdlistTest, lessKey, "lessKey", less_key)
TIREL_FUNCTION(StdlistTest, equalKey, "equalKey", equal_key)
TIREL_FUNCTION(StdlistTest, countedEven, "countedEven", counted_even)

namespace {

// --- Arguments -----------------------------------------------------------------

V K(int32_t key, int32_t tag) { return T({I(key), I(tag)}); }
V Fn(uint32_t &descriptor) {
  return N([&descriptor] { return static_node(descriptor); });
}
const V less_int = Fn(e__StdInt__d_L_Ai);
const V equal_int = Fn(e__StdInt__d_E_E_Ai);
const V plus_int = Fn(e__StdInt__d_A_Ai);
const V is_even = Fn(e__StdInt__disEven);
const V less_keyed = Fn(e__StdlistTest__dlessKey);
const V equal_keyed = Fn(e__StdlistTest__dequalKey);
// (+ 1): ++i holding its first argument.
const V increment = N([] { return make_constructor(e__StdInt__d_A_Ai, {make_int(1)}); });
const V str = N([] { return make_string("AB"); });

addr_t record_r2() {
  static addr_t r = define_record("_R2", "aa");
  return r;
}
addr_t record_r5() {
  static addr_t r = define_record("_R5", "aaaaa");
  return r;
}

// A dictionary record of function descriptors and Int constants.
V Dict(std::vector<uint32_t *> functions, std::vector<int32_t> constants) {
  return N([functions, constants] {
    int n = int(functions.size() + constants.size());
    for (uint32_t *d : functions) push_a(static_node(*d));
    for (int32_t c : constants) push_a(make_int(c));
    addr_t node;
    if (n == 2) {
      node = allocate(3);
      word(node, 0) = record_r2() + 2;
      word(node, 1) = a_slot(1);
      word(node, 2) = a_slot(0);
    } else {
      addr_t block = allocate(uint32_t(n - 1) + 3);
      for (int i = 1; i < n; ++i) word(block, uint32_t(i - 1)) = a_slot(n - 1 - i);
      node = block + 4 * uint32_t(n - 1);
      word(node, 0) = record_r5() + 2;
      word(node, 1) = a_slot(n - 1);
      word(node, 2) = block;
    }
    asp -= 4 * uint32_t(n);
    return node;
  });
}
const V sum_dict = Dict({&e__StdInt__d_A_Ai}, {0});
const V prod_dict = Dict({&e__StdInt__d_M_Ai}, {1});
const V avg_dict = Dict({&e__StdInt__d_A_Ai, &e__StdInt__d_S_Ai, &e__StdInt__d_D_Ai}, {1, 0});

// The infinite list [0, 1, 2, …] as iterate (+ 1) 0.
const V naturals = N([] {
  push_a(build_value(increment));
  addr_t list = make_closure(e__StdList__niterate, {ASlot{0}, make_int(0)});
  asp -= 4;
  return list;
});

// --- Calls -----------------------------------------------------------------------

// The exported symbol of an entry kind of a function of the module, or
// null.
uint32_t *exported_symbol(const std::string &kind, const std::string &name) {
  static void *self = dlopen(nullptr, RTLD_NOW);
  return static_cast<uint32_t *>(dlsym(self, export_name(kListModule, kind, name).c_str()));
}

// A function of the module: its descriptor and node entry, by their
// exported symbols, and the arity its descriptor records.
struct ListFunction {
  int arity;
  addr_t descriptor;
  addr_t node_entry;
};

// Whether the cases of a function can run: a missing function fails the
// test here, before the machine runs.
bool exported_function(const std::string &name) {
  if (exported_symbol("d", name) && exported_symbol("n", name)) return true;
  ADD_FAILURE() << name << " is not exported";
  return false;
}

ListFunction list_function(const std::string &name) {
  uint32_t *descriptor = exported_symbol("d", name), *node_entry = exported_symbol("n", name);
  if (!descriptor || !node_entry) {
    ADD_FAILURE() << name << " not found";
    std::abort();
  }
  return {descriptor_arity(*descriptor), *descriptor, *node_entry};
}

// Pushes the arguments, the first deepest.
void push_arguments(const std::vector<V> &args) {
  for (const V &v : args) push_a(build_value(v));
}

// A closure of the node entry over the arguments, evaluated in place.
addr_t through_node_entry(const std::string &name, const std::vector<V> &args) {
  const ListFunction f = list_function(name);
  EXPECT_EQ(f.arity, int(args.size())) << name;
  push_arguments(args);
  uint32_t n = uint32_t(args.size());
  addr_t closure = allocate(std::max(3u, n + 1));
  word(closure, 0) = f.node_entry;
  for (uint32_t i = 0; i < n; ++i) word(closure, i + 1) = a_slot(int(n - 1 - i));
  asp -= 4 * n;
  push_a(closure);
  addr_t value = eval(closure);
  EXPECT_EQ(value, a_slot(0)) << name << ": not filled in place";
  return pop_a();
}

// The descriptor's partial application applied to one argument at a time.
addr_t through_apply(const std::string &name, const std::vector<V> &args) {
  const ListFunction f = list_function(name);
  push_arguments(args);
  int n = int(args.size());
  push_a(static_node(f.descriptor));
  for (int i = 0; i < n; ++i) {
    addr_t applied = apply(a_slot(0), a_slot(n - i));
    a_slot(0) = applied;
  }
  addr_t value = pop_a();
  asp -= 4 * uint32_t(n);
  return value;
}

enum class Show { Forced, Shape };

struct Case {
  std::string function;
  std::vector<V> args;
  std::string expected;  // what the run writes: the result, or a message
  Show how = Show::Forced;
  int limit = 1000;      // list elements shown
};

const std::string kUndef = "Run-time error! Program evaluated undefined value!";

std::vector<Case> cases() {
  return {
      // == and < on lists, the heads compared by the dictionary
      {"==+l+<.==>", {equal_int, Ls({1, 2}), Ls({1, 2})}, "True"},
      {"==+l+<.==>", {equal_int, Ls({1, 2}), Ls({1, 3})}, "False"},
      {"==+l+<.==>", {equal_int, Ls({}), Ls({})}, "True"},
      {"==+l+<.==>", {equal_int, Ls({}), Ls({1})}, "False"},
      {"==+l+<.==>", {equal_int, Ls({1}), Ls({})}, "False"},
      {"==+l+<.==>", {equal_int, LU({I(1)}), LU({I(2)})}, "False"},
      {"==+l+<.==>", {equal_int, L({I(1), U}), L({I(2), U})}, "False"},
      {"<+l+<.<>", {less_int, Ls({}), Ls({})}, "False"},
      {"<+l+<.<>", {less_int, Ls({}), Ls({1})}, "True"},
      {"<+l+<.<>", {less_int, Ls({1}), Ls({})}, "False"},
      {"<+l+<.<>", {less_int, Ls({1, 2}), Ls({1, 3})}, "True"},
      {"<+l+<.<>", {less_int, Ls({1, 3}), Ls({1, 2})}, "False"},
      {"<+l+<.<>", {less_int, Ls({1, 2}), Ls({1, 2})}, "False"},
      {"<+l+<.<>", {less_int, LU({I(1)}), LU({I(2)})}, "True"},
      {"<+l+<.<>", {less_int, LU({I(2)}), LU({I(1)})}, "False"},
      // conversions
      {"toString+l+<.toChar>", {Fn(e__StdInt__dtoChar_Ai), Ls({72, 105})}, "\"Hi\""},
      {"toString+l+<.toChar>", {Fn(e__StdInt__dtoChar_Ai), Ls({})}, "\"\""},
      {"fromString+l+<.fromChar>", {Fn(e__StdChar__dfromChar_Ai), str}, "[65,66]"},
      {"fromString+l+<.fromChar>", {U, str}, "~:~:[]", Show::Shape},
      // extrema: of equal extremes the last
      {"maxList+<.<>", {less_keyed, L({K(1, 0), K(3, 1), K(3, 2)})}, "(3,2)"},
      {"maxList+<.<>", {less_int, Ls({5})}, "5"},
      {"maxList+<.<>", {less_int, Ls({})}, "max of empty list"},
      {"minList+<.<>", {less_keyed, L({K(2, 0), K(1, 1), K(1, 2)})}, "(1,2)"},
      {"minList+<.<>", {less_int, Ls({})}, "min of empty list"},
      // sort and merge: equal elements
      {"sort+<.<>", {less_keyed, L({K(2, 1), K(1, 0), K(2, 2)})}, "[(1,0),(2,2),(2,1)]"},
      {"sort+<.<>", {less_int, Ls({3, 1, 2, 5, 4})}, "[1,2,3,4,5]"},
      {"sort+<.<>", {less_int, Ls({})}, "[]"},
      {"merge+<.<>", {less_keyed, L({K(1, 0), K(2, 1)}), L({K(2, 2), K(3, 0)})}, "[(1,0),(2,2),(2,1),(3,0)]"},
      {"merge+<.<>", {less_int, Ls({}), Ls({1})}, "[1]"},
      {"merge+<.<>", {less_int, Ls({1}), Ls({})}, "[1]"},
      // membership, duplicates
      {"isMember+<.==>", {equal_int, I(2), L({I(1), I(2), U})}, "True"},
      {"isMember+<.==>", {equal_int, I(5), Ls({1, 2})}, "False"},
      {"removeDup+<.==>", {equal_int, Ls({1, 2, 1})}, "[2,1]"},
      {"removeDup+<.==>", {equal_int, Ls({})}, "[]"},
      {"removeMembers+<.==>", {equal_int, Ls({1, 2, 1, 3}), Ls({1, 3})}, "[2,1]"},
      {"removeMembers+<.==>", {equal_int, Ls({1, 2}), Ls({})}, "[1,2]"},
      {"removeMembers+<.==>", {equal_int, Ls({1}), Ls({5})}, "[1]"},
      {"limit+<.==>", {equal_int, Ls({1, 2, 2, 3})}, "2"},
      {"limit+<.==>", {equal_int, Ls({1})}, "incorrect use of limit"},
      {"limit+<.==>", {equal_int, Ls({})}, "incorrect use of limit"},
      {"limit+<.==>", {equal_int, Ls({1, 2})}, "incorrect use of limit"},
      // folds over dictionary records
      {"sum+<.+:.zero>", {sum_dict, Ls({1, 2, 3})}, "6"},
      {"sum+<.+:.zero>", {sum_dict, Ls({})}, "0"},
      {"prod+<.*:.one>", {prod_dict, Ls({2, 3, 4})}, "24"},
      {"prod+<.*:.one>", {prod_dict, Ls({})}, "1"},
      {"avg+<.+:.-:./:.one:.zero>", {avg_dict, Ls({1, 2, 3, 6})}, "3"},
      {"avg+<.+:.-:./:.one:.zero>", {avg_dict, Ls({})}, "avg called with empty list"},
      // length, %, !
      {"length+l", {Ls({1, 2, 3})}, "3"},
      {"length+l", {Ls({})}, "0"},
      {"length+l", {L({U, U})}, "2"},
      {"%+l", {Ls({0, 1, 2, 3, 4}), T({I(1), I(3)})}, "[1,2,3]"},
      {"%+l", {Ls({0, 1, 2, 3, 4}), T({I(3), I(1)})}, "[3,4]"},
      {"%+l", {Ls({0, 1, 2, 3, 4}), T({I(1), I(1)})}, "[1]"},
      {"%+l", {U, T({I(2), I(1)})}, "[]"},
      {"!", {Ls({10, 20, 30}), I(1)}, "20"},
      {"!", {Ls({10}), I(0)}, "10"},
      {"!", {Ls({}), U}, "Subscript error in !,index too large"},
      {"!", {Ls({1, 2}), I(5)}, "Subscript error in !,index too large"},
      {"!", {Ls({1, 2}), I(-1)}, "Subscript error in !,index too large"},
      // ++, flatten
      {"++", {Ls({1, 2}), Ls({3})}, "[1,2,3]"},
      {"++", {Ls({}), Ls({3})}, "[3]"},
      {"++", {Ls({1}), U}, "1:~", Show::Shape},
      {"flatten", {L({Ls({1}), Ls({}), Ls({2, 3})})}, "[1,2,3]"},
      {"flatten", {L({Ls({}), Ls({})})}, "[]"},
      {"flatten", {Ls({})}, "[]"},
      {"isEmpty", {Ls({})}, "True"},
      {"isEmpty", {L({U})}, "False"},
      // drop and take: only 0 stops take, n <= 0 stops drop
      {"drop", {I(2), Ls({1, 2, 3})}, "[3]"},
      {"drop", {I(-1), Ls({1, 2})}, "[1,2]"},
      {"drop", {I(5), Ls({1, 2})}, "[]"},
      {"drop", {U, Ls({})}, "[]"},
      {"take", {I(2), Ls({1, 2, 3})}, "[1,2]"},
      {"take", {I(-1), Ls({1, 2})}, "[1,2]"},
      {"take", {I(0), U}, "[]"},
      {"take", {I(5), Ls({1})}, "[1]"},
      {"dropWhile", {is_even, Ls({2, 4, 5, 6})}, "[5,6]"},
      {"takeWhile", {is_even, Ls({2, 4, 5, 6})}, "[2,4]"},
      {"takeWhile", {is_even, Ls({})}, "[]"},
      {"filter", {is_even, Ls({1, 2, 3, 4})}, "[2,4]"},
      {"filter", {is_even, Ls({})}, "[]"},
      // hd, tl, last
      {"hd", {Ls({1, 2})}, "1"},
      {"hd", {Ls({})}, "hd of []"},
      {"tl", {Ls({1, 2})}, "[2]"},
      {"tl", {Ls({})}, "tl of []"},
      {"last", {Ls({1, 2, 3})}, "3"},
      {"last", {Ls({})}, "last of []"},
      {"indexList", {L({U, U, U})}, "[0,1,2]"},
      {"indexList", {Ls({})}, "[]"},
      {"insert", {less_int, I(3), Ls({1, 2, 4, 5})}, "[1,2,3,4,5]"},
      {"insert", {less_int, I(3), Ls({})}, "[3]"},
      {"insert", {less_int, I(0), Ls({1})}, "[0,1]"},
      {"iterate", {increment, I(5)}, "[5,6,7,...]", Show::Forced, 3},
      {"map", {increment, Ls({1, 2})}, "[2,3]"},
      {"map", {increment, Ls({})}, "[]"},
      {"remove", {I(1), Ls({1, 2, 3})}, "[1,3]"},
      {"remove", {I(0), Ls({1, 2})}, "[2]"},
      {"remove", {I(-1), Ls({1, 2})}, "[1,2]"},
      {"remove", {I(5), Ls({1, 2})}, "[1,2]"},
      {"remove", {I(0), Ls({})}, "[]"},
      {"repeat", {I(7)}, "[7,7,7,...]", Show::Forced, 3},
      {"repeatn", {I(3), I(7)}, "[7,7,7]"},
      {"repeatn", {I(0), U}, "[]"},
      {"reverse", {Ls({1, 2, 3})}, "[3,2,1]"},
      {"reverse", {Ls({})}, "[]"},
      {"reverse", {L({U, I(1)})}, "1:~:[]", Show::Shape},
      {"scan", {plus_int, I(0), Ls({1, 2, 3})}, "[0,1,3,6]"},
      {"scan", {plus_int, I(0), Ls({})}, "[0]"},
      // pairs of lists
      {"span", {is_even, Ls({2, 4, 5, 6})}, "([2,4],[5,6])"},
      {"span", {is_even, Ls({})}, "([],[])"},
      {"span", {is_even, Ls({1, 2})}, "([],[1,2])"},
      {"splitAt", {I(2), Ls({1, 2, 3})}, "([1,2],[3])"},
      {"splitAt", {I(0), U}, "([],~)", Show::Shape},
      {"splitAt", {I(5), Ls({1})}, "([1],[])"},
      {"splitAt", {I(-1), Ls({1, 2})}, "([1,2],[])"},
      {"unzip", {L({T({I(1), I(2)}), T({I(3), I(4)})})}, "([1,3],[2,4])"},
      {"unzip", {Ls({})}, "([],[])"},
      {"zip2", {Ls({1, 2}), Ls({3, 4, 5})}, "[(1,3),(2,4)]"},
      {"zip2", {Ls({}), U}, "[]"},
      {"zip", {T({Ls({1}), Ls({2})})}, "[(1,2)]"},
      // diagonals
      {"diag2", {Ls({1, 2, 3}), Ls({10, 20})}, "[(1,10),(2,10),(1,20),(3,10),(2,20),(3,20)]"},
      {"diag2", {Ls({1}), Ls({10, 20, 30})}, "[(1,10),(1,20),(1,30)]"},
      {"diag2", {Ls({1, 2}), Ls({3, 4})}, "[(1,3),(2,3),(1,4),(2,4)]"},
      {"diag2", {Ls({}), Ls({1})}, "[]"},
      {"diag2", {Ls({1}), Ls({})}, "[]"},
      {"diag2", {naturals, naturals}, "[(0,0),(1,0),(0,1),(2,0),(1,1),(0,2),...]", Show::Forced, 6},
      {"diag3", {Ls({1, 2}), Ls({3}), Ls({4, 5})}, "[(1,3,4),(2,3,4),(1,3,5),(2,3,5)]"},
      {"diag3", {Ls({1}), Ls({}), Ls({4})}, "[]"},
      // Booleans: the first decisive element ends the walk
      {"and", {L({B(true), B(false), U})}, "False"},
      {"and", {Ls({})}, "True"},
      {"or", {L({B(false), B(true), U})}, "True"},
      {"or", {Ls({})}, "False"},
      {"any", {is_even, L({I(1), I(2), U})}, "True"},
      {"any", {is_even, Ls({})}, "False"},
      {"all", {is_even, L({I(2), I(3), U})}, "False"},
      {"all", {is_even, Ls({})}, "True"},
  };
}

std::string describe(const Case &c) { return c.function + " (" + std::to_string(c.args.size()) + " arguments) -> " + c.expected; }

void run_case(const Case &c, bool by_apply) {
  if (!exported_function(c.function)) return;
  static const Case *current;
  static bool apply_way;
  current = &c;
  apply_way = by_apply;
  RunOutput r = run_machine([] {
    const Case &k = *current;
    addr_t result = apply_way ? through_apply(k.function, k.args) : through_node_entry(k.function, k.args);
    std::string text = show(result, k.how == Show::Forced, k.limit);
    w_print_string(text.c_str());
  });
  EXPECT_EQ(r.out, c.expected) << describe(c) << (by_apply ? " through apply" : " through the node entry");
  EXPECT_EQ(r.err, "") << describe(c);
}

TEST(StdList, TableThroughNodeEntries) {
  for (const Case &c : cases()) run_case(c, false);
}

TEST(StdList, TableThroughPartialApplications) {
  for (const Case &c : cases()) run_case(c, true);
}

// Every function of the table is there.
TEST(StdList, TableFunctionsAreExported) {
  std::set<std::string> functions;
  for (const Case &c : cases()) functions.insert(c.function);
  for (const std::string &name : functions) EXPECT_NE(exported_symbol("d", name), nullptr) << name;
}

// --- Laziness: results inspected without evaluating them ------------------------------

TEST(StdList, LazyPartsStayClosures) {
  struct Shape {
    std::string function;
    std::vector<V> args;
    std::string expected;
  };
  const std::vector<Shape> shapes = {
      // the element is an application of f, the tail a map closure
      {"map", {increment, L({U, U})}, "~:~"},
      {"filter", {is_even, LU({I(2)})}, "2:~"},
      {"take", {I(2), LU({U})}, "~:~"},
      {"++", {L({U}), U}, "~:~"},
      {"iterate", {U, U}, "~:~"},
      {"scan", {U, U, L({U})}, "~:~"},
      {"zip2", {LU({U}), LU({U})}, "(~,~):~"},
      {"indexList", {LU({U})}, "0:~"},
      {"insert", {less_int, I(3), LU({I(1)})}, "1:~"},
      {"sort+<.<>", {less_int, Ls({2, 1})}, "1:~"},
      {"merge+<.<>", {less_int, LU({I(1)}), LU({I(2)})}, "1:~"},
      {"removeDup+<.==>", {equal_int, Ls({1, 2})}, "1:~"},
      {"remove", {I(1), LU({U})}, "~:~"},
      {"takeWhile", {is_even, LU({I(2)})}, "2:~"},
      {"span", {is_even, LU({I(2)})}, "(2:~,~)"},
      {"splitAt", {I(1), LU({U})}, "(~:~,~)"},
      {"unzip", {LU({T({U, U})})}, "(~:~,~:~)"},
      {"diag2", {LU({U}), LU({U})}, "(~,~):~"},
      {"repeatn", {I(2), U}, "~:~"},
      {"%+l", {LU({U, U}), T({I(1), I(1)})}, "~:~"},
      {"flatten", {LU({LU({U})})}, "~:~"},
      {"tl", {L({U, U})}, "~:[]"},
      {"drop", {I(1), L({U, U})}, "~:[]"},
      {"dropWhile", {is_even, L({I(1), U})}, "1:~:[]"},
      {"reverse", {L({U, U})}, "~:~:[]"},
  };
  for (const Shape &s : shapes) {
    if (!exported_function(s.function)) continue;
    static const Shape *current;
    current = &s;
    RunOutput r = run_machine([] {
      addr_t result = through_node_entry(current->function, current->args);
      w_print_string(show(result, false, 2).c_str());
    });
    EXPECT_EQ(r.out, s.expected) << s.function;
    EXPECT_EQ(r.err, "") << s.function;
  }
}

// fromString builds every cell at once; each element applies fromChar to a
// closure that selects its character.
TEST(StdList, FromStringBuildsAllCellsWithLazyElements) {
  ASSERT_TRUE(exported_function("fromString+l+<.fromChar>"));
  RunOutput r = run_machine([] {
    addr_t result = through_node_entry("fromString+l+<.fromChar>", {Fn(e__StdChar__dfromChar_Ai), str});
    push_a(result);
    std::string shape = show(a_slot(0), false, 10);
    addr_t element = word(a_slot(0), 1);
    bool applied = word(element) == e__system__nAP && !in_hnf(word(element, 2));
    w_print_string((shape + (applied ? " AP" : " other") + " " + show(pop_a(), true)).c_str());
  });
  EXPECT_EQ(r.out, "~:~:[] AP [65,66]");
}

// The two components of span, splitAt and unzip select from one shared
// closure: the rest of the work is done once, whichever is demanded first.
TEST(StdList, PairsShareOneClosure) {
  struct Split {
    std::string function;
    std::vector<V> args;
    std::string forced;
  };
  const std::vector<Split> splits = {
      {"span", {Fn(e__StdlistTest__dcountedEven), Ls({2, 4, 5, 6})}, "([2,4],[5,6])"},
      {"splitAt", {I(1), Ls({1, 2, 3})}, "([1],[2,3])"},
      {"unzip", {L({T({I(1), I(2)}), T({I(3), I(4)})})}, "([1,3],[2,4])"},
  };
  for (const Split &s : splits) {
    if (!exported_function(s.function)) continue;
    static const Split *current;
    static bool shared, evaluated_once;
    current = &s;
    even_calls = 0;
    RunOutput r = run_machine([] {
      push_a(through_node_entry(current->function, current->args));
      // The first component's tail (or the unzip's) and the second component
      // are _S.1 and _S.2 of one node.
      addr_t first = word(a_slot(0), 1), second = word(a_slot(0), 2);
      addr_t first_rest = word(first, 2);
      addr_t second_sel = current->function == "unzip" ? word(second, 2) : second;
      shared = word(first_rest) == n__S_P1 && word(second_sel) == n__S_P2 &&
               word(first_rest, 1) == word(second_sel, 1);
      push_a(word(first_rest, 1));
      // Demand the second component first, then the first.
      eval(second_sel);
      evaluated_once = in_hnf(a_slot(0));
      asp -= 4;
      w_print_string(show(pop_a(), true).c_str());
    });
    EXPECT_EQ(r.out, s.forced) << s.function;
    EXPECT_TRUE(shared) << s.function;
    EXPECT_TRUE(evaluated_once) << s.function;
    // span's predicate ran once per element it looked at: 2, 4 and 5.
    if (s.function == "span") EXPECT_EQ(even_calls, 3);
  }
}

// repeat x is one cons cell whose tail is the cell itself, through the node
// entry (the closure becomes the cell) and through the lazy entry.
TEST(StdList, RepeatIsAOneCellCycle) {
  static bool node_cycle, lazy_cycle;
  RunOutput r = run_machine([] {
    addr_t cell = through_node_entry("repeat", {I(7)});
    node_cycle = word(cell, 2) == cell;
    cell = through_apply("repeat", {I(7)});
    lazy_cycle = word(cell, 2) == cell;
    push_a(build_value(I(7)));
    A0 = a_slot(0);
    e__StdList__srepeat();
    asp -= 4;
    w_print_string(word(A0, 2) == A0 ? "strict cycle " : "strict copy ");
    // take 5 (repeat 7)
    addr_t five = through_node_entry("take", {I(5), N([] { return through_node_entry("repeat", {I(7)}); })});
    w_print_string(show(five, true).c_str());
  });
  EXPECT_TRUE(node_cycle);
  EXPECT_TRUE(lazy_cycle);
  EXPECT_EQ(r.out, "strict cycle [7,7,7,7,7]");
}

// The strict entries take their arguments by the register rule.
TEST(StdList, StrictEntries) {
  RunOutput r = run_checked([] {
    push_a(build_value(Ls({1, 2, 3})));
    A0 = a_slot(0);
    e__StdList__slength_Al();
    w_print_int(B0);
    B0 = 2;
    A0 = a_slot(0);
    e__StdList__stake();
    w_print_string((" " + show(A0, true)).c_str());
    push_a(build_value(Ls({1, 2, 4})));
    A1 = static_node(e__StdInt__d_L_Ai);
    A0 = a_slot(1);
    e__StdList__s_L_Al_A_L_P_L_G();  // [1,2,3] < [1,2,4], the third argument on the A stack
    w_print_string(B0 ? " less" : " not less");
    asp -= 4;
  });
  EXPECT_EQ(r.out, "3 [1,2] less");
}

// Every function exports n, s and d; the listed ones ea as well.
TEST(StdList, ExportKinds) {
  const std::vector<std::string> with_eval_args = {
      "fromString+l+<.fromChar>", "sort+<.<>", "merge+<.<>", "removeDup+<.==>", "removeMembers+<.==>", "%+l",
      "++", "flatten", "drop", "dropWhile", "filter", "indexList", "insert", "iterate", "map", "remove",
      "repeatn", "repeat", "reverse", "scan", "take", "takeWhile", "tl", "zip2", "zip", "diag3", "diag2"};
  const std::vector<std::string> without = {
      "==+l+<.==>", "<+l+<.<>", "toString+l+<.toChar>", "maxList+<.<>", "minList+<.<>", "isMember+<.==>",
      "limit+<.==>", "sum+<.+:.zero>", "prod+<.*:.one>", "avg+<.+:.-:./:.one:.zero>", "length+l", "!",
      "isEmpty", "hd", "last", "span", "splitAt", "unzip", "and", "or", "any", "all"};
  auto exported = [](const std::string &kind, const std::string &name) {
    return exported_symbol(kind, name) != nullptr;
  };
  for (const auto *list : {&with_eval_args, &without})
    for (const std::string &name : *list) {
      for (const char *kind : {"n", "s", "d"}) EXPECT_TRUE(exported(kind, name)) << kind << " " << name;
      EXPECT_EQ(exported("ea", name), list == &with_eval_args) << "ea " << name;
    }
  EXPECT_EQ(with_eval_args.size() + without.size(), 49u);
  // The module's own helpers are not among its exports.
  for (const char *helper : {"_dropCount", "_takeFrom", "_reverseOnto"})
    for (const char *kind : {"n", "s", "d", "ea"}) EXPECT_FALSE(exported(kind, helper)) << kind << " " << helper;
}

}  // namespace
