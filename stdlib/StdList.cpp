// StdList: the list functions and the list instances of the comparison and
// conversion classes.
//
// Every function evaluates exactly what its definition demands: a strict
// argument (Node, Int) to head normal form on entry, a Lazy one only where
// the code below calls eval on it.  A lazy part of a result is a closure of
// the function's own node entry (or of a helper of this module, or an AP
// application of a function argument), built over nodes kept on the A
// stack.
//
// GC discipline: a node held in a host variable is stale after anything
// that may allocate (a builder, apply, eval).  Each function pushes what
// it needs on the A stack and names the slots in a comment, deepest first;
// a_slot(0) is the top.
//
// Walks that the definitions make iterative (length, reverse, !, last,
// and, or, the list walks of sum, prod and avg, drop, filter, flatten over
// empty lists, removeDup over duplicates) are loops in constant host stack.
// The recursion that a definition does demand (sort, and evaluating a chain
// of closures) goes through eval or check_host_stack, so a run that
// exhausts the host stack ends with "Stack overflow.".
#include "tirel/stdlib/StdList.h"

#include <algorithm>

#include "tirel/module.hpp"

using namespace tirel;

TIREL_MODULE(StdList, "StdList");

namespace {

// ---------------------------------------------------------------------------
// Messages.

const StaticString max_of_empty{"max of empty list"};
const StaticString min_of_empty{"min of empty list"};
const StaticString limit_misused{"incorrect use of limit"};
const StaticString avg_of_empty{"avg called with empty list"};
const StaticString subscript_error{"Subscript error in !,index too large"};
const StaticString hd_of_empty{"hd of []"};
const StaticString tl_of_empty{"tl of []"};
const StaticString last_of_empty{"last of []"};

// ---------------------------------------------------------------------------
// Lists, tuples and the A stack.

bool is_cons(addr_t list) { return word(list) == hnf_word(_Cons, 2); }
addr_t head(addr_t cons) { return word(cons, 1); }
addr_t tail(addr_t cons) { return word(cons, 2); }
// Component k (1 or 2) of an evaluated 2-tuple.
addr_t component(addr_t pair, int k) { return constructor_arg(pair, 2, k); }

void drop_a(int n) { asp -= 4 * uint32_t(n); }

// Replaces the list at A stack depth `depth` by its tail, evaluated.
void step_to_tail(int depth) {
  addr_t next = eval(tail(a_slot(depth)));
  a_slot(depth) = next;
}

// A cons whose head is the node at A stack depth `head_depth` and whose
// tail is a new closure of `code` over the nodes at the given depths; both
// in one allocation, the nodes read from the stack after it.
addr_t cons_onto_closure(int head_depth, addr_t code, std::initializer_list<int> depths) {
  uint32_t closure_words = std::max<uint32_t>(3, uint32_t(depths.size()) + 1);
  addr_t closure = allocate(closure_words + 3);
  word(closure, 0) = code;
  uint32_t i = 1;
  for (int d : depths) word(closure, i++) = a_slot(d);
  addr_t cell = closure + 4 * closure_words;
  word(cell, 0) = hnf_word(_Cons, 2);
  word(cell, 1) = a_slot(head_depth);
  word(cell, 2) = closure;
  return cell;
}

addr_t make_pair(addr_t first, addr_t second) { return make_constructor(_Tuple, {first, second}); }
addr_t empty_pair() { return make_pair(nil_node(), nil_node()); }

// A one-cell cycle: [x : itself].
addr_t make_cycle(addr_t x) {
  addr_t cell = make_cons(x, nil_node());
  word(cell, 2) = cell;
  return cell;
}

// Applies a predicate or a dictionary member to one or two arguments.
bool holds(addr_t predicate, addr_t x) { return bool_value(apply(predicate, x)); }
bool holds(addr_t relation, addr_t x, addr_t y) { return bool_value(apply(relation, {x, y})); }

// ---------------------------------------------------------------------------
// Record field selectors of the dictionary records: _R2 {operator, unit}
// for sum and prod, _R5 {+, -, /, one, zero} for avg.  A selector closure
// over an unevaluated dictionary takes its field out when it is demanded;
// the collector reduces it through the selection routine once the record
// is evaluated.

template <int Size, int Field>
struct RecordFieldSelector {
  static addr_t field(addr_t record) { return constructor_arg(record, Size, Field + 1); }
  // The selection routine the collector calls: A0 = the record.
  static void select() { A0 = field(A0); }
  static void node() {
    addr_t node = A0;
    addr_t record = word(node, 1);
    push_a(node);
    word(node, 0) = _reserve;
    record = eval(record);
    addr_t value = eval(field(record));
    node = pop_a();
    fill(node, value);
    A0 = node;
  }
  addr_t code;
  explicit RecordFieldSelector(std::string_view name)
      : code(make_code(node, kPointerFieldSelectorKind, define_descriptor(name, 1, make_code(select, 0)))) {}
  static constexpr int32_t kPointerFieldSelectorKind = -4;
};

const RecordFieldSelector<2, 0> sel0_R2{"_sel0_R2"};
const RecordFieldSelector<2, 1> sel1_R2{"_sel1_R2"};
const RecordFieldSelector<5, 0> sel0_R5{"_sel0_R5"};
const RecordFieldSelector<5, 3> sel3_R5{"_sel3_R5"};
const RecordFieldSelector<5, 4> sel4_R5{"_sel4_R5"};
constexpr int kAvgDivide = 2;  // field of / in an avg dictionary

// Code addresses of the module's own helpers (below).
uint32_t d_insert_sorted, n_insert_sorted;
uint32_t d_remove_first, n_remove_first;
uint32_t d_index_from, n_index_from;
uint32_t d_char_at, n_char_at;
uint32_t d_diagonals, n_diagonals;
uint32_t d_triples, n_triples;

// ---------------------------------------------------------------------------
// Comparison and conversion instances.

// ==: both lists step by step, the heads compared with the dictionary.
bool lists_equal(Lazy eq, Node xs, Node ys) {
  push_a(eq.node), push_a(xs.node), push_a(ys.node);  // eq, xs, ys
  bool equal;
  for (;;) {
    addr_t a = a_slot(1), b = a_slot(0);
    if (!is_cons(a) || !is_cons(b)) {
      equal = !is_cons(a) && !is_cons(b);
      break;
    }
    if (!holds(a_slot(2), head(a), head(b))) {
      equal = false;
      break;
    }
    step_to_tail(1);
    step_to_tail(0);
  }
  drop_a(3);
  return equal;
}

// <: lexicographic; of equal heads (neither less) the tails decide.
bool list_less(Lazy less, Node xs, Node ys) {
  push_a(less.node), push_a(xs.node), push_a(ys.node);  // less, xs, ys
  bool result;
  for (;;) {
    addr_t a = a_slot(1), b = a_slot(0);
    if (!is_cons(a) || !is_cons(b)) {
      result = !is_cons(a) && is_cons(b);
      break;
    }
    if (holds(a_slot(2), head(a), head(b))) {
      result = true;
      break;
    }
    if (holds(a_slot(2), head(a_slot(0)), head(a_slot(1)))) {
      result = false;
      break;
    }
    step_to_tail(1);
    step_to_tail(0);
  }
  drop_a(3);
  return result;
}

// toString: the empty string, extended by one character per element.
String list_to_string(Lazy to_char, Node list) {
  push_a(to_char.node), push_a(list.node);  // toChar, list
  addr_t text = make_string("");
  push_a(text);  // toChar, list, text
  while (is_cons(a_slot(1))) {
    char c = char(char_value(apply(a_slot(2), head(a_slot(1)))));
    addr_t one = make_string({&c, 1});
    addr_t longer = concat_strings(a_slot(0), one);
    a_slot(0) = longer;
    step_to_tail(1);
  }
  text = a_slot(0);
  drop_a(3);
  return {text};
}

// The character at an index of a string: the select that fromString leaves
// in each element.
unsigned char char_at(String s, int32_t index) { return byte_at(string_chars(s.node) + uint32_t(index)); }

// fromString: every cell at once, from the last character to the first;
// element i is fromChar applied to the closure char_at s i.
Node list_from_string(Lazy from_char, String s) {
  push_a(from_char.node), push_a(s.node), push_a(nil_node());  // fromChar, s, list
  for (int32_t i = int32_t(string_length(a_slot(1))) - 1; i >= 0; --i) {
    addr_t index = make_int(i);
    addr_t select = make_closure(n_char_at, {a_slot(1), index});
    addr_t element = make_application(a_slot(2), select);
    addr_t cell = make_cons(element, a_slot(0));
    a_slot(0) = cell;
  }
  addr_t list = a_slot(0);
  drop_a(3);
  return {list};
}

// ---------------------------------------------------------------------------
// Extrema, sorting, merging.

// maxList: m stays while y < m, else y replaces it (so of equal maxima the
// last wins).
Node max_list(Lazy less, Node list) {
  if (!is_cons(list.node)) abort_with(max_of_empty.node);
  push_a(less.node), push_a(head(list.node)), push_a(list.node);  // less, m, rest
  for (;;) {
    step_to_tail(0);
    if (!is_cons(a_slot(0))) break;
    if (!holds(a_slot(2), head(a_slot(0)), a_slot(1))) a_slot(1) = head(a_slot(0));
  }
  addr_t m = eval(a_slot(1));
  drop_a(3);
  return {m};
}

// minList: m stays while m < y, else y replaces it.
Node min_list(Lazy less, Node list) {
  if (!is_cons(list.node)) abort_with(min_of_empty.node);
  push_a(less.node), push_a(head(list.node)), push_a(list.node);  // less, m, rest
  for (;;) {
    step_to_tail(0);
    if (!is_cons(a_slot(0))) break;
    if (!holds(a_slot(2), a_slot(1), head(a_slot(0)))) a_slot(1) = head(a_slot(0));
  }
  addr_t m = eval(a_slot(1));
  drop_a(3);
  return {m};
}

// Inserts x into a sorted list s: before the first h with x < h; the rest
// of the insertion is a closure behind the cells passed.
Node insert_sorted(Lazy less, Lazy x, Node s) {
  if (!is_cons(s.node)) return {make_cons(x.node, nil_node())};
  push_a(less.node), push_a(x.node), push_a(s.node);  // less, x, s
  addr_t result;
  if (holds(a_slot(2), a_slot(1), head(a_slot(0)))) {
    result = make_cons(a_slot(1), a_slot(0));
    drop_a(3);
  } else {
    push_a(head(a_slot(0))), push_a(tail(a_slot(1)));  // less, x, s, h, rest
    result = cons_onto_closure(1, n_insert_sorted, {4, 3, 0});
    drop_a(5);
  }
  return {result};
}
TIREL_LOCAL_FUNCTION(StdList, "insert_sorted", insert_sorted, d_insert_sorted, n_insert_sorted)

// sort: insertion sort; the sort of the tail is computed completely
// before the head is inserted, so the recursion goes to the end of the list.
Node sort_list(Lazy less, Node list) {
  if (!is_cons(list.node)) return {nil_node()};
  check_host_stack();
  push_a(less.node), push_a(head(list.node));  // less, x
  addr_t rest = eval(tail(list.node));
  addr_t sorted = sort_list(Lazy{a_slot(1)}, Node{rest}).node;
  Node result = insert_sorted(Lazy{a_slot(1)}, Lazy{a_slot(0)}, Node{sorted});
  drop_a(2);
  return result;
}

// merge: the smaller head first; of equal heads the one of ys.
Node merge_lists(Lazy less, Node xs, Node ys) {
  if (!is_cons(xs.node)) return ys;
  if (!is_cons(ys.node)) return xs;
  push_a(less.node), push_a(xs.node), push_a(ys.node);  // less, xs, ys
  addr_t cell;
  if (holds(a_slot(2), head(a_slot(1)), head(a_slot(0)))) {
    push_a(head(a_slot(1))), push_a(tail(a_slot(2)));  // less, xs, ys, x, xs'
    cell = cons_onto_closure(1, e__StdList__nmerge_A_L_P_L_G, {4, 0, 2});
  } else {
    push_a(head(a_slot(0))), push_a(tail(a_slot(1)));  // less, xs, ys, y, ys'
    cell = cons_onto_closure(1, e__StdList__nmerge_A_L_P_L_G, {4, 3, 0});
  }
  drop_a(5);
  return {cell};
}

// ---------------------------------------------------------------------------
// Membership and duplicates.

bool is_member(Lazy eq, Lazy x, Node list) {
  push_a(eq.node), push_a(x.node), push_a(list.node);  // eq, x, list
  bool found = false;
  while (is_cons(a_slot(0))) {
    if (holds(a_slot(2), a_slot(1), head(a_slot(0)))) {
      found = true;
      break;
    }
    step_to_tail(0);
  }
  drop_a(3);
  return found;
}

// removeDup: an element that occurs again later is skipped, so the last
// occurrence of each value stays.
Node remove_dup(Lazy eq, Node list) {
  push_a(eq.node), push_a(list.node);  // eq, list
  addr_t result = nil_node();
  while (is_cons(a_slot(0))) {
    addr_t rest = eval(tail(a_slot(0)));
    push_a(rest);  // eq, list, rest
    if (is_member(Lazy{a_slot(2)}, Lazy{head(a_slot(1))}, Node{a_slot(0)})) {
      rest = pop_a();
      a_slot(0) = rest;
      continue;
    }
    push_a(head(a_slot(1)));  // eq, list, rest, x
    result = cons_onto_closure(0, e__StdList__nremoveDup_A_L_P_E_E_G, {3, 1});
    drop_a(2);
    break;
  }
  drop_a(2);
  return {result};
}

// The list without its first element h with h == y; lazy behind it.
Node remove_first(Lazy eq, Lazy y, Node list) {
  if (!is_cons(list.node)) return list;
  push_a(eq.node), push_a(y.node), push_a(list.node);  // eq, y, list
  addr_t result;
  if (holds(a_slot(2), head(a_slot(0)), a_slot(1))) {
    result = eval(tail(a_slot(0)));
    drop_a(3);
  } else {
    push_a(head(a_slot(0))), push_a(tail(a_slot(1)));  // eq, y, list, h, rest
    result = cons_onto_closure(1, n_remove_first, {4, 3, 0});
    drop_a(5);
  }
  return {result};
}
TIREL_LOCAL_FUNCTION(StdList, "remove_first", remove_first, d_remove_first, n_remove_first)

// removeMembers: one removal closure per element of ys, in order; the
// result is evaluated once ys is exhausted.
Node remove_members(Lazy eq, Lazy xs, Node ys) {
  push_a(eq.node), push_a(xs.node), push_a(ys.node);  // eq, xs, ys
  while (is_cons(a_slot(0))) {
    addr_t removal = make_closure(n_remove_first, {a_slot(2), head(a_slot(0)), a_slot(1)});
    a_slot(1) = removal;
    step_to_tail(0);
  }
  addr_t result = eval(a_slot(1));
  drop_a(3);
  return {result};
}

// limit: the first element equal to its successor.
Node limit(Lazy eq, Node list) {
  push_a(eq.node), push_a(list.node);  // eq, list
  for (;;) {
    if (!is_cons(a_slot(0))) abort_with(limit_misused.node);
    addr_t next = eval(tail(a_slot(0)));
    if (!is_cons(next)) abort_with(limit_misused.node);
    push_a(next);  // eq, list, next
    if (holds(a_slot(2), head(a_slot(1)), head(a_slot(0)))) {
      addr_t x = eval(head(a_slot(1)));
      drop_a(3);
      return {x};
    }
    next = pop_a();
    a_slot(0) = next;
  }
}

// ---------------------------------------------------------------------------
// Folds over a dictionary record.

// acc := AP (AP op acc) x, with op, acc and x read from the A stack.
void apply_onto(int acc_depth, int op_depth, int x_depth, bool x_is_head) {
  addr_t partial = make_application(a_slot(op_depth), a_slot(acc_depth));
  a_slot(acc_depth) = partial;
  addr_t x = x_is_head ? head(a_slot(x_depth)) : a_slot(x_depth);
  addr_t applied = make_application(a_slot(acc_depth), x);
  a_slot(acc_depth) = applied;
}

// (… ((unit `op` x1) `op` x2) … `op` xn): the list walked at once, the
// chain built of application closures and evaluated at the end.
addr_t fold_chain(addr_t dictionary, addr_t list, addr_t op_selector, addr_t unit_selector) {
  push_a(dictionary), push_a(list);  // dict, list
  addr_t op = make_closure(op_selector, {a_slot(1)});
  push_a(op);  // dict, list, op
  addr_t acc = make_closure(unit_selector, {a_slot(2)});
  push_a(acc);  // dict, list, op, acc
  while (is_cons(a_slot(2))) {
    apply_onto(0, 1, 2, true);
    step_to_tail(2);
  }
  acc = eval(a_slot(0));
  drop_a(4);
  return acc;
}

Node sum(Lazy dictionary, Node list) { return {fold_chain(dictionary.node, list.node, sel0_R2.code, sel1_R2.code)}; }
Node prod(Lazy dictionary, Node list) { return {fold_chain(dictionary.node, list.node, sel0_R2.code, sel1_R2.code)}; }

// avg: s = (… (zero + x1) … + xn) and c = (… (zero + one) … + one), then
// s / c with the dictionary's own /.
Node average(Lazy dictionary, Node list) {
  if (!is_cons(list.node)) abort_with(avg_of_empty.node);
  push_a(dictionary.node), push_a(list.node);  // dict, list
  addr_t plus = make_closure(sel0_R5.code, {a_slot(1)});
  push_a(plus);  // dict, list, +
  addr_t one = make_closure(sel3_R5.code, {a_slot(2)});
  push_a(one);  // dict, list, +, one
  addr_t zero = make_closure(sel4_R5.code, {a_slot(3)});
  push_a(zero), push_a(zero);  // dict, list, +, one, s, c
  while (is_cons(a_slot(4))) {
    apply_onto(1, 3, 4, true);
    apply_onto(0, 3, 2, false);
    step_to_tail(4);
  }
  addr_t record = eval(a_slot(5));
  addr_t divide = constructor_arg(record, 5, kAvgDivide + 1);
  addr_t quotient = apply(divide, {a_slot(1), a_slot(0)});
  drop_a(6);
  return {quotient};
}

// ---------------------------------------------------------------------------
// Walks, indexing and concatenation.

int32_t length(Node list) {
  push_a(list.node);
  int32_t n = 0;
  for (; is_cons(a_slot(0)); ++n) step_to_tail(0);
  drop_a(1);
  return n;
}

// take: 0 stops without evaluating the list; any other count goes on.
Node take(int32_t n, Lazy list) {
  if (n == 0) return {nil_node()};
  addr_t l = eval(list.node);
  if (!is_cons(l)) return {nil_node()};
  push_a(head(l)), push_a(tail(l));  // x, xs
  addr_t count = make_int(n - 1);
  push_a(count);  // x, xs, n - 1
  addr_t cell = cons_onto_closure(2, e__StdList__ntake, {0, 1});
  drop_a(3);
  return {cell};
}

// l % (a, b) = take (b - a + 1) (drop a l), the drop left as a closure.
Node slice(Lazy list, Node range) {
  push_a(list.node), push_a(range.node);  // list, range
  addr_t from = eval(component(a_slot(0), 1));
  push_a(from);  // list, range, from
  addr_t to = eval(component(a_slot(1), 2));
  int32_t count = int_value(to) - int_value(a_slot(0)) + 1;
  addr_t dropped = make_closure(e__StdList__ndrop, {a_slot(0), a_slot(2)});
  drop_a(3);
  return take(count, Lazy{dropped});
}

// l ! n: an empty list stops before n is evaluated.
Node subscript(Node list, Lazy index) {
  if (!is_cons(list.node)) abort_with(subscript_error.node);
  push_a(list.node);
  int32_t i = int_value(eval(index.node));
  for (; i != 0; --i) {
    step_to_tail(0);
    if (!is_cons(a_slot(0))) abort_with(subscript_error.node);
  }
  addr_t x = eval(head(a_slot(0)));
  drop_a(1);
  return {x};
}

Node append(Node xs, Lazy ys) {
  if (!is_cons(xs.node)) return {eval(ys.node)};
  push_a(head(xs.node)), push_a(tail(xs.node)), push_a(ys.node);  // x, xs', ys
  addr_t cell = cons_onto_closure(2, e__StdList__n_A_A, {1, 0});
  drop_a(3);
  return {cell};
}

// flatten [x:xs] = x ++ flatten xs; empty inner lists are passed in a loop.
Node flatten(Node lists) {
  push_a(lists.node);  // lists
  for (;;) {
    if (!is_cons(a_slot(0))) {
      drop_a(1);
      return {nil_node()};
    }
    addr_t first = eval(head(a_slot(0)));
    if (is_cons(first)) {
      push_a(first);  // lists, first
      addr_t rest = make_closure(e__StdList__nflatten, {tail(a_slot(1))});
      push_a(rest), push_a(head(a_slot(1))), push_a(tail(a_slot(2)));  // lists, first, rest, x, xs
      addr_t cell = cons_onto_closure(1, e__StdList__n_A_A, {0, 2});
      drop_a(5);
      return {cell};
    }
    step_to_tail(0);
  }
}

bool is_empty(Node list) { return !is_cons(list.node); }

// drop: n is evaluated only for a non-empty list; n <= 0 stops.
Node drop(Lazy n, Node list) {
  if (!is_cons(list.node)) return list;
  push_a(list.node);
  for (int32_t k = int_value(eval(n.node)); k > 0 && is_cons(a_slot(0)); --k) step_to_tail(0);
  addr_t rest = pop_a();
  return {rest};
}

Node drop_while(Lazy p, Node list) {
  push_a(p.node), push_a(list.node);  // p, list
  while (is_cons(a_slot(0)) && holds(a_slot(1), head(a_slot(0)))) step_to_tail(0);
  addr_t rest = a_slot(0);
  drop_a(2);
  return {rest};
}

Node filter(Lazy p, Node list) {
  push_a(p.node), push_a(list.node);  // p, list
  addr_t result = nil_node();
  while (is_cons(a_slot(0))) {
    if (holds(a_slot(1), head(a_slot(0)))) {
      push_a(head(a_slot(0))), push_a(tail(a_slot(1)));  // p, list, x, xs
      result = cons_onto_closure(1, e__StdList__nfilter, {3, 0});
      drop_a(2);
      break;
    }
    step_to_tail(0);
  }
  drop_a(2);
  return {result};
}

Node hd(Node list) {
  if (!is_cons(list.node)) abort_with(hd_of_empty.node);
  return {eval(head(list.node))};
}

Node tl(Node list) {
  if (!is_cons(list.node)) abort_with(tl_of_empty.node);
  return {eval(tail(list.node))};
}

Node last(Node list) {
  if (!is_cons(list.node)) abort_with(last_of_empty.node);
  push_a(list.node);
  for (;;) {
    addr_t next = eval(tail(a_slot(0)));
    if (!is_cons(next)) break;
    a_slot(0) = next;
  }
  addr_t x = eval(head(a_slot(0)));
  drop_a(1);
  return {x};
}

// [i, i + 1, …], one cell per cell of the list.
Node index_from(int32_t i, Node list) {
  if (!is_cons(list.node)) return {nil_node()};
  push_a(tail(list.node));
  addr_t index = make_int(i);
  push_a(index);  // xs, i
  addr_t next = make_int(i + 1);
  push_a(next);  // xs, i, i + 1
  addr_t cell = cons_onto_closure(1, n_index_from, {0, 2});
  drop_a(3);
  return {cell};
}
TIREL_LOCAL_FUNCTION(StdList, "index_from", index_from, d_index_from, n_index_from)

Node index_list(Node list) { return index_from(0, list); }

// insert p e l: e goes before the first h with p e h.
Node insert(Lazy p, Lazy e, Node list) {
  if (!is_cons(list.node)) return {make_cons(e.node, nil_node())};
  push_a(p.node), push_a(e.node), push_a(list.node);  // p, e, list
  addr_t result;
  if (holds(a_slot(2), a_slot(1), head(a_slot(0)))) {
    result = make_cons(a_slot(1), a_slot(0));
    drop_a(3);
  } else {
    push_a(head(a_slot(0))), push_a(tail(a_slot(1)));  // p, e, list, h, rest
    result = cons_onto_closure(1, e__StdList__ninsert, {4, 3, 0});
    drop_a(5);
  }
  return {result};
}

Node iterate(Lazy f, Lazy x) {
  push_a(f.node), push_a(x.node);  // f, x
  addr_t next = make_application(a_slot(1), a_slot(0));
  push_a(next);  // f, x, f x
  addr_t cell = cons_onto_closure(1, e__StdList__niterate, {2, 0});
  drop_a(3);
  return {cell};
}

Node map(Lazy f, Node list) {
  if (!is_cons(list.node)) return list;
  push_a(f.node), push_a(head(list.node)), push_a(tail(list.node));  // f, x, xs
  addr_t fx = make_application(a_slot(2), a_slot(1));
  a_slot(1) = fx;
  addr_t cell = cons_onto_closure(1, e__StdList__nmap, {2, 0});
  drop_a(3);
  return {cell};
}

// remove n l: without the element at index n; a negative n copies the list.
Node remove_at(int32_t n, Node list) {
  if (!is_cons(list.node)) return list;
  if (n == 0) return {eval(tail(list.node))};
  push_a(head(list.node)), push_a(tail(list.node));  // x, xs
  addr_t count = make_int(n - 1);
  push_a(count);  // x, xs, n - 1
  addr_t cell = cons_onto_closure(2, e__StdList__nremove, {0, 1});
  drop_a(3);
  return {cell};
}

Node repeatn(int32_t n, Lazy x) {
  if (n == 0) return {nil_node()};
  addr_t cycle = make_cycle(x.node);
  return take(n, Lazy{cycle});
}

Node reverse(Node list) {
  push_a(list.node), push_a(nil_node());  // list, reversed
  while (is_cons(a_slot(1))) {
    addr_t cell = make_cons(head(a_slot(1)), a_slot(0));
    a_slot(0) = cell;
    step_to_tail(1);
  }
  addr_t reversed = a_slot(0);
  drop_a(2);
  return {reversed};
}

// scan f r [a:x] = [r : scan f (f r a) x].
Node scan(Lazy f, Lazy r, Node list) {
  if (!is_cons(list.node)) return {make_cons(r.node, nil_node())};
  push_a(f.node), push_a(r.node), push_a(list.node);  // f, r, list
  addr_t fr = make_application(a_slot(2), a_slot(1));
  push_a(fr);  // f, r, list, f r
  addr_t fra = make_application(a_slot(0), head(a_slot(1)));
  a_slot(0) = fra;
  push_a(tail(a_slot(1)));  // f, r, list, f r a, x
  addr_t cell = cons_onto_closure(3, e__StdList__nscan, {4, 1, 0});
  drop_a(5);
  return {cell};
}

// ([x : _S.1 shared], _S.2 shared), with `shared` the closure at A stack
// depth 0 and x at depth `x_depth`: the rest of the work, done once.
addr_t pair_over_shared(int x_depth) {
  addr_t first = make_closure(n__S_P1, {a_slot(0)});
  push_a(first);
  addr_t cell = make_cons(a_slot(x_depth + 1), a_slot(0));
  a_slot(0) = cell;
  addr_t second = make_closure(n__S_P2, {a_slot(1)});
  addr_t pair = make_pair(a_slot(0), second);
  drop_a(1);
  return pair;
}

Node span(Lazy p, Node list) {
  if (!is_cons(list.node)) return {empty_pair()};
  push_a(p.node), push_a(list.node);  // p, list
  addr_t pair;
  if (holds(a_slot(1), head(a_slot(0)))) {
    addr_t shared = make_closure(e__StdList__nspan, {a_slot(1), tail(a_slot(0))});
    push_a(head(a_slot(0))), push_a(shared);  // p, list, x, shared
    pair = pair_over_shared(1);
    drop_a(2);
  } else {
    pair = make_pair(nil_node(), a_slot(0));
  }
  drop_a(2);
  return {pair};
}

// splitAt 0 l leaves l unevaluated.
Node split_at(int32_t n, Lazy list) {
  if (n == 0) return {make_pair(nil_node(), list.node)};
  addr_t l = eval(list.node);
  if (!is_cons(l)) return {empty_pair()};
  push_a(l);
  addr_t count = make_int(n - 1);
  addr_t shared = make_closure(e__StdList__nsplitAt, {count, tail(a_slot(0))});
  push_a(head(a_slot(0))), push_a(shared);  // list, x, shared
  addr_t pair = pair_over_shared(1);
  drop_a(3);
  return {pair};
}

Node take_while(Lazy p, Node list) {
  if (!is_cons(list.node)) return list;
  push_a(p.node), push_a(list.node);  // p, list
  addr_t result = nil_node();
  if (holds(a_slot(1), head(a_slot(0)))) {
    push_a(head(a_slot(0))), push_a(tail(a_slot(1)));  // p, list, x, xs
    result = cons_onto_closure(1, e__StdList__ntakeWhile, {3, 0});
    drop_a(2);
  }
  drop_a(2);
  return {result};
}

// unzip [(a, b) : rest] = ([a : _S.1 shared], [b : _S.2 shared]).
Node unzip(Node list) {
  if (!is_cons(list.node)) return {empty_pair()};
  push_a(list.node);
  addr_t pair = eval(head(a_slot(0)));
  push_a(pair);  // list, (a, b)
  addr_t shared = make_closure(e__StdList__nunzip, {tail(a_slot(1))});
  push_a(shared);  // list, (a, b), shared
  addr_t first = make_closure(n__S_P1, {a_slot(0)});
  addr_t as = make_cons(component(a_slot(1), 1), first);
  push_a(as);  // list, (a, b), shared, as
  addr_t second = make_closure(n__S_P2, {a_slot(1)});
  addr_t bs = make_cons(component(a_slot(2), 2), second);
  addr_t result = make_pair(a_slot(0), bs);
  drop_a(4);
  return {result};
}

// zip2 [] ys = [] without evaluating ys.
Node zip2(Node xs, Lazy ys) {
  if (!is_cons(xs.node)) return xs;
  push_a(xs.node);
  addr_t y = eval(ys.node);
  if (!is_cons(y)) {
    drop_a(1);
    return {y};
  }
  push_a(y);  // xs, ys
  addr_t pair = make_pair(head(a_slot(1)), head(a_slot(0)));
  push_a(pair), push_a(tail(a_slot(2))), push_a(tail(a_slot(2)));  // xs, ys, pair, xs', ys'
  addr_t cell = cons_onto_closure(2, e__StdList__nzip2, {1, 0});
  drop_a(5);
  return {cell};
}

Node zip(Node lists) {
  push_a(lists.node);
  addr_t xs = eval(component(a_slot(0), 1));
  addr_t ys = component(pop_a(), 2);
  return zip2(Node{xs}, Lazy{ys});
}

// ---------------------------------------------------------------------------
// Diagonal enumeration.
//
// Diagonal k zips a reversed prefix of xs (x_k … x_0) with a forward prefix
// of ys (y_0 … y_k).  Each step moves one more cell of each list into its
// prefix.  Once xs is exhausted its prefix stays and the ys prefix drops
// its first element (the pairs x_i, y_j with j > k - m are all that is
// left); once ys is exhausted its prefix stays, and the zip stops at its
// end.  The enumeration ends when the ys prefix is empty.

// A fresh copy of a fully built list, with x appended.
addr_t append_one(addr_t list, addr_t x) {
  push_a(list), push_a(x), push_a(nil_node());  // list, x, reversed copy
  while (is_cons(a_slot(2))) {
    addr_t cell = make_cons(head(a_slot(2)), a_slot(0));
    a_slot(0) = cell;
    a_slot(2) = tail(a_slot(2));
  }
  addr_t copy = make_cons(a_slot(1), nil_node());
  while (is_cons(a_slot(0))) {
    addr_t cell = make_cons(head(a_slot(0)), copy);
    copy = cell;
    a_slot(0) = tail(a_slot(0));
  }
  drop_a(3);
  return copy;
}

// The diagonals from the next step on: xin and yin are the unused rests
// of xs and ys, xout and yout the prefixes (built lists).
Node diagonals(Lazy xin, Lazy xout, Lazy yin, Lazy yout) {
  push_a(xin.node), push_a(xout.node), push_a(yin.node), push_a(yout.node);  // xin, xout, yin, yout
  addr_t xs = eval(a_slot(3));
  a_slot(3) = xs;
  bool more_x = is_cons(xs);
  if (more_x) {
    addr_t prefix = make_cons(head(a_slot(3)), a_slot(2));
    a_slot(2) = prefix;
    a_slot(3) = tail(a_slot(3));
  }
  addr_t ys = eval(a_slot(1));
  a_slot(1) = ys;
  if (is_cons(ys)) {
    addr_t prefix = append_one(a_slot(0), head(a_slot(1)));
    a_slot(0) = prefix;
    a_slot(1) = tail(a_slot(1));
  }
  if (!more_x) a_slot(0) = tail(a_slot(0));  // the prefix is never empty here
  if (!is_cons(a_slot(0))) {
    drop_a(4);
    return {nil_node()};
  }
  // The diagonal's pairs, built from the last to the first onto the
  // closure of the next step.
  addr_t next = make_closure(n_diagonals, {a_slot(3), a_slot(2), a_slot(1), a_slot(0)});
  push_a(next);
  push_a(a_slot(3)), push_a(a_slot(2)), push_a(nil_node());  // …, next, xs', ys', reversed pairs
  while (is_cons(a_slot(2)) && is_cons(a_slot(1))) {
    addr_t pair = make_pair(head(a_slot(2)), head(a_slot(1)));
    addr_t cell = make_cons(pair, a_slot(0));
    a_slot(0) = cell;
    a_slot(2) = tail(a_slot(2));
    a_slot(1) = tail(a_slot(1));
  }
  addr_t diagonal = a_slot(3);
  while (is_cons(a_slot(0))) {
    addr_t cell = make_cons(head(a_slot(0)), diagonal);
    diagonal = cell;
    a_slot(0) = tail(a_slot(0));
  }
  drop_a(8);
  return {diagonal};
}
TIREL_LOCAL_FUNCTION(StdList, "diagonals", diagonals, d_diagonals, n_diagonals)

Node diag2(Node xs, Node ys) {
  if (!is_cons(xs.node) || !is_cons(ys.node)) return {nil_node()};
  return diagonals(Lazy{xs.node}, Lazy{nil_node()}, Lazy{ys.node}, Lazy{nil_node()});
}

// ((x, y), z) to (x, y, z), cell by cell.
Node triples(Node pairs) {
  if (!is_cons(pairs.node)) return pairs;
  push_a(pairs.node);
  addr_t outer = head(a_slot(0)), inner = component(outer, 1);
  addr_t triple = make_constructor(_Tuple, {component(inner, 1), component(inner, 2), component(outer, 2)});
  push_a(triple), push_a(tail(a_slot(1)));  // pairs, triple, rest
  addr_t cell = cons_onto_closure(1, n_triples, {0});
  drop_a(3);
  return {cell};
}
TIREL_LOCAL_FUNCTION(StdList, "triples", triples, d_triples, n_triples)

Node diag3(Node xs, Node ys, Node zs) {
  push_a(zs.node);
  addr_t pairs = diag2(xs, ys).node;
  addr_t nested = diag2(Node{pairs}, Node{pop_a()}).node;
  return triples(Node{nested});
}

// ---------------------------------------------------------------------------
// Booleans over lists.

// The first element whose truth (p x with a predicate, else the element
// itself) is `stop` ends the walk with `stop`; the end of the list gives
// !stop.
bool walk_until(addr_t p, bool with_predicate, addr_t list, bool stop) {
  push_a(p), push_a(list);  // p, list
  bool found = false;
  while (is_cons(a_slot(0))) {
    bool truth = with_predicate ? holds(a_slot(1), head(a_slot(0))) : bool_value(eval(head(a_slot(0))));
    if (truth == stop) {
      found = true;
      break;
    }
    step_to_tail(0);
  }
  drop_a(2);
  return found ? stop : !stop;
}

bool all_true(Node list) { return walk_until(nil_node(), false, list.node, false); }
bool any_true(Node list) { return walk_until(nil_node(), false, list.node, true); }
bool any(Lazy p, Node list) { return walk_until(p.node, true, list.node, true); }
bool all(Lazy p, Node list) { return walk_until(p.node, true, list.node, false); }

}  // namespace

