// Test support: calling a library function the three ways compiled code
// does, with its argument nodes on the A stack (the first deepest):
//
//   via_node_entry  a closure of the node entry over the arguments, each
//                   strict one delayed behind a closure of `delay` when
//                   one is given, evaluated by the machine; the result node;
//   via_apply       the descriptor's partial application completed by the
//                   run-time apply, one argument at a time; the result node;
//   via_strict_entry  the strict entry with the arguments evaluated, unboxed
//                   and placed by the register rule; the result is left in
//                   the registers.
//
// Each way takes the arguments off the A stack.  `Outcome` reads a result
// the same way from a result node or from the registers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tirel/module.hpp"

namespace tirel::test {

inline const LibraryFunction &library_function(const char *module, const char *name) {
  const Module *m = find_module(module);
  const LibraryFunction *f = m ? m->function(name) : nullptr;
  if (!f) {
    ADD_FAILURE() << module << "." << name << " not found";
    std::abort();
  }
  return *f;
}

// The closure of the node entry, evaluated in place; `delay` (a node entry
// of one strict argument returning it, or 0) wraps every strict argument.
inline addr_t via_node_entry(const LibraryFunction &f, addr_t delay = 0) {
  int n = f.arity;
  for (int i = 0; i < n; ++i) {
    if (!delay || f.argument_kinds[i] == Kind::Lazy) continue;
    addr_t delayed = make_closure(delay, {a_slot(n - 1 - i)});
    a_slot(n - 1 - i) = delayed;
  }
  addr_t closure;
  switch (n) {
    case 0: closure = make_closure(f.node_entry, {}); break;
    case 1: closure = make_closure(f.node_entry, {a_slot(0)}); break;
    case 2: closure = make_closure(f.node_entry, {a_slot(1), a_slot(0)}); break;
    case 3: closure = make_closure(f.node_entry, {a_slot(2), a_slot(1), a_slot(0)}); break;
    default:
      EXPECT_EQ(n, 4) << f.name;
      closure = make_closure(f.node_entry, {a_slot(3), a_slot(2), a_slot(1), a_slot(0)});
      break;
  }
  asp -= 4 * n;
  push_a(closure);
  addr_t value = eval(closure);
  addr_t root = pop_a();
  EXPECT_EQ(value, root) << f.name << ": not filled in place";
  return value;
}

inline addr_t via_apply(const LibraryFunction &f) {
  int n = f.arity;
  addr_t g = static_node(f.descriptor);
  addr_t value;
  switch (n) {
    case 1: value = apply(g, {a_slot(0)}); break;
    case 2: value = apply(g, {a_slot(1), a_slot(0)}); break;
    case 3: value = apply(g, {a_slot(2), a_slot(1), a_slot(0)}); break;
    default:
      EXPECT_EQ(n, 4) << f.name;
      value = apply(g, {a_slot(3), a_slot(2), a_slot(1), a_slot(0)});
      break;
  }
  asp -= 4 * n;
  return value;
}

// Places the arguments by the register rule: per register class, one in
// register 0, two or more in 1 and 0 and the rest on the class's stack,
// the third on top.  A File takes two basic places, its number first.
inline void via_strict_entry(const LibraryFunction &f) {
  int n = f.arity;
  for (int i = 0; i < n; ++i) {
    if (f.argument_kinds[i] == Kind::Lazy) continue;
    addr_t value = eval(a_slot(n - 1 - i));
    a_slot(n - 1 - i) = value;
  }
  std::vector<uint32_t> a, b;
  std::vector<double> reals;
  for (int i = 0; i < n; ++i) {
    addr_t node = a_slot(n - 1 - i);
    switch (f.argument_kinds[i]) {
      case Kind::Int: b.push_back(uint32_t(int_value(node))); break;
      case Kind::Char: b.push_back(char_value(node)); break;
      case Kind::Bool: b.push_back(bool_value(node)); break;
      case Kind::File: b.push_back(word(node, 1)), b.push_back(word(node, 2)); break;
      case Kind::Real: reals.push_back(real_value(node)); break;
      case Kind::String: a.push_back(string_object(node)); break;
      case Kind::Node:
      case Kind::Lazy: a.push_back(node); break;
    }
  }
  asp -= 4 * n;
  ASSERT_LE(reals.size(), 2u) << f.name;
  for (size_t j = b.size(); j-- > 2;) push_b(int32_t(b[j]));
  for (size_t j = a.size(); j-- > 2;) push_a(a[j]);
  if (b.size() == 1) B0 = int32_t(b[0]);
  if (b.size() >= 2) B1 = int32_t(b[0]), B0 = int32_t(b[1]);
  if (a.size() == 1) A0 = a[0];
  if (a.size() >= 2) A1 = a[0], A0 = a[1];
  if (reals.size() == 1) F0 = reals[0];
  if (reals.size() == 2) F1 = reals[0], F0 = reals[1];
  f.strict_entry();
}

// A result as the caller sees it: a basic value, a File, the object of a
// String result, or a node.
struct Outcome {
  int32_t value = 0;    // Int, Char, Bool; a File's number
  int32_t second = 0;   // a File's second word
  double real = 0;
  addr_t node = 0;      // the string or array object; the result node
};

inline Outcome outcome_of_node(Kind k, addr_t n) {
  Outcome o;
  switch (k) {
    case Kind::Int: EXPECT_EQ(word(n), INT + 2); o.value = int_value(n); break;
    case Kind::Char: EXPECT_EQ(word(n), CHAR + 2); o.value = char_value(n); break;
    case Kind::Bool: EXPECT_EQ(word(n), BOOL + 2); o.value = bool_value(n); break;
    case Kind::Real: EXPECT_EQ(word(n), REAL + 2); o.real = real_value(n); break;
    case Kind::File:
      EXPECT_EQ(word(n), tirel_FILE + 2);
      o.value = sword(n + 4), o.second = sword(n + 8);
      break;
    case Kind::String: EXPECT_EQ(word(n), hnf_word(ARRAY, 1)); o.node = word(n, 1); break;
    case Kind::Node:
    case Kind::Lazy: o.node = n; break;
  }
  return o;
}

inline Outcome outcome_of_registers(Kind k) {
  Outcome o;
  switch (k) {
    case Kind::Int:
    case Kind::Char:
    case Kind::Bool: o.value = B0; break;
    case Kind::Real: o.real = F0; break;
    case Kind::File: o.value = B1, o.second = B0; break;
    case Kind::String:
    case Kind::Node:
    case Kind::Lazy: o.node = A0; break;
  }
  return o;
}

}  // namespace tirel::test
