// Helpers for compiled Tirel code written by hand in C++, over the C
// interface of tirel/compiled.h.
//
// A compiled module reads like the code a compiler would emit: it lays out
// its descriptors and code records once, at load time, and its entries move
// nodes through the registers A0/A1, the A stack and the heap.
//
// GC safety: a node address in a host variable is stale after anything that
// may allocate.  Keep live nodes on the A stack (or in A0/A1 when calling a
// collect_ entry that preserves them).  The builders below protect their own
// node arguments on the A stack while they allocate; after such a call the
// caller's copies of those arguments are stale.  Never write
// `word(a, 2) = make_…(…)`: the right side may move `a`.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "tirel/compiled.h"
#include "tirel/image.hpp"
#include "tirel/machine.h"
#include "tirel/runtime.h"

namespace tirel {

using Routine = tirel_routine;

// Ends the run with "Stack overflow.\n" when the host stack is nearly used up.
// Every entry that may recurse without going through eval() calls it.
inline void check_host_stack() { tirel_check_host_stack(); }

// ---------------------------------------------------------------------------
// Descriptors and code records.

// The largest arity of a descriptor: a node holding 256 or more arguments
// would read as a record (its count half-word is >= 256).
constexpr int kMaxArity = 255;

// A constructor or function descriptor of `arity` (0 … kMaxArity; any other
// arity stops the process with a message naming the descriptor); curry
// positions 0 … arity − 2 get the yet_args_needed routines, the last
// `last_entry` (a lazy entry, a builder, or _hnf).  Returns D.
addr_t define_descriptor(std::string_view name, int arity, addr_t last_entry);
// A constructor: the last curry position builds the full node.
addr_t define_constructor(std::string_view name, int arity);
// A record descriptor R with the given type string ("aaia", …).
addr_t define_record(std::string_view name, std::string_view type_string);
// A module name record ("StdInt").
addr_t define_name_record(std::string_view text);
// A static string node.
addr_t define_static_string(std::string_view text);

// A code record for a node entry (or any code-addressable routine).  `stub`
// names what the update stub runs (eval_fill when null, or an eval_upd_N);
// `eval_args` is the routine eval_upd_N continues in.
addr_t make_code(Routine entry, int32_t arity, addr_t descriptor = 0, Routine stub = nullptr,
                 Routine eval_args = nullptr);
// The update stub routine eval_upd_N for N = 0 … 32.
Routine eval_upd_routine(int n);
// A function of arity 0 … 32: its descriptor, whose last curry position
// runs `lazy` (null for arity 0), and the code record of its node entry
// `node`, whose update stub is eval_upd_<arity> continuing in `eval_args`.
// Another arity or a missing entry stops the process with a message naming
// the function.
void define_function(std::string_view name, int arity, Routine node, Routine eval_args, Routine lazy,
                     uint32_t &descriptor, uint32_t &node_entry);

// Descriptor arithmetic of the node layout.
inline uint32_t hnf_word(addr_t descriptor, int k) { return tirel_hnf_word(descriptor, k); }
inline addr_t static_node(addr_t descriptor) { return tirel_static_node(descriptor); }
inline int descriptor_arity(addr_t descriptor) { return half(descriptor - 6); }
// For a word 0 p with bit 1 set: the arguments held and the descriptor.
inline int args_held(uint32_t p) { return half(p - 2); }
inline addr_t descriptor_of(uint32_t p) { return p - 2 - half(p); }
inline bool is_record_word(uint32_t p) { return half(p - 2) >= 256; }
// Record descriptor fields (R = p − 2).
inline int record_size(addr_t r) { return half(r) - 256; }
inline int record_pointers(addr_t r) { return half(r + 2); }
inline addr_t record_type_string(addr_t r) { return r + 4; }

// ---------------------------------------------------------------------------
// Stacks.

inline void push_a(addr_t n) { tirel_push_a(n); }
inline addr_t pop_a() { return tirel_pop_a(); }
// The A stack slot `depth` places below the top (0 = top).
inline uint32_t &a_slot(int depth) { return word(tirel_a_slot_address(depth)); }

inline void push_b(int32_t v) { tirel_push_b(v); }
inline int32_t pop_b() { return tirel_pop_b(); }

// ---------------------------------------------------------------------------
// Nodes.

inline bool in_hnf(addr_t n) { return tirel_in_hnf(n); }

// Fill: copy the 3 words of an HNF node over the root.
inline void fill(addr_t root, addr_t value) { tirel_fill(root, value); }

// Writes a value in head normal form over a root.  Strings and arrays are
// larger than a node, so the root becomes an ARRAY box holding them.
inline void fill_value(addr_t root, addr_t value) {
  uint32_t w0 = word(value);
  if (w0 == _STRING__ + 2 || w0 == _ARRAY__ + 2) {
    word(root, 0) = hnf_word(ARRAY, 1);
    word(root, 1) = value;
  } else {
    fill(root, value);
  }
}

// The library's routine table: the entry word of a code record holds the
// index of its host routine here.
extern Routine *const routine_table;

// Calls the routine at a code address: call_code, without the call into the
// library.
inline void enter_code(addr_t code) { routine_table[word(code)](); }

// The update stub in front of code address `code`; its first word holds the
// index of the routine it runs.
inline addr_t update_stub(addr_t code) { return code - 20; }

// Enters the update stub of the closure in A1 with a root in A0: the
// closure's value is computed into the root, which is returned in A0.  A
// tail position whose value is an unknown closure continues here.
inline void enter_update_stub() { [[clang::musttail]] return routine_table[word(update_stub(word(A1)))](); }

// One step of an application: the function node f, in head normal form,
// applied to the node x through its curry entry.  Returns the result (a
// partial application, or a saturated call's value), also in A0.
inline addr_t apply_step(addr_t f, addr_t x) {
  A1 = f;
  A0 = x;
  check_host_stack();
  enter_code(word(word(A1) + 2));
  return A0;
}

// Evaluates node n to HNF and returns it.  Live nodes must be on the A stack.
inline addr_t eval(addr_t n) {
  if (in_hnf(n)) return n;
  check_host_stack();
  A0 = n;
  enter_code(word(n));
  return A0;
}

// Evaluates node n as eval() does while the caller still needs the node
// `kept`: kept goes on the A stack only when n has to be entered, and holds
// its (possibly moved) address afterwards.
inline addr_t eval_keeping(addr_t n, addr_t &kept) {
  if (in_hnf(n)) return n;
  push_a(kept);
  addr_t value = eval(n);
  kept = pop_a();
  return value;
}

// Hands the n arguments of a closure to an eval-args entry with the root
// that receives its value: n <= 1: A1 = argument 1 (the closure itself for
// n = 0), A0 = the root.  n >= 2: the root pushed, arguments n … 3 on top
// of it, A1 = argument 1, A0 = argument 2.
inline void pass_closure_arguments(addr_t closure, addr_t root, int n) {
  if (n == 0) {
    A1 = closure;
    A0 = root;
  } else if (n == 1) {
    A1 = word(closure, 1);
    A0 = root;
  } else {
    push_a(root);
    for (int i = n; i >= 3; --i) push_a(word(closure, i));
    A1 = word(closure, 1);
    A0 = word(closure, 2);
  }
}

// The node entry of a function of N arguments: black-holes the closure in
// A0 and continues in its eval-args entry with the arguments, the closure
// as root.  (tirel_node_entry does the same for any function, reading N and
// the eval-args entry from the closure's code record.)
template <int N, Routine EvalArgs>
void node_entry() {
  addr_t node = A0;
  pass_closure_arguments(node, node, N);
  word(node, 0) = _reserve;
  [[clang::musttail]] return EvalArgs();
}

// ---------------------------------------------------------------------------
// Allocation with the limit test.  `live` tells which node registers the
// collect_ entry must keep: 0 none, 1 A0, 2 A0 and A1.
//
// Sizes are computed in 64 bits: a request whose end lies beyond the 32-bit
// address space cannot be named by an end address, so it goes to
// collect_oversized, which ends the run with "Heap full.\n" through the
// collector.  After a collection the area is checked once more, so that no
// request is ever served beyond the end of the allocation area.

// The collection for a request that no heap can hold.
[[noreturn]] void collect_oversized(int live);

// The long form: tests heap pointer + size − 32 against end_heap and calls
// collect_0l / collect_1l / collect_2l.
inline addr_t allocate_long(uint64_t words, int live = 0) {
  uint64_t end = uint64_t(hp) + 4 * words;
  if (end - 32 >= end_heap) {
    if (end > UINT32_MAX) collect_oversized(live);
    uint32_t end_minus_32 = uint32_t(end - 32);
    if (live == 0) collect_0l(end_minus_32);
    else if (live == 1) collect_1l(end_minus_32);
    else collect_2l(end_minus_32);
    if (uint64_t(hp) + 4 * words > heap_end_after_gc) out_of_memory_4();
  }
  addr_t n = hp;
  hp += uint32_t(4 * words);
  return n;
}

// Up to 32 bytes one test of the heap pointer against end_heap and
// collect_0 / collect_1 / collect_2; larger requests take the long form.
inline addr_t allocate(uint32_t words, int live = 0) {
  if (words > 8) return allocate_long(words, live);
  if (hp >= end_heap) {
    if (live == 0) collect_0();
    else if (live == 1) collect_1();
    else collect_2();
  }
  addr_t n = hp;
  hp += 4 * words;
  return n;
}

// A slot of the A stack, by depth (0: the top), named as a builder argument.
struct ASlot {
  int depth;
};

// A node argument of a builder: a node address, or an A stack slot that the
// builder reads itself, after every argument expression has been evaluated
// and before it allocates.  The order in which C++ evaluates arguments is
// unspecified, so a node read from the A stack beside an argument that
// allocates may be read before that allocation moves it:
//   make_cons(make_int(i), ASlot{0})    // sound in any order
//   make_cons(make_int(i), a_slot(0))   // a_slot(0) may be read first: stale
class NodeArg {
 public:
  NodeArg(addr_t node) : node_(node), depth_(-1) {}
  NodeArg(ASlot slot) : node_(0), depth_(slot.depth) {}
  // The node: the address given, or what the slot holds now.
  addr_t node() const { return depth_ < 0 ? node_ : a_slot(depth_); }

