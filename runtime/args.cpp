// Unpacking the arguments of constructor and record nodes.
#include "runtime/state.h"

using namespace tirel;

namespace {

// Field i (1-based, counted in words) of a record node of s words.
uint32_t record_field(addr_t node, int s, int i) {
  if (i == 1) return word(node, 1);
  if (s <= 2) return word(node, 2);
  return word(word(node, 2), i - 2);
}

// Pushes basic fields s … p + 1 on the BC stack, then pointer fields p … 1
// on the A stack; `field(i)` reads field i.
template <typename Field>
void push_record_fields(int s, int p, Field field) {
  for (int i = s; i > p; --i) push_b(int32_t(field(i)));
  for (int i = p; i >= 1; --i) push_a(field(i));
}

}  // namespace

// A0 = constructor node, B0 = n: arguments n … 1 pushed, argument 1 on top.
extern "C" void repl_args_b() {
  int n = B0;
  addr_t node = A0;
  if (n <= 0) return;
  if (n == 1) {
    push_a(word(node, 1));
  } else if (n == 2) {
    push_a(word(node, 2));
    push_a(word(node, 1));
  } else {
    addr_t block = word(node, 2);
    for (int i = n - 2; i >= 0; --i) push_a(word(block, i));
    push_a(word(node, 1));
  }
}

// A0 = constructor node, B0 = n, B1 = i: A0 = argument i.
extern "C" void push_arg_b() { A0 = constructor_arg(A0, B0, B1); }

// A0 = record node: fields pushed; B0 = the type string's address.
extern "C" void push_t_r_args() {
  addr_t node = A0;
  addr_t r = word(node, 0) - 2;
  int s = record_size(r);
  push_record_fields(s, record_pointers(r), [&](int i) { return record_field(node, s, i); });
  B0 = int32_t(record_type_string(r));
}

// A0 = array of unboxed records, B0 = index: the element's fields pushed.
extern "C" void push_a_r_args() {
  addr_t array = A0;
  addr_t r = word(array, 2) - 2;
  int s = record_size(r);
  addr_t element = array + 4 * (3 + uint32_t(B0) * uint32_t(s));
  push_record_fields(s, record_pointers(r), [&](int i) { return word(element, uint32_t(i - 1)); });
  B0 = int32_t(record_type_string(r));
}