// ---------------------------------------------------------------------------
// repeat: a single cons whose tail is itself.  Its entries are written by
// hand, because the node entry makes the closure itself the cell (a copy
// into the root would give a second cell).

extern "C" void e__StdList__srepeat() {
  addr_t cell = allocate(3, 1);  // keeps x in A0
  word(cell, 0) = hnf_word(_Cons, 2);
  word(cell, 1) = A0;
  word(cell, 2) = cell;
  A0 = cell;
}

// A1 = x, A0 = the root, which becomes the cell.
extern "C" void e__StdList__earepeat() {
  addr_t root = A0;
  word(root, 0) = hnf_word(_Cons, 2);
  word(root, 1) = A1;
  word(root, 2) = root;
}

namespace {
// A1: repeat's partial application (no arguments held), A0: x.
void repeat_lazy() { [[clang::musttail]] return e__StdList__srepeat(); }
constexpr Kind kRepeatArgument[] = {Kind::Lazy};
}  // namespace

uint32_t e__StdList__drepeat, e__StdList__nrepeat;
static const bool repeat_defined = [] {
  tirel_module_StdList.define("repeat", 1, kRepeatArgument, Kind::Node, e__StdList__srepeat, e__StdList__earepeat,
                              repeat_lazy, node_entry<1, e__StdList__earepeat>, e__StdList__drepeat,
                              e__StdList__nrepeat);
  return true;
}();