 private:
  addr_t node_;
  int depth_;
};

// Builds a node of word 0 `w0` and the given argument words (nodes or basic
// values), padded to at least `min_words`.  Node arguments are protected on
// the A stack while allocating.
addr_t build(uint32_t w0, std::initializer_list<NodeArg> node_args, uint32_t min_words = 0);
// A closure of code address `code` with its arguments inline (>= 3 words).
addr_t make_closure(addr_t code, std::initializer_list<NodeArg> args);
// A constructor node (or partial application) of descriptor D holding the
// arguments; more than 2 get an args block placed directly in front.
addr_t make_constructor(addr_t descriptor, std::initializer_list<NodeArg> args);
addr_t make_int(int32_t v);
addr_t make_char(unsigned char c);
addr_t make_bool(bool b);
addr_t make_real(double d);
addr_t make_cons(NodeArg head, NodeArg tail);
// A record node of descriptor R: its pointer fields (as many as R has),
// then its basic words (a Real field two words, low word first).  A record
// of more than 2 words gets a block of fields 2 … n directly in front.
addr_t make_record(addr_t record_descriptor, std::initializer_list<NodeArg> pointer_fields,
                   std::initializer_list<uint32_t> basic_words);
// The lazy application f x of a function value: a closure of
// e__system__nAP, which applies f to x when it is evaluated.
inline addr_t make_application(NodeArg f, NodeArg x) { return make_closure(e__system__nAP, {f, x}); }
inline addr_t nil_node() { return tirel_nil(); }
addr_t make_string(std::string_view text);

// Argument i (1-based) of an HNF constructor node holding n arguments.
inline addr_t constructor_arg(addr_t node, int n, int i) { return tirel_arg(node, n, i); }

// ---------------------------------------------------------------------------
// Application.  A function value is a partial application: word 0 points at
// its descriptor's curry table, whose entry at p + 2 applies one more
// argument (a yet_args_needed routine, a constructor's builder, the lazy
// entry, or _hnf).

// The code that applies one more argument to a node of word 0 p.
inline addr_t curry_code(uint32_t p) { return word(p + 2); }

// Applies the function value f to the argument x (AP f x, evaluated).
// Both are protected; the result is returned in HNF.
addr_t apply(addr_t f, addr_t x);
// Applies f to the arguments one at a time, left to right: f x1 x2 ….  All
// are protected; the result is returned in HNF.
addr_t apply(addr_t f, std::initializer_list<addr_t> args);

// ---------------------------------------------------------------------------
// Strings: descriptor word _STRING__ + 2, length in bytes, the characters
// padded to a multiple of 4.  A host view of the characters is valid only
// until the next allocation.

inline uint32_t string_length(addr_t s) { return word(s, 1); }
inline addr_t string_chars(addr_t s) { return s + 8; }
inline std::string_view string_text(addr_t s) {
  return {reinterpret_cast<const char *>(host(string_chars(s))), string_length(s)};
}

// The run-time string routines with node arguments protected.
addr_t concat_strings(addr_t first, addr_t second);             // catAC
addr_t slice_string(addr_t s, int32_t from, int32_t to);        // sliceAC
addr_t update_string(addr_t s, int32_t index, unsigned char c); // updateAC
bool strings_equal(addr_t a, addr_t b);                         // eqAC
int compare_strings(addr_t a, addr_t b);                        // cmpAC
// A string node holding a copy of the external text {length, characters}
// at machine address `text` outside the heap.
addr_t string_from_text(addr_t text);                           // string_to_string_node

// ---------------------------------------------------------------------------
// Arrays: descriptor word _ARRAY__ + 2, element count, element descriptor
// word, then the elements.

inline uint32_t array_count(addr_t a) { return word(a, 1); }
inline uint32_t array_element_descriptor(addr_t a) { return word(a, 2); }
inline addr_t array_elements(addr_t a) { return a + 12; }

// Arrays of `count` copies of one value: node pointers, integers, booleans
// (bytes), characters (a string) and reals.
addr_t make_array(addr_t element, uint32_t count);             // create_array
addr_t make_int_array(int32_t value, uint32_t count);          // create_arrayI
addr_t make_bool_array(bool value, uint32_t count);            // create_arrayB
addr_t make_char_array(unsigned char c, uint32_t count);       // create_arrayC
addr_t make_real_array(double value, uint32_t count);          // create_arrayR
// An array of `count` unboxed records of descriptor R, each a copy of the
// element given by its pointer fields and its basic words (a Real field
// takes two words, low word first).
addr_t make_record_array(addr_t record_descriptor, uint32_t count, std::initializer_list<addr_t> pointer_fields,
                         std::initializer_list<uint32_t> basic_words);  // create_r_array

// A CAF root block of `count` slots in static data: word 0 holds the count,
// words 1 … count the slots; register_caf_block appends it to the run's
// CAF list (its slots must hold nodes by then).
addr_t define_caf_block(uint32_t count);
void register_caf_block(addr_t block);

}  // namespace tirel
