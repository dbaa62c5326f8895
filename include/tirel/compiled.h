/* The C interface for compiled code: what a compiler emitting C (or
 * assembly, or LLVM IR calling these names) needs to define its functions
 * and to build and evaluate nodes.  Compiles as C99, C11 and C++; the C++
 * helpers of tirel/compiled.hpp are written over it.
 *
 * Machine addresses are uint32_t offsets into the image (tirel_host gives
 * the host address).  Static data - descriptors, code records, name
 * records, static strings, CAF blocks - must lie in the image, so a
 * program lays it out by calling the tirel_define_... functions once per
 * process before tirel_main: from main, or from a function marked
 * __attribute__((constructor)) (the library's own data is laid out before
 * any program's).
 *
 * GC safety.  Anything that may allocate may move every heap node: a node
 * address held in a C variable is stale after such a call.  Keep nodes on
 * the A stack (tirel_push_a) across every call that may allocate, and read
 * them back afterwards (tirel_a_slot).  For that reason the builders take
 * their node arguments as A stack slots, named by depth (0: the top), and
 * read the slots themselves before they allocate; they leave the A stack
 * as it was.  A builder's result is valid until the next allocation.  Two
 * calls that may allocate never share one argument list (C leaves the order
 * of evaluation unspecified): write
 *     uint32_t n = tirel_make_int(i);  tirel_push_a(n);
 * never  tirel_push_a(tirel_make_int(i))  beside another allocating call,
 * nor  tirel_set_word(node, 1, tirel_make_int(i))  (node may be read first).
 * What allocates: tirel_allocate, every tirel_make_... except
 * tirel_make_char and tirel_make_int for 0 ... 32, tirel_eval and
 * tirel_eval_slot (they run code), tirel_apply and tirel_apply_args.
 * Run tests under TIREL_GC_STRESS=1 TIREL_GC_VERIFY=1, which make every
 * such mistake fail at once.
 *
 * A run-time error ends the run by unwinding through the caller's frames:
 * C code is compiled with unwind tables (the default on x86-64), and with
 * -fwrapv -fno-strict-aliasing like every user of these headers. */
#ifndef TIREL_COMPILED_H
#define TIREL_COMPILED_H

#include <stdint.h>
#include <string.h>

#include "tirel/machine.h"
#include "tirel/runtime.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A host routine that a code address names, or a machine routine. */
typedef void (*tirel_routine)(void);

/* A guaranteed tail transfer from one entry into another, which must not
 * grow the host stack:  TIREL_MUSTTAIL return next();  (clang). */
#if defined(__has_attribute)
#if __has_attribute(musttail)
#define TIREL_MUSTTAIL __attribute__((musttail))
#endif
#endif

/* --- Image words ---------------------------------------------------------- */

static inline uint32_t *tirel_word_at(uint32_t a) { return (uint32_t *)tirel_host(a); }
/* Word i of the node (or block) at n. */
static inline uint32_t tirel_word(uint32_t n, uint32_t i) { return *tirel_word_at(n + 4 * i); }
static inline void tirel_set_word(uint32_t n, uint32_t i, uint32_t w) { *tirel_word_at(n + 4 * i) = w; }

/* --- The stacks ----------------------------------------------------------- */

/* The end of the A stack (stack_p + stack_size), the lowest usable BC stack
 * address, and the lowest host stack address evaluation may reach. */
extern uint32_t tirel_a_stack_limit;
extern uint32_t tirel_bc_stack_floor;
extern uintptr_t tirel_host_stack_limit;

static inline void tirel_push_a(uint32_t node) {
  if (asp >= tirel_a_stack_limit) stack_overflow();
  *tirel_word_at(asp) = node;
  asp += 4;
}
static inline uint32_t tirel_pop_a(void) {
  asp -= 4;
  return *tirel_word_at(asp);
}
/* The A stack slot `depth` places below the top (0: the top). */
static inline uint32_t tirel_a_slot_address(int depth) { return asp - 4 * (uint32_t)(depth + 1); }
static inline uint32_t tirel_a_slot(int depth) { return *tirel_word_at(tirel_a_slot_address(depth)); }
static inline void tirel_set_a_slot(int depth, uint32_t node) { *tirel_word_at(tirel_a_slot_address(depth)) = node; }

/* Basic values on the BC stack, which grows downwards. */
static inline void tirel_push_b(int32_t v) {
  if (bsp - 4 < tirel_bc_stack_floor) stack_overflow();
  bsp -= 4;
  *(int32_t *)tirel_host(bsp) = v;
}
static inline int32_t tirel_pop_b(void) {
  int32_t v = *(int32_t *)tirel_host(bsp);
  bsp += 4;
  return v;
}
/* A real takes two BC stack words, its low word at the lower address. */
static inline void tirel_push_real(double d) {
  if (bsp - 8 < tirel_bc_stack_floor) stack_overflow();
  bsp -= 8;
  memcpy(tirel_host(bsp), &d, sizeof d);
}
static inline double tirel_pop_real(void) {
  double d;
  memcpy(&d, tirel_host(bsp), sizeof d);
  bsp += 8;
  return d;
}

