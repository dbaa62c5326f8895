// Test values for the list library: a small description of a value (Ints,
// Booleans, lists, tuples, undef closures, any node built by code) that is
// built into the heap, and two ways of showing a result:
//
//   forced   everything evaluated, as the printer would: [1,2,3], (1,[]);
//            an undef part stops the run with its message;
//   shape    nothing evaluated: a closure shows as ~, a cons as head:tail,
//            so [1 : map f xs] shows as 1:~.
//
// Everything is built and walked GC-safely: live nodes stay on the A stack.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tirel/compiled.hpp"
#include "tirel/module.hpp"
#include "tirel/stdlib/StdMisc.h"

namespace tirel::test {

struct V {
  enum Kind { Int, Bool, Undef, List, Tuple, Built } kind;
  int32_t i = 0;
  std::vector<V> items;             // list elements, tuple components
  bool undef_tail = false;          // a list that ends in undef instead of []
  std::function<addr_t()> make{};   // Built: the node
};

inline V I(int32_t i) { return {V::Int, i, {}}; }
inline V B(bool b) { return {V::Bool, b, {}}; }
inline const V U{V::Undef, 0, {}};
inline V L(std::vector<V> items) { return {V::List, 0, std::move(items)}; }
// A list of Ints.
inline V Ls(std::initializer_list<int32_t> values) {
  std::vector<V> items;
  for (int32_t v : values) items.push_back(I(v));
  return L(std::move(items));
}
// A list whose tail after the items is undef.
inline V LU(std::vector<V> items) {
  V v = L(std::move(items));
  v.undef_tail = true;
  return v;
}
inline V T(std::vector<V> items) { return {V::Tuple, 0, std::move(items)}; }
inline V N(std::function<addr_t()> make) { return {V::Built, 0, {}, false, std::move(make)}; }

inline addr_t undef_closure() { return make_closure(e__StdMisc__nundef, {}); }

// Builds the value; the node is returned (valid until the next allocation).
inline addr_t build_value(const V &v) {
  switch (v.kind) {
    case V::Int: return make_int(v.i);
    case V::Bool: return make_bool(v.i != 0);
    case V::Undef: return undef_closure();
    case V::Built: return v.make();
    case V::List: {
      push_a(v.undef_tail ? undef_closure() : nil_node());
      for (size_t k = v.items.size(); k-- > 0;) {
        addr_t element = build_value(v.items[k]);
        addr_t cell = make_cons(element, a_slot(0));
        a_slot(0) = cell;
      }
      return pop_a();
    }
    case V::Tuple: {
      for (const V &item : v.items) push_a(build_value(item));
      int n = int(v.items.size());
      addr_t t = n == 2 ? make_constructor(_Tuple, {a_slot(1), a_slot(0)})
                        : make_constructor(_Tuple, {a_slot(2), a_slot(1), a_slot(0)});
      asp -= 4 * uint32_t(n);
      return t;
    }
  }
  return 0;
}

// Shows the node on top of the A stack (left there).  Lists show at most
// `limit` elements, then "...".
inline void show_top(std::string &out, bool force, int limit) {
  addr_t n = a_slot(0);
  if (force) {
    n = eval(n);
    a_slot(0) = n;
  } else if (!in_hnf(n)) {
    out += "~";
    return;
  }
  uint32_t w = word(n);
  if (w == INT + 2) {
    out += std::to_string(int_value(n));
  } else if (w == BOOL + 2) {
    out += bool_value(n) ? "True" : "False";
  } else if (w == CHAR + 2) {
    out += "'" + std::string(1, char(char_value(n))) + "'";
  } else if (w == _STRING__ + 2 || w == hnf_word(ARRAY, 1)) {
    out += "\"" + std::string(string_text(string_object(n))) + "\"";
  } else if (w == hnf_word(_Nil, 0)) {
    out += "[]";
  } else if (w == hnf_word(_Cons, 2) && force) {
    out += "[";
    push_a(n);
    for (int count = 0;; ++count) {
      if (count == limit) {
        out += "...";
        break;
      }
      push_a(word(a_slot(0), 1));
      show_top(out, true, limit);
      asp -= 4;
      addr_t next = eval(word(a_slot(0), 2));
      if (word(next) != hnf_word(_Cons, 2)) break;
      a_slot(0) = next;
      out += ",";
    }
    asp -= 4;
    out += "]";
  } else if (w == hnf_word(_Cons, 2)) {
    if (limit == 0) {
      out += "...";
      return;
    }
    push_a(word(n, 1));
    show_top(out, false, limit);
    a_slot(0) = word(a_slot(1), 2);
    out += ":";
    show_top(out, false, limit - 1);
    asp -= 4;
  } else if ((w & 2) && descriptor_of(w) == _Tuple) {
    int k = args_held(w);
    out += "(";
    for (int i = 1; i <= k; ++i) {
      push_a(constructor_arg(a_slot(0), k, i));
      show_top(out, force, limit);
      asp -= 4;
      if (i < k) out += ",";
    }
    out += ")";
  } else {
    out += "?";
  }
}

inline std::string show(addr_t n, bool force, int limit = 1000) {
  std::string out;
  push_a(n);
  show_top(out, force, limit);
  asp -= 4;
  return out;
}

}  // namespace tirel::test