// ---------------------------------------------------------------------------
// Definitions under the encoded export names.

TIREL_FUNCTION(StdList, _E_E_Al_A_L_P_E_E_G, "==+l+<.==>", lists_equal)
TIREL_FUNCTION(StdList, _L_Al_A_L_P_L_G, "<+l+<.<>", list_less)
TIREL_FUNCTION(StdList, toString_Al_A_L_PtoChar_G, "toString+l+<.toChar>", list_to_string)
TIREL_FUNCTION(StdList, fromString_Al_A_L_PfromChar_G, "fromString+l+<.fromChar>", list_from_string)
TIREL_FUNCTION(StdList, maxList_A_L_P_L_G, "maxList+<.<>", max_list)
TIREL_FUNCTION(StdList, minList_A_L_P_L_G, "minList+<.<>", min_list)
TIREL_FUNCTION(StdList, sort_A_L_P_L_G, "sort+<.<>", sort_list)
TIREL_FUNCTION(StdList, merge_A_L_P_L_G, "merge+<.<>", merge_lists)
TIREL_FUNCTION(StdList, isMember_A_L_P_E_E_G, "isMember+<.==>", is_member)
TIREL_FUNCTION(StdList, removeDup_A_L_P_E_E_G, "removeDup+<.==>", remove_dup)
TIREL_FUNCTION(StdList, removeMembers_A_L_P_E_E_G, "removeMembers+<.==>", remove_members)
TIREL_FUNCTION(StdList, limit_A_L_P_E_E_G, "limit+<.==>", limit)
TIREL_FUNCTION(StdList, sum_A_L_P_A_C_Pzero_G, "sum+<.+:.zero>", sum)
TIREL_FUNCTION(StdList, prod_A_L_P_M_C_Pone_G, "prod+<.*:.one>", prod)
TIREL_FUNCTION(StdList, avg_A_L_P_A_C_P_S_C_P_D_C_Pone_C_Pzero_G, "avg+<.+:.-:./:.one:.zero>", average)
TIREL_FUNCTION(StdList, length_Al, "length+l", length)
TIREL_FUNCTION(StdList, _NP_Al, "%+l", slice)
TIREL_FUNCTION(StdList, _NE, "!", subscript)
TIREL_FUNCTION(StdList, _A_A, "++", append)
TIREL_FUNCTION(StdList, flatten, "flatten", flatten)
TIREL_FUNCTION(StdList, isEmpty, "isEmpty", is_empty)
TIREL_FUNCTION(StdList, drop, "drop", drop)
TIREL_FUNCTION(StdList, dropWhile, "dropWhile", drop_while)
TIREL_FUNCTION(StdList, filter, "filter", filter)
TIREL_FUNCTION(StdList, hd, "hd", hd)
TIREL_FUNCTION(StdList, tl, "tl", tl)
TIREL_FUNCTION(StdList, last, "last", last)
TIREL_FUNCTION(StdList, indexList, "indexList", index_list)
TIREL_FUNCTION(StdList, insert, "insert", insert)
TIREL_FUNCTION(StdList, iterate, "iterate", iterate)
TIREL_FUNCTION(StdList, map, "map", map)
TIREL_FUNCTION(StdList, remove, "remove", remove_at)
TIREL_FUNCTION(StdList, repeatn, "repeatn", repeatn)
TIREL_FUNCTION(StdList, reverse, "reverse", reverse)
TIREL_FUNCTION(StdList, scan, "scan", scan)
TIREL_FUNCTION(StdList, span, "span", span)
TIREL_FUNCTION(StdList, splitAt, "splitAt", split_at)
TIREL_FUNCTION(StdList, take, "take", take)
TIREL_FUNCTION(StdList, takeWhile, "takeWhile", take_while)
TIREL_FUNCTION(StdList, unzip, "unzip", unzip)
TIREL_FUNCTION(StdList, zip2, "zip2", zip2)
TIREL_FUNCTION(StdList, zip, "zip", zip)
TIREL_FUNCTION(StdList, diag2, "diag2", diag2)
TIREL_FUNCTION(StdList, diag3, "diag3", diag3)
TIREL_FUNCTION(StdList, and, "and", all_true)
TIREL_FUNCTION(StdList, or, "or", any_true)
TIREL_FUNCTION(StdList, any, "any", any)
TIREL_FUNCTION(StdList, all, "all", all)