/* The host stack pointer, read directly so that an entry needs no frame. */
static inline uintptr_t tirel_host_stack_pointer(void) {
#if defined(__x86_64__)
  uintptr_t sp;
  __asm__("mov %%rsp, %0" : "=r"(sp));
  return sp;
#else
  return (uintptr_t)__builtin_frame_address(0);
#endif
}
/* Ends the run with "Stack overflow." when the host stack is nearly used up:
 * every entry that may recurse without going through tirel_eval calls it. */
static inline void tirel_check_host_stack(void) {
  if (tirel_host_stack_pointer() < tirel_host_stack_limit) stack_overflow();
}

/* --- Nodes ---------------------------------------------------------------- */

/* Word 0 of an HNF node of descriptor D holding k arguments. */
static inline uint32_t tirel_hnf_word(uint32_t descriptor, int k) { return descriptor + 2 + 8 * (uint32_t)k; }
/* The static node of a descriptor: a value holding no arguments (a nullary
 * constructor, or a function value to which nothing is applied yet). */
static inline uint32_t tirel_static_node(uint32_t descriptor) { return descriptor - 12; }
static inline uint32_t tirel_nil(void) { return tirel_static_node(_Nil); }
/* Whether node n is in head normal form (word 0 a descriptor word). */
static inline int tirel_in_hnf(uint32_t n) { return (tirel_word(n, 0) & 2) != 0; }

/* Argument i (1-based) of an HNF node holding k arguments: k <= 2 inline,
 * k > 2 argument 1 inline and the others in the block word 2 points at. */
static inline uint32_t tirel_arg(uint32_t node, int k, int i) {
  if (i == 1) return tirel_word(node, 1);
  if (i == 2 && k == 2) return tirel_word(node, 2);
  return tirel_word(tirel_word(node, 2), (uint32_t)(i - 2));
}

/* The values of basic nodes in HNF. */
static inline int32_t tirel_int_value(uint32_t n) { return (int32_t)tirel_word(n, 1); }
static inline unsigned char tirel_char_value(uint32_t n) { return *tirel_host(n + 4); }
static inline int tirel_bool_value(uint32_t n) { return *tirel_host(n + 4) != 0; }
static inline double tirel_real_value(uint32_t n) {
  double d;
  memcpy(&d, tirel_host(n + 4), sizeof d);
  return d;
}
/* A _STRING__ node: its length in bytes and its characters, a host pointer
 * valid until the next allocation. */
static inline uint32_t tirel_string_length(uint32_t s) { return tirel_word(s, 1); }
static inline const char *tirel_string_chars(uint32_t s) { return (const char *)tirel_host(s + 8); }

/* Overwrites the root with an HNF value: its 3 words. */
static inline void tirel_fill(uint32_t root, uint32_t value) {
  uint32_t w0 = tirel_word(value, 0), w1 = tirel_word(value, 1), w2 = tirel_word(value, 2);
  tirel_set_word(root, 0, w0);
  tirel_set_word(root, 1, w1);
  tirel_set_word(root, 2, w2);
}

/* --- Static data (laid out before tirel_main) ----------------------------- */

/* A constructor or function descriptor of arity 0 ... 255 with `name`;
 * curry positions 0 ... arity - 2 get the library's yet_args_needed
 * routines, the last one `last_entry` (a lazy entry's code address, or
 * _hnf).  Returns D; tirel_static_node(D) is its value holding nothing. */
uint32_t tirel_define_descriptor(const char *name, int arity, uint32_t last_entry);
/* A constructor: its last curry position builds the full node. */
uint32_t tirel_define_constructor(const char *name, int arity);
/* A record descriptor R with its type string, one letter per field in
 * declaration order ("aaia", "ii", ...): 'a' a pointer field, 'r' and 'f'
 * two basic words, any other letter one. */
uint32_t tirel_define_record(const char *name, const char *type_string);
/* A module name record ("StdInt"): what a match error names. */
uint32_t tirel_define_name_record(const char *text);
/* A static _STRING__ node holding `length` bytes. */
uint32_t tirel_define_static_string(const char *chars, uint32_t length);

/* A code record: `entry` is the routine a code address names (a node
 * entry), `arity` the argument count of its closures, `descriptor` the
 * function's descriptor (or 0), `stub` what entering its update stub runs
 * (tirel_eval_upd_routine(arity); NULL: eval_fill) and `eval_args` the
 * eval-args entry that stub continues in.  Returns the code address. */
