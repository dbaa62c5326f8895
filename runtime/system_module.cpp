// The built-in `system` module: generic application AP, the lazy conditional
// if, the tuple selectors _S.1 … _S.6, and the special nodes _Select, _Defer
// and the HNF reducer.
#include "runtime/system_module.h"

#include "runtime/code.h"
#include "runtime/eval.h"
#include "runtime/layout.h"
#include "runtime/state.h"

extern "C" {
// Words of static storage start at zero; define_system_codes and define_system_descriptors store
// the record addresses here while the library loads.
uint32_t e__system__dAP, e__system__dif;
uint32_t d__S_P1, d__S_P2, d__S_P3, d__S_P4, d__S_P5, d__S_P6;
uint32_t e__system__nAP, e__system__lAP, e__system__nif, e__system__lif;
uint32_t n__S_P1, n__S_P2, n__S_P3, n__S_P4, n__S_P5, n__S_P6;
uint32_t _select__code, _defer__code, _hnf__reducer, _channel__code;
}

namespace tirel {
namespace {

uint32_t *const selector_descriptors[6] = {&d__S_P1, &d__S_P2, &d__S_P3, &d__S_P4, &d__S_P5, &d__S_P6};
uint32_t *const selector_nodes[6] = {&n__S_P1, &n__S_P2, &n__S_P3, &n__S_P4, &n__S_P5, &n__S_P6};
// Filled by define_system_codes and read by define_system_descriptors, which hands entry k to the
// descriptor of selector k + 1.
addr_t selection_codes[6];

// Component k (1-based) of an evaluated tuple.
addr_t tuple_component(addr_t tuple, int k) {
  // The first component sits in word 1. A pair keeps the second in word 2, while a larger tuple
  // keeps a pointer to its args block there: component 3 of a triple is word 1 of that block. k
  // must not exceed the tuple's arity.
  if (k == 1) return word(tuple, 1);
  if (k == 2 && args_held(word(tuple, 0)) == 2) return word(tuple, 2);
  return word(word(tuple, 2), k - 2);
}

// --- AP ---------------------------------------------------------------------

[[noreturn]] void lazy_AP() {
  write_out("Error: lazy entry of AP entered");
  halt();
}

// --- if ---------------------------------------------------------------------

// A1: the partial application `if c t`; A0: e.
void lazy_if() {
  // Both branches go on the A stack because eval may move nodes. They come back in reverse order,
  // t into A1 and e into A0, as e__system__sif expects.
  addr_t partial = A1;
  push_a(A0);
  push_a(word(partial, 2));
  addr_t condition = eval(word(partial, 1));
  B0 = sword(condition + 4);
  A1 = pop_a();
  A0 = pop_a();
  [[clang::musttail]] return e__system__sif();
}

// --- selectors --------------------------------------------------------------

template <int K>
void select_component() {
  A0 = tuple_component(A0, K);
}

// Evaluates the selector node in A0 and overwrites it with the component's value. Word 0 becomes
// _reserve first, so entering the node again during the evaluation no longer reaches this routine.
// The node is popped from the A stack afterwards, since it may have moved.
template <int K>
void node_select() {
  addr_t node = A0;
  push_a(node);
  addr_t tuple = word(node, 1);
  word(node, 0) = _reserve;
  addr_t component = tuple_component(eval(tuple), K);
  addr_t value = eval(component);
  addr_t root = pop_a();
  fill_value(root, value);
  A0 = root;
}

// Evaluates selector A1 on behalf of root A0. The selector becomes an indirection to the root, so
// the tuple has to be read before word 1 is overwritten. A component not yet in head normal form
// is passed on by tail call with the root to update, which keeps the host stack flat.
template <int K>
void eval_args_select() {
  addr_t selector = A1, root = A0;
  addr_t tuple = word(selector, 1);
  word(selector, 0) = ind_indirection;
  word(selector, 1) = root;
  push_a(root);
  addr_t component = tuple_component(eval(tuple), K);
  root = pop_a();
  if (in_hnf(component)) {
    fill_value(root, component);
    A0 = root;
    return;
  }
  A1 = component;
  A0 = root;
  [[clang::musttail]] return enter_update_stub();
}

// --- special nodes ----------------------------------------------------------

[[noreturn]] void select_code() {
  push_a(A0);
  write_out("Error: select code entered");
  halt();
}

[[noreturn]] void defer_code() {
  push_a(A0);
  write_out("Error: defer code entered");
  halt();
}

[[noreturn]] void hnf_reducer() { halt(); }

const Routine selection_routines[6] = {select_component<1>, select_component<2>, select_component<3>,
                                       select_component<4>, select_component<5>, select_component<6>};
const Routine selector_node_routines[6] = {node_select<1>, node_select<2>, node_select<3>,
                                           node_select<4>, node_select<5>, node_select<6>};
const Routine selector_eval_args[6] = {ea__S_P1, ea__S_P2, ea__S_P3, ea__S_P4, ea__S_P5, ea__S_P6};

}  // namespace

// Must run before define_system_descriptors, which writes into the records made here and reads
// selection_codes.
void define_system_codes() {
  e__system__nAP = make_code(node_entry<2, e__system__eaAP>, 2, 0, eval_upd_2, e__system__eaAP);
  e__system__lAP = make_code(lazy_AP, 0);
  e__system__nif = make_code(node_entry<3, e__system__eaif>, 3, 0, eval_upd_3, e__system__eaif);
  e__system__lif = make_code(lazy_if, 0);
  for (int k = 0; k < 6; ++k) {
    selection_codes[k] = make_code(selection_routines[k], 0);
    *selector_nodes[k] = make_code(selector_node_routines[k], kKindFieldSelector, 0, selector_eval_args[k]);
  }
  _select__code = make_code(select_code, 2);
  _defer__code = make_code(defer_code, 0);
  // Both names share one record, so entering either halts without a message.
  _hnf__reducer = _channel__code = make_code(hnf_reducer, 0);
}

void define_system_descriptors() {
  // The index is the number of arguments already held: `if c t` applied to e enters if_codes[2],
  // which is lazy_if.
  addr_t ap_codes[2] = {yet_args_needed_0, e__system__lAP};
  e__system__dAP = layout_descriptor("AP", 2, ap_codes);
  addr_t if_codes[3] = {yet_args_needed_0, yet_args_needed_1, e__system__lif};
  e__system__dif = layout_descriptor("if", 3, if_codes);
  // The word 8 bytes before a node entry links the code back to its descriptor, which did not
  // exist when the code was made.
  word(e__system__nAP - 8) = e__system__dAP;
  word(e__system__nif - 8) = e__system__dif;
  const char *names[6] = {"_S.1", "_S.2", "_S.3", "_S.4", "_S.5", "_S.6"};
  for (int k = 0; k < 6; ++k) {
    *selector_descriptors[k] = layout_descriptor(names[k], 1, &selection_codes[k]);
    word(*selector_nodes[k] - 8) = *selector_descriptors[k];
  }
}

}  // namespace tirel

