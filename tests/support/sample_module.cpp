#include "support/sample_module.h"

#include <algorithm>

#include "runtime/eval.h"
#include "runtime/state.h"

namespace tirel::test {
namespace {

SampleModule m;
uintptr_t max_depth;

void ea_countdown();
void ea_sum();
void ea_strict_id();
void ea_add();

// countdown: A1 = n, A0 = the root.  Builds `if (n == 0) 0 (countdown (n-1))`
// and continues in the eval-args entry of if, which computes the chosen
// branch into the root through the branch's update stub.
void ea_countdown() {
  uintptr_t depth = host_stack_at_start - reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  max_depth = std::max(max_depth, depth);
  push_a(A0);
  int32_t n = sword(eval(A1) + 4);
  addr_t condition = make_bool(n == 0);
  push_a(condition);
  addr_t next = make_int(n - 1);
  addr_t recursive = make_closure(m.n_countdown, {next});
  A1 = pop_a();            // the condition
  A0 = small_integers;     // the then-branch: 0
  push_a(recursive);       // the else-branch on top of the root
  [[clang::musttail]] return e__system__eaif();
}

// sum: A1 = xs, A0 = the root.
void ea_sum() {
  push_a(A0);
  addr_t list = eval(A1);
  int32_t total = 0;
  if (word(list) != _Nil + 2) {
    push_a(list);
    addr_t rest = make_closure(m.n_sum, {word(a_slot(0), 2)});
    addr_t value = eval(rest);
    list = pop_a();
    total = sword(word(list, 1) + 4) + sword(value + 4);
  }
  addr_t root = pop_a();
  word(root, 0) = INT + 2;
  sword(root + 4) = total;
  A0 = root;
}

// strict_id: A1 = x, A0 = the root.
void ea_strict_id() {
  push_a(A0);
  addr_t value = eval(A1);
  addr_t root = pop_a();
  fill(root, value);
  A0 = root;
}

// add: A1 = x, A0 = y, the root on the A stack.
void ea_add() {
  push_a(A0);
  int32_t x = sword(eval(A1) + 4);
  addr_t y_node = pop_a();
  int32_t y = sword(eval(y_node) + 4);
  addr_t root = pop_a();
  word(root, 0) = INT + 2;
  sword(root + 4) = x + y;
  A0 = root;
}

// Lazy entries: A1 = the partial application, A0 = the last argument.
template <Routine EvalArgs>
void lazy_entry_1() {
  push_a(A0);
  addr_t root = allocate(3);
  word(root, 0) = _reserve;
  A1 = pop_a();
  A0 = root;
  EvalArgs();
}

void lazy_add() {
  push_a(A1);
  push_a(A0);
  addr_t root = allocate(3);
  word(root, 0) = _reserve;
  A0 = pop_a();
  A1 = word(pop_a(), 1);
  push_a(root);
  ea_add();
}

struct Init {
  Init() {
    m.d_countdown = define_descriptor("countdown", 1, make_code(lazy_entry_1<ea_countdown>, 0));
    m.n_countdown = make_code(node_entry<1, ea_countdown>, 1, m.d_countdown, eval_upd_routine(1), ea_countdown);
    m.d_sum = define_descriptor("sum", 1, make_code(lazy_entry_1<ea_sum>, 0));
    m.n_sum = make_code(node_entry<1, ea_sum>, 1, m.d_sum, eval_upd_routine(1), ea_sum);
    m.d_strict_id = define_descriptor("strict_id", 1, make_code(lazy_entry_1<ea_strict_id>, 0));
    m.n_strict_id =
        make_code(node_entry<1, ea_strict_id>, 1, m.d_strict_id, eval_upd_routine(1), ea_strict_id);
    m.d_add = define_descriptor("add", 2, make_code(lazy_add, 0));
    m.n_add = make_code(node_entry<2, ea_add>, 2, m.d_add, eval_upd_routine(2), ea_add);
  }
} init;

RunStartHook reset_depth([] { max_depth = 0; });

}  // namespace

const SampleModule &sample() { return m; }
uintptr_t countdown_max_depth() { return max_depth; }

}  // namespace tirel::test
