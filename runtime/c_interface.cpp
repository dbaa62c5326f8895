// The C interface for compiled code (tirel/compiled.h): the exported
// functions over the compiled-code helpers.  Node arguments come as A stack
// slots; each function reads all its slots before anything may allocate.
#include <cstdio>
#include <cstdlib>

#include "runtime/builders.h"
#include "runtime/code.h"
#include "runtime/state.h"

namespace tirel {
namespace {

// The nodes in the given A stack slots, read now.
struct SlotNodes {
  addr_t nodes[kMaxBuilderArgs];
  size_t count;
  // A negative count is treated as 0, so the slot array is not read at all.
  SlotNodes(const int *slots, int n) : count(n < 0 ? 0 : size_t(n)) {
    check_builder_args(count);
    // These are copies of the addresses, valid only until the next allocation, so they go straight
    // to a builder that protects them.
    for (size_t i = 0; i < count; ++i) nodes[i] = a_slot(slots[i]);
  }
};

}  // namespace
}  // namespace tirel

using namespace tirel;

extern "C" {

// --- Static data -------------------------------------------------------------

uint32_t tirel_define_descriptor(const char *name, int arity, uint32_t last_entry) {
  return define_descriptor(name, arity, last_entry);
}

uint32_t tirel_define_constructor(const char *name, int arity) { return define_constructor(name, arity); }

uint32_t tirel_define_record(const char *name, const char *type_string) { return define_record(name, type_string); }

uint32_t tirel_define_name_record(const char *text) { return define_name_record(text); }

uint32_t tirel_define_static_string(const char *chars, uint32_t length) {
  return define_static_string({chars, length});
}

uint32_t tirel_make_code(tirel_routine entry, int32_t arity, uint32_t descriptor, tirel_routine stub,
                         tirel_routine eval_args) {
  return make_code(entry, arity, descriptor, stub, eval_args);
}

tirel_routine tirel_eval_upd_routine(int n) { return eval_upd_routine(n); }

// node_entry<N, EvalArgs> with N and the eval-args entry read from the code
// record of the closure in A0.
void tirel_node_entry(void) {
  addr_t node = A0;
  // The code address must be taken from word 0 now, because that word is overwritten with _reserve
  // below. The eval-args entry and the arity are both found through it.
  addr_t code = word(node);
  Routine eval_args = code_eval_args(code);
  pass_closure_arguments(node, node, code_arity(code));
  word(node, 0) = _reserve;
  // The guaranteed tail call drops this frame before eval_args runs, so nested evaluations do not
  // pile up frames of this function on the host stack.
  [[clang::musttail]] return eval_args();
}

void tirel_define_function(const char *name, int arity, tirel_routine eval_args, tirel_routine lazy,
                           uint32_t *descriptor, uint32_t *node_entry) {
  // The same entry serves each function defined here, since it finds arity and eval-args routine
  // at run time. Both output pointers are dereferenced, so neither may be null.
  define_function(name, arity, tirel_node_entry, eval_args, lazy, *descriptor, *node_entry);
}

uint32_t tirel_define_caf_block(uint32_t count) { return define_caf_block(count); }

void tirel_register_caf_block(uint32_t block) { register_caf_block(block); }

// --- Allocation and builders -------------------------------------------------

uint32_t tirel_allocate(uint32_t words, int live) { return allocate(words, live); }

uint32_t tirel_make_int(int32_t value) { return make_int(value); }

uint32_t tirel_make_char(unsigned char c) { return make_char(c); }

// Any nonzero value counts as true and is stored as 1.
uint32_t tirel_make_bool(int value) { return make_bool(value != 0); }

uint32_t tirel_make_real(double value) { return make_real(value); }

uint32_t tirel_make_string(const char *chars, uint32_t length) { return make_string({chars, length}); }

// The ASlot wrappers make the builder read the A stack; bare numbers would be taken as node
// addresses.
uint32_t tirel_make_cons(int head_slot, int tail_slot) { return make_cons(ASlot{head_slot}, ASlot{tail_slot}); }

uint32_t tirel_make_constructor(uint32_t descriptor, int count, const int *slots) {
  SlotNodes args(slots, count);
  return make_constructor_nodes(descriptor, args.nodes, args.count);
}

uint32_t tirel_make_record(uint32_t record_descriptor, const int *pointer_slots, const uint32_t *basic_words) {
  // The number of slots comes from the descriptor, not from the caller. For a record of 3 words
  // with 1 pointer field, `pointer_slots` must hold 1 entry and `basic_words` 2.
  SlotNodes fields(pointer_slots, record_pointers(record_descriptor));
  return make_record_nodes(record_descriptor, fields.nodes, basic_words);
}

uint32_t tirel_make_closure(uint32_t code, int count, const int *slots) {
  SlotNodes args(slots, count);
  return make_closure_nodes(code, args.nodes, args.count);
}

uint32_t tirel_make_application(int function_slot, int argument_slot) {
  return make_application(ASlot{function_slot}, ASlot{argument_slot});
}

// --- Evaluation and application ----------------------------------------------

uint32_t tirel_eval(uint32_t node) { return eval(node); }

uint32_t tirel_eval_slot(int depth) {
  addr_t value = eval(a_slot(depth));
  // Storing the result back lets later reads of the slot find the evaluated node, and keeps it as
  // a root, which the returned address alone is not.
  a_slot(depth) = value;
  return value;
}

uint32_t tirel_apply(int function_slot, int argument_slot) {
  // Both slots are read before apply pushes the argument and evaluates, which can change the stack
  // and move nodes.
  addr_t f = a_slot(function_slot), x = a_slot(argument_slot);
  return apply(f, x);
}

uint32_t tirel_apply_args(int function_slot, int count, const int *argument_slots) {
  // Reading the argument slots neither pushes nor allocates, so function_slot still means the same
  // slot on the next line. With a count of 0 the function is just evaluated.
  SlotNodes args(argument_slots, count);
  return apply_nodes(a_slot(function_slot), args.nodes, args.count);
}

}  // extern "C"
