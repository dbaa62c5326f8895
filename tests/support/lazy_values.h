// Lazy test values whose closures note the host stack and A stack depth at
// which they are entered, to show that a walk over a long value keeps both
// stacks flat:
//
//   probe v          = v                                  (counted)
//   count_from n lim = [probe n : count_from (n + 1) lim], or [] past lim
//   nest n           = S (nest (n - 1)), or Z for 0
//
// The nodes are built GC-safely: everything live stays on the A stack.
#pragma once

#include <map>
#include <set>

#include "tirel/compiled.hpp"

namespace tirel::test {

struct LazyValues {
  addr_t probe, count_from, nest;  // closure codes
  addr_t s, z;                     // constructors of nest
};
const LazyValues &lazy_values();

// Depths seen at the entries of the closures above, per code address.
struct DepthLog {
  std::map<addr_t, std::set<uintptr_t>> frames;
  std::map<addr_t, std::set<uint32_t>> a_depths;
  int probes = 0;
};
inline DepthLog depth_log;

namespace lazy_detail {

inline void note_depth(addr_t code) {
  depth_log.frames[code].insert(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
  depth_log.a_depths[code].insert(asp - stack_p);
}

// Fills the root on top of the A stack with the HNF node `value`.
inline void fill_root(addr_t value) {
  addr_t root = pop_a();
  fill(root, value);
  A0 = root;
}

inline void node_probe() {
  note_depth(lazy_values().probe);
  ++depth_log.probes;
  addr_t node = A0;
  push_a(node);
  addr_t v = eval(word(node, 1));
  fill_root(v);
}

inline void node_count_from() {
  note_depth(lazy_values().count_from);
  addr_t node = A0;
  int32_t n = sword(word(node, 1) + 4), limit = sword(word(node, 2) + 4);
  push_a(node);
  word(node, 0) = _reserve;
  if (n > limit) return fill_root(nil_node());
  push_a(make_int(n + 1));
  push_a(make_int(limit));
  addr_t rest = make_closure(lazy_values().count_from, {a_slot(1), a_slot(0)});
  pop_a(), pop_a();
  push_a(rest);
  push_a(make_int(n));
  addr_t head = make_closure(lazy_values().probe, {a_slot(0)});
  pop_a();
  rest = pop_a();
  fill_root(make_cons(head, rest));
}

inline void node_nest() {
  note_depth(lazy_values().nest);
  addr_t node = A0;
  int32_t n = sword(word(node, 1) + 4);
  push_a(node);
  word(node, 0) = _reserve;
  if (n == 0) return fill_root(static_node(lazy_values().z));
  push_a(make_int(n - 1));
  addr_t inner = make_closure(lazy_values().nest, {a_slot(0)});
  pop_a();
  fill_root(make_constructor(lazy_values().s, {inner}));
}

}  // namespace lazy_detail

inline const LazyValues &lazy_values() {
  static const LazyValues values{
      make_code(lazy_detail::node_probe, 1), make_code(lazy_detail::node_count_from, 2),
      make_code(lazy_detail::node_nest, 1), define_constructor("S", 1), define_constructor("Z", 0)};
  return values;
}

// Pushes the closure count_from first last, wrapped so that every
// count_from is entered for the rest of a list: [probe first : count_from
// (first + 1) last].
inline void push_counted_list(int32_t first, int32_t last) {
  push_a(make_int(first));
  addr_t head = make_closure(lazy_values().probe, {a_slot(0)});
  pop_a();
  push_a(head);
  push_a(make_int(first + 1));
  push_a(make_int(last));
  addr_t rest = make_closure(lazy_values().count_from, {a_slot(1), a_slot(0)});
  pop_a(), pop_a();
  addr_t list = make_cons(a_slot(0), rest);
  pop_a();
  push_a(list);
}

// Pushes the closure nest n.
inline void push_nest(int32_t n) {
  push_a(make_int(n));
  addr_t c = make_closure(lazy_values().nest, {a_slot(0)});
  pop_a();
  push_a(c);
}

// The text of [first, first + 1 .. last], or its digits with -b.
inline std::string counted_list_text(int32_t first, int32_t last, bool basic) {
  std::string text = basic ? "" : "[";
  for (int32_t i = first; i <= last; ++i) {
    text += std::to_string(i);
    if (!basic && i < last) text += ",";
  }
  return basic ? text : text + "]\r\n";
}

// The text of nest n.
inline std::string nest_text(int32_t n, bool basic) {
  if (basic) return "";
  std::string opening, closing;
  for (int32_t i = 0; i < n; ++i) opening += "(S ", closing += ")";
  return opening + "Z" + closing + "\r\n";
}

}  // namespace tirel::test