// The char_at closures of fromString.
TIREL_LOCAL_FUNCTION(StdList, "select", char_at, d_char_at, n_char_at)

TIREL_EXPORT_EVAL_ARGS(StdList, fromString_Al_A_L_PfromChar_G)
TIREL_EXPORT_EVAL_ARGS(StdList, sort_A_L_P_L_G)
TIREL_EXPORT_EVAL_ARGS(StdList, merge_A_L_P_L_G)
TIREL_EXPORT_EVAL_ARGS(StdList, removeDup_A_L_P_E_E_G)
TIREL_EXPORT_EVAL_ARGS(StdList, removeMembers_A_L_P_E_E_G)
TIREL_EXPORT_EVAL_ARGS(StdList, _NP_Al)
TIREL_EXPORT_EVAL_ARGS(StdList, _A_A)
TIREL_EXPORT_EVAL_ARGS(StdList, flatten)
TIREL_EXPORT_EVAL_ARGS(StdList, drop)
TIREL_EXPORT_EVAL_ARGS(StdList, dropWhile)
TIREL_EXPORT_EVAL_ARGS(StdList, filter)
TIREL_EXPORT_EVAL_ARGS(StdList, indexList)
TIREL_EXPORT_EVAL_ARGS(StdList, insert)
TIREL_EXPORT_EVAL_ARGS(StdList, iterate)
TIREL_EXPORT_EVAL_ARGS(StdList, map)
TIREL_EXPORT_EVAL_ARGS(StdList, remove)
TIREL_EXPORT_EVAL_ARGS(StdList, repeatn)
TIREL_EXPORT_EVAL_ARGS(StdList, reverse)
TIREL_EXPORT_EVAL_ARGS(StdList, scan)
TIREL_EXPORT_EVAL_ARGS(StdList, take)
TIREL_EXPORT_EVAL_ARGS(StdList, takeWhile)
TIREL_EXPORT_EVAL_ARGS(StdList, tl)
TIREL_EXPORT_EVAL_ARGS(StdList, zip2)
TIREL_EXPORT_EVAL_ARGS(StdList, zip)
TIREL_EXPORT_EVAL_ARGS(StdList, diag3)
TIREL_EXPORT_EVAL_ARGS(StdList, diag2)
