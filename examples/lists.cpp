// Lists through StdList, compiled by hand as the compiler emits it:
//
//   module lists
//   import StdList, StdInt, StdChar
//
//   lessKey :: !(Int, Char) !(Int, Char) -> Bool   // the first components
//   lessKey (a, _) (b, _) = a < b
//
//   Start = <the example named by the first argument>
//
// The examples (each printed by _driver):
//
//   diag2      (diag2 [1, 2, 3] [10, 20], diag2 [1] [10, 20, 30])
//   sort       sort [(2, 'a'), (1, 'b'), (2, 'c')]                 with lessKey
//   merge      merge [(1, 'a'), (2, 'b')] [(2, 'c'), (3, 'd')]     with lessKey
//   removeDup  removeDup [1, 2, 1]
//   removeMembers  removeMembers [1, 2, 1, 3] [1, 3]
//   limit      limit [1, 2, 2, 3]
//   limit1     limit [1]: stops with "incorrect use of limit"
//   slice      ([0 .. 9] % (3, 5), [0 .. 9] % (3, 1), [0 .. 9] % (1, 1))
//   repeat     take 5 (repeat 7)
//   hd         hd []: stops with "hd of []"
//
// Every function call is a closure of the function's node entry (the
// dictionaries are the members themselves: <+i, ==+i, lessKey); the
// printer evaluates it.
#include <cstring>

#include "tirel/module.hpp"
#include "tirel/stdlib/StdInt.h"
#include "tirel/stdlib/StdList.h"

using namespace tirel;

TIREL_MODULE(lists, "lists");

namespace {

bool less_key(Node a, Node b) { return int_value(word(a.node, 1)) < int_value(word(b.node, 1)); }

}  // namespace

TIREL_FUNCTION(lists, lessKey, "lessKey", less_key)

namespace {

// Replaces the top n nodes of the A stack (the first deepest) by a closure
// of `code` over them.
void push_closure(addr_t code, int n) {
  addr_t closure = allocate(uint32_t(n < 2 ? 3 : n + 1));
  word(closure, 0) = code;
  for (int i = 0; i < n; ++i) word(closure, uint32_t(i + 1)) = a_slot(n - 1 - i);
  asp -= 4 * uint32_t(n);
  push_a(closure);
}

// Replaces the top n nodes by a tuple of them.
void push_tuple(int n) {
  addr_t t = n == 2 ? make_constructor(_Tuple, {a_slot(1), a_slot(0)})
                    : make_constructor(_Tuple, {a_slot(2), a_slot(1), a_slot(0)});
  asp -= 4 * uint32_t(n);
  push_a(t);
}

void push_ints(std::initializer_list<int32_t> values) {
  push_a(nil_node());
  for (const int32_t *v = values.end(); v != values.begin();) {
    addr_t element = make_int(*--v);
    addr_t cell = make_cons(element, a_slot(0));
    a_slot(0) = cell;
  }
}

// A list of (key, character) pairs.
void push_keyed(std::initializer_list<std::pair<int32_t, char>> pairs) {
  push_a(nil_node());
  for (auto p = pairs.end(); p != pairs.begin();) {
    --p;
    addr_t pair = make_constructor(_Tuple, {make_int(p->first), make_char(uint8_t(p->second))});
    addr_t cell = make_cons(pair, a_slot(0));
    a_slot(0) = cell;
  }
}

void push_function(uint32_t descriptor) { push_a(static_node(descriptor)); }

void push_slice(int32_t from, int32_t to) {
  push_ints({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  push_a(make_int(from));
  push_a(make_int(to));
  push_tuple(2);
  push_closure(e__StdList__n_NP_Al, 2);
}

// Pushes the example's expression; false for an unknown name.
bool push_example(const char *name) {
  auto is = [name](const char *n) { return std::strcmp(name, n) == 0; };
  if (is("diag2")) {
    push_ints({1, 2, 3});
    push_ints({10, 20});
    push_closure(e__StdList__ndiag2, 2);
    push_ints({1});
    push_ints({10, 20, 30});
    push_closure(e__StdList__ndiag2, 2);
    push_tuple(2);
  } else if (is("sort")) {
    push_function(e__lists__dlessKey);
    push_keyed({{2, 'a'}, {1, 'b'}, {2, 'c'}});
    push_closure(e__StdList__nsort_A_L_P_L_G, 2);
  } else if (is("merge")) {
    push_function(e__lists__dlessKey);
    push_keyed({{1, 'a'}, {2, 'b'}});
    push_keyed({{2, 'c'}, {3, 'd'}});
    push_closure(e__StdList__nmerge_A_L_P_L_G, 3);
  } else if (is("removeDup")) {
    push_function(e__StdInt__d_E_E_Ai);
    push_ints({1, 2, 1});
    push_closure(e__StdList__nremoveDup_A_L_P_E_E_G, 2);
  } else if (is("removeMembers")) {
    push_function(e__StdInt__d_E_E_Ai);
    push_ints({1, 2, 1, 3});
    push_ints({1, 3});
    push_closure(e__StdList__nremoveMembers_A_L_P_E_E_G, 3);
  } else if (is("limit") || is("limit1")) {
    push_function(e__StdInt__d_E_E_Ai);
    if (is("limit")) push_ints({1, 2, 2, 3});
    else push_ints({1});
    push_closure(e__StdList__nlimit_A_L_P_E_E_G, 2);
  } else if (is("slice")) {
    push_slice(3, 5);
    push_slice(3, 1);
    push_slice(1, 1);
    push_tuple(3);
  } else if (is("repeat")) {
    push_a(make_int(5));
    push_a(make_int(7));
    push_closure(e__StdList__nrepeat, 1);
    push_closure(e__StdList__ntake, 2);
  } else if (is("hd")) {
    push_ints({});
    push_closure(e__StdList__nhd, 1);
  } else {
    return false;
  }
  return true;
}

void start() {
  const char *name = global_argc > 1 ? global_argv[1] : "diag2";
  if (!push_example(name)) push_ints({});
  A0 = pop_a();
  _driver();
}

}  // namespace

int main(int argc, char **argv) {
  int status = tirel_main(1 << 20, 0, 64 << 10, start, argc, argv);
  // A wrong option or a run that ended in a run-time error fails.
  return status != 0 || tirel_run_failed() ? 1 : 0;
}