using namespace tirel;

// AP f x: A1 = f, A0 = x, the root on the A stack.
extern "C" void e__system__eaAP() {
  if (!in_hnf(A1)) {
    push_a(A0);
    A1 = eval(A1);
    A0 = pop_a();
  }
  // p is the descriptor word of the evaluated function, and the word at p + 2 is the code that
  // takes one more argument, with the function in A1 and x in A0.
  uint32_t p = word(A1, 0);
  call_code(word(p + 2));
  addr_t root = pop_a();
  fill(root, A0);
  A0 = root;
}

// if c t e: A1 = c, A0 = t, the A stack holds e on top of the root.
extern "C" void e__system__eaif() {
  addr_t condition = A1;
  if (!in_hnf(condition)) {
    // The then branch is saved above e and the root, and popped again before them, so the later
    // pops still find e first.
    push_a(A0);
    condition = eval(condition);
    A0 = pop_a();
  }
  addr_t then_branch = A0;
  addr_t else_branch = pop_a();
  addr_t root = pop_a();
  addr_t chosen = word(condition, 1) != 0 ? then_branch : else_branch;
  // Only the chosen branch is ever evaluated. A finished one is copied into the root; any other is
  // entered by tail call with the root to update.
  if (in_hnf(chosen)) {
    fill(root, chosen);
    A0 = root;
    return;
  }
  A1 = chosen;
  A0 = root;
  [[clang::musttail]] return enter_update_stub();
}

// B0 = condition, A1 = t, A0 = e: evaluates and returns the chosen branch.
extern "C" void e__system__sif() {
  A0 = B0 != 0 ? A1 : A0;
  if (in_hnf(A0)) return;
  // An unevaluated node has its code address in word 0. The stack check precedes the jump, so deep
  // nesting ends in a reported overflow.
  check_host_stack();
  [[clang::musttail]] return code_routine(word(A0))();
}

// Gives each template instance the C name that selector_eval_args refers to.
#define TIREL_SELECTOR_EA(k) \
  extern "C" void ea__S_P##k() { [[clang::musttail]] return eval_args_select<k>(); }
TIREL_SELECTOR_EA(1)
TIREL_SELECTOR_EA(2)
TIREL_SELECTOR_EA(3)
TIREL_SELECTOR_EA(4)
TIREL_SELECTOR_EA(5)
TIREL_SELECTOR_EA(6)