uint32_t tirel_make_code(tirel_routine entry, int32_t arity, uint32_t descriptor, tirel_routine stub,
                         tirel_routine eval_args);
/* eval_upd_0 ... eval_upd_32 by number. */
tirel_routine tirel_eval_upd_routine(int n);
/* The node entry that serves every function: black-holes the closure in A0
 * and continues in the eval-args entry named in its code record, with the
 * arguments as eval-args entries receive them. */
void tirel_node_entry(void);

/* A function of arity 0 ... 32 in one call (another arity, or a missing
 * entry, stops the process with a message naming the function): its
 * descriptor (whose last curry position runs `lazy`, NULL only for arity
 * 0) and the code address of its
 * node entry (tirel_node_entry, update stub eval_upd_<arity>, continuing in
 * `eval_args`).  Entries receive and leave:
 *   eval-args  arity <= 1: A1 = argument 1 (the closure itself for arity
 *              0), A0 = the root.  arity >= 2: the root pushed on the A
 *              stack, arguments arity ... 3 pushed above it, A1 = argument
 *              1, A0 = argument 2.  It fills the root with the value
 *              (tirel_fill), pops its A stack slots and leaves the root in
 *              A0.
 *   lazy       A1 = the partial application holding arity - 1 arguments
 *              (tirel_arg), A0 = the last one; the value in A0, in HNF. */
void tirel_define_function(const char *name, int arity, tirel_routine eval_args, tirel_routine lazy,
                           uint32_t *descriptor, uint32_t *node_entry);

/* A CAF root block of `count` slots in static data: word 0 of the block
 * holds the count, words 1 ... count the slots (tirel_set_word(block, i,
 * node)), which must hold nodes before the block is appended to the run's
 * CAF list, when the CAF is first evaluated in a run. */
uint32_t tirel_define_caf_block(uint32_t count);
void tirel_register_caf_block(uint32_t block);

/* --- Allocation ----------------------------------------------------------- */

/* Reserves `words` heap words, collecting when the heap is full; `live`
 * tells which node registers hold nodes to keep: 0 none, 1 A0, 2 A0 and
 * A1.  Returns the first word's address; the caller writes every word.
 * Inline, for short requests: if (hp >= end_heap) collect_0(); ... */
uint32_t tirel_allocate(uint32_t words, int live);

/* --- Builders: node arguments are A stack slots (depth, 0: the top) ------- */

uint32_t tirel_make_int(int32_t value);        /* 0 ... 32 static */
uint32_t tirel_make_char(unsigned char c);     /* static, never allocates */
uint32_t tirel_make_bool(int value);
uint32_t tirel_make_real(double value);
uint32_t tirel_make_string(const char *chars, uint32_t length);
uint32_t tirel_make_cons(int head_slot, int tail_slot);
/* An HNF node of descriptor D holding `count` arguments: a constructor
 * (count = its arity), a tuple (D = _Tuple), or a partial application of a
 * function (count below its arity).  Count 0 gives the static node. */
uint32_t tirel_make_constructor(uint32_t descriptor, int count, const int *slots);
/* A record node of descriptor R: its pointer fields from the slots (as
 * many as R has), then its basic words (a real: two words, low first). */
uint32_t tirel_make_record(uint32_t record_descriptor, const int *pointer_slots, const uint32_t *basic_words);
/* A closure of code address `code` holding `count` arguments. */
uint32_t tirel_make_closure(uint32_t code, int count, const int *slots);
/* The lazy application f x of a function value: a closure of
 * e__system__nAP, which applies f to x when it is evaluated. */
uint32_t tirel_make_application(int function_slot, int argument_slot);

/* A list of slot depths and its length for the builders above, in C:
 *   tirel_make_closure(n_map, TIREL_SLOTS(1, 0))   (map f xs, f below xs) */
#define TIREL_SLOTS(...) \
  (int)(sizeof((const int[]){__VA_ARGS__}) / sizeof(int)), (const int[]) { __VA_ARGS__ }

/* --- Evaluation and application ------------------------------------------- */

/* Evaluates a node to head normal form and returns it.  The node is read
 * before anything moves it; other live nodes must be on the A stack. */
uint32_t tirel_eval(uint32_t node);
/* Evaluates the node in an A stack slot, stores the value there and
 * returns it. */
uint32_t tirel_eval_slot(int depth);
/* Applies the function value in one slot to the argument in another, at
 * once, through its descriptor's curry table: the value in HNF. */
uint32_t tirel_apply(int function_slot, int argument_slot);
/* f x1 x2 ... xn, applied left to right: the value in HNF. */
uint32_t tirel_apply_args(int function_slot, int count, const int *argument_slots);

#ifdef __cplusplus
}
#endif

#endif
