// Support for the C++ that tirelc generates from Tirel source.
//
// Every function of a program has a frame entry: its arguments lie on the
// A stack, argument 1 deepest, the strict ones already in head normal
// form; the entry leaves its value (in head normal form) in A0 and takes
// its arguments off.  Inside, the frame's slots are read through the frame
// base `fp`, an address of the A stack, which a collection never moves:
// `slot(fp, i)` is argument or local i, whatever was allocated since.
// The node, eval-args and lazy entries of the machine's calling convention
// move their arguments into such a frame and call the frame entry.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "tirel/foreign_calls.hpp"
#include "tirel/module.hpp"
#include "tirel/program_records.hpp"

namespace tirel::program {

// Set by an eval-args entry just before it calls a frame entry: the root
// lies below the frame, and the frame entry may write its value straight
// into it.  Every frame entry reads and clears it on entry, and a call in
// tail position passes its own on.
inline bool root_below = false;

// Slot i of the frame whose first slot is at A stack address fp.
inline uint32_t &slot(addr_t fp, uint32_t i) { return word(fp + 4u * i); }

// Cuts the A stack back to `depth` slots of the frame at fp.
inline void cut(addr_t fp, uint32_t depth) { asp = fp + 4u * depth; }

// Pushes n (at least 1) slots with one test of the stack's end, as n
// push_a calls would: returns the address of the first, which the caller
// fills before anything may allocate.
inline addr_t reserve_a(uint32_t n) {
  addr_t at = asp;
  if (at + 4u * (n - 1) >= tirel_a_stack_limit) stack_overflow();
  asp = at + 4u * n;
  return at;
}

// A frame entry tests once, on entry, that its deepest frame (`depth`
// slots from fp) fits on the A stack, as a push_a of its top slot would;
// the pushes of its body then need no test of their own.
inline void frame_room(addr_t fp, uint32_t depth) {
  if (fp + 4u * (depth - 1) >= tirel_a_stack_limit) stack_overflow();
}
inline void push_frame(addr_t n) {
  word(asp) = n;
  asp += 4u;
}
inline addr_t reserve_frame(uint32_t n) {
  addr_t at = asp;
  asp = at + 4u * n;
  return at;
}

// A node of word 0 `w0` holding the nodes of the `count` frame slots from
// `first` on, of at least `min_words` words (3 for a closure), allocated
// inline; the slots are read after the allocation, which may move them.
inline addr_t build_from_frame(uint32_t w0, addr_t fp, uint32_t first, uint32_t count, uint32_t min_words) {
  addr_t n = allocate(count + 1 < min_words ? min_words : count + 1);
  word(n, 0) = w0;
  for (uint32_t i = 0; i < count; ++i) word(n, i + 1) = slot(fp, first + i);
  return n;
}

// The same over frame slots named one by one.
inline addr_t build_from_slots(uint32_t w0, addr_t fp, std::initializer_list<uint32_t> slots, uint32_t min_words) {
  uint32_t count = uint32_t(slots.size());
  addr_t n = allocate(count + 1 < min_words ? min_words : count + 1);
  word(n, 0) = w0;
  uint32_t i = 1;
  for (uint32_t s : slots) word(n, i++) = slot(fp, s);
  return n;
}

// The Int node of v, allocated inline: the shared node of 0 … 32.
inline addr_t box_int(int32_t v) {
  if (v >= 0 && v <= 32) return small_integers + 8 * uint32_t(v);
  addr_t n = allocate(2);
  word(n, 0) = INT + 2;
  sword(n + 4) = v;
  return n;
}

// Evaluates slot i of the frame in place and returns its value; a slot in
// head normal form is only read.
inline addr_t eval_slot(addr_t fp, uint32_t i) {
  addr_t n = slot(fp, i);
  if (in_hnf(n)) return n;
  addr_t value = eval(n);
  slot(fp, i) = value;
  return value;
}

// The value of the function in frame slot f applied to frame slots xs,
// in head normal form (as apply does, one argument at a time).  Each
// argument is read from its slot after the step before it and the
// function's evaluation, which may have moved it.
inline addr_t apply_slots(addr_t fp, uint32_t f, std::initializer_list<uint32_t> xs) {
  addr_t g = slot(fp, f);
  for (uint32_t x : xs) {
    addr_t function = eval(g);
    g = apply_step(function, slot(fp, x));
  }
  return eval(g);
}

// Leaves a frame entry whose value is in A0: the frame goes.  An entry
// entered from its eval-args entry (`into_root`) has the root just below
// its frame: the value is written over it unless it is the root already,
// the root goes too and is the value in A0, so that the eval-args entry
// can continue in the frame entry with a tail call.
inline void leave_frame(addr_t fp, bool into_root) {
  if (!into_root) {
    asp = fp;
    return;
  }
  addr_t root = word(fp - 4u);
  if (A0 != root) fill_value(root, A0);
  A0 = root;
  asp = fp - 4u;
}

// The arguments of an eval-args entry (see tirel/compiled.hpp) become a
// frame above the root: argument 1 deepest.
inline void frame_from_eval_args(int arity) {
  if (arity == 0) {
    push_a(A0);  // the root
    return;
  }
  if (arity == 1) {
    addr_t at = reserve_a(2);
    word(at) = A0;
    word(at + 4u) = A1;
    return;
  }
  addr_t first = A1, second = A0;
  addr_t rest[32];
  for (int i = 0; i < arity - 2; ++i) rest[i] = pop_a();  // argument 3 on top
  addr_t at = reserve_a(uint32_t(arity));
  word(at) = first;
  word(at + 4u) = second;
  for (int i = 0; i < arity - 2; ++i) word(at + 4u * uint32_t(i + 2)) = rest[i];
}

// The arguments of a lazy entry: those the partial application in A1
// holds, then the last one in A0.
inline void frame_from_partial(int arity) {
  addr_t partial = A1, last = A0;
  for (int i = 1; i < arity; ++i) push_a(constructor_arg(partial, arity - 1, i));
  push_a(last);
}

// Evaluates the strict arguments of a frame of `arity` slots on top of the
// A stack, left to right.
// Each slot's address is taken from asp afresh (an evaluation leaves asp
// as it found it), so that nothing but asp lives across the evaluations:
// an entry that does this and then continues in its frame entry with a tail
// call keeps only a small host frame during the evaluations.
inline void eval_strict_arguments(int arity, std::initializer_list<int> strict) {
  for (int i : strict) {
    addr_t n = word(asp - 4u * uint32_t(arity - i));
    if (in_hnf(n)) continue;
    check_host_stack();
    A0 = n;
    enter_code(word(n));
    word(asp - 4u * uint32_t(arity - i)) = A0;
  }
}

// A string value: an ARRAY box holding a static string node.
inline addr_t make_string_box(addr_t string) {
  addr_t box = allocate(2);
  word(box, 0) = hnf_word(ARRAY, 1);
  word(box, 1) = string;
  return box;
}

// The string object of a String value, as the string routines take it.
inline addr_t string_of(addr_t value) { return string_object(value); }

// A constant applicative form: one slot of a CAF block, which holds a
// closure of its function from its first use in a run on and then its
// value.  A library module's CAF outlives a run: the next run starts it
// afresh (its heap is gone).
struct Caf {
  addr_t block = 0;
  uint32_t run = 0;  // the run that registered the block (tirel_run_serial)
};

inline addr_t caf_node(Caf &caf, addr_t code) {
  if (caf.run != tirel_run_serial) {
    addr_t closure = make_closure(code, {});
    word(caf.block, 1) = closure;
    register_caf_block(caf.block);
    caf.run = tirel_run_serial;
  }
  return word(caf.block, 1);
}

// Values of a block that refer to each other are closures made before
// any of them is complete: each is allocated with its arguments open (the
// empty list stands in, so that a collection meanwhile finds valid
// nodes), and close_argument sets them all before anything can evaluate
// one of the closures.
inline addr_t make_open_closure(addr_t code, int arity) {
  uint32_t words = uint32_t(arity < 2 ? 3 : arity + 1);
  addr_t closure = allocate(words);
  word(closure, 0) = code;
  for (uint32_t i = 1; i < words; ++i) word(closure, i) = nil_node();
  return closure;
}

inline void close_argument(addr_t closure, int i, addr_t value) { word(closure, uint32_t(i + 1)) = value; }

extern "C" void e__StdInt__srem();
extern "C" void e__StdInt__s_D_Ai();

// x rem y and x / y on Int, inline where the processor's division gives
// the value; StdInt's strict entries decide the others (y = 0 ends the run
// with its error, the smallest Int divided by -1 does not trap).
inline int32_t int_rem(int32_t x, int32_t y) {
  if (y != 0 && y != -1) return x % y;
  B1 = x;
  B0 = y;
  e__StdInt__srem();
  return B0;
}
inline int32_t int_quotient(int32_t x, int32_t y) {
  if (y != 0 && y != -1) return x / y;
  B1 = x;
  B0 = y;
  e__StdInt__s_D_Ai();
  return B0;
}

// No equation of a rule matched.
[[noreturn]] inline void match_error(addr_t rule, addr_t module) {
  B1 = int32_t(rule);
  B0 = int32_t(module);
  _match__error();
}

}  // namespace tirel::program

#include "tirel/program_array.hpp"
