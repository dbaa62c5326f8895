// Small pieces that the hand-compiled programs (examples/ and bench/tirel/)
// share, written as the compiler's code generator emits them inline: empty
// nodes for strict calls, Int nodes placed in a bump, list nodes filled into
// a root, and the lazy entries of functions of one and two arguments.
#pragma once

#include "tirel/compiled.hpp"

namespace tirel::support {

// An empty node for a strict call to fill (a black hole until then).
inline addr_t create_node() {
  addr_t n = allocate(3);
  word(n, 0) = _reserve;
  return n;
}

// Words that an Int node for v takes in a bump: none for the shared small
// integers.
inline uint32_t int_words(int32_t v) { return v >= 0 && v <= 32 ? 0 : 2; }

// The Int node for v: a shared small integer, or a node stored at `at`,
// which then moves past it.
inline addr_t store_int(addr_t &at, int32_t v) {
  if (v >= 0 && v <= 32) return small_integers + 8 * uint32_t(v);
  addr_t n = at;
  word(n, 0) = INT + 2;
  sword(n + 4) = v;
  at += 8;
  return n;
}

inline bool is_nil(addr_t list) { return word(list, 0) == hnf_word(_Nil, 0); }
inline addr_t nil() { return static_node(_Nil); }

inline void fill_cons(addr_t root, addr_t head, addr_t tail) {
  word(root, 0) = hnf_word(_Cons, 2);
  word(root, 1) = head;
  word(root, 2) = tail;
}
inline void fill_nil(addr_t root) { word(root, 0) = hnf_word(_Nil, 0); }

// Lazy entries (A1 = the partial application, A0 = the last argument) of a
// function of one or two arguments: the value of the full application,
// computed by its eval-args entry into a new root.
template <void (*EvalArgs)()>
void lazy_entry_1() {
  push_a(A0);
  addr_t root = create_node();
  A1 = pop_a();
  A0 = root;
  EvalArgs();
}
template <void (*EvalArgs)()>
void lazy_entry_2() {
  push_a(word(A1, 1));
  push_a(A0);
  addr_t root = create_node();
  A0 = pop_a();
  A1 = pop_a();
  push_a(root);
  EvalArgs();
}

}  // namespace tirel::support
