// Partial application and currying.
//
// Every curry-table routine receives the partial application holding k
// arguments in A1 and the new argument in A0, and returns in A0 the node
// holding k + 1 arguments.  A new node never shares storage with the old one
// except through argument pointers; when an args block is needed it is
// allocated in the same bump, directly in front of its node.
#include "runtime/curry.h"

#include "runtime/code.h"
#include "runtime/state.h"

extern "C" {
uint32_t yet_args_needed_0, yet_args_needed_1, yet_args_needed_2, yet_args_needed_3, yet_args_needed_4,
    yet_args_needed;
}

namespace tirel {
namespace {

// Builders of full constructor nodes: one per arity up to 5 (the short
// limit test), one for every larger arity.
addr_t small_builders[6];
addr_t general_builder;

// Words a curry routine allocates for a node holding k + 1 arguments: the
// node, and for k >= 2 an args block of k words in front of it.
constexpr uint32_t extension_words(int k) { return k == 0 ? 2 : k == 1 ? 3 : uint32_t(k) + 3; }

// Builds the node for k + 1 arguments from the partial application in A1
// (holding k) and the new argument in A0; extension_words(k) words were
// reserved at `n`.
void extend_partial(int k, addr_t n) {
  addr_t old = A1;
  uint32_t w0 = word(old, 0) + 8;
  if (k == 0) {
    word(n, 0) = w0;
    word(n, 1) = A0;
  } else if (k == 1) {
    word(n, 0) = w0;
    word(n, 1) = word(old, 1);
    word(n, 2) = A0;
  } else {
    // args block of k words (arguments 2 … k, then the new one), then the node
    addr_t block = n;
    if (k == 2) {
      word(block, 0) = word(old, 2);
    } else {
      addr_t old_block = word(old, 2);
      for (int i = 0; i < k - 1; ++i) word(block, i) = word(old_block, i);
    }
    word(block, k - 1) = A0;
    n = block + 4 * k;
    word(n, 0) = w0;
    word(n, 1) = word(old, 1);
    word(n, 2) = block;
  }
  A0 = n;
}

// yet_args_needed_0 … yet_args_needed_4: a fixed size, one short limit test.
template <int K>
void yet_args_needed_k() {
  addr_t n = allocate(extension_words(K), 2);
  extend_partial(K, n);
}

// yet_args_needed for k >= 5: the long limit test, collect_2l.
void yet_args_needed_general() {
  int k = args_held(word(A1, 0));
  addr_t n = allocate_long(extension_words(k), 2);
  extend_partial(k, n);
}

}  // namespace

addr_t constructor_builder(int arity) { return arity < 6 ? small_builders[arity] : general_builder; }

void define_curry_codes() {
  Routine small[5] = {yet_args_needed_k<0>, yet_args_needed_k<1>, yet_args_needed_k<2>, yet_args_needed_k<3>,
                      yet_args_needed_k<4>};
  uint32_t *names[5] = {&yet_args_needed_0, &yet_args_needed_1, &yet_args_needed_2, &yet_args_needed_3,
                        &yet_args_needed_4};
  for (int k = 0; k < 5; ++k) *names[k] = make_code(small[k], 0);
  yet_args_needed = make_code(yet_args_needed_general, 0);
  // The full node of a constructor has the layout of a partial application
  // with one more argument, so the builder shares the extension code.
  for (int a = 1; a < 6; ++a) small_builders[a] = make_code(small[a - 1], 0);
  general_builder = make_code(yet_args_needed_general, 0);
}

}  // namespace tirel

using namespace tirel;

// del_args: A0 source, A1 destination, B0 = 8 × the arguments to drop.  The
// destination becomes the source's partial application with the first m
// arguments, m being the count at the new curry position.
extern "C" void del_args() {
  uint32_t w0 = word(A0, 0) - uint32_t(B0);
  int m = args_held(w0);
  if (m <= 1) {
    uint32_t s1 = word(A0, 1), s2 = word(A0, 2);
    word(A1, 0) = w0;
    word(A1, 1) = s1;
    word(A1, 2) = s2;
  } else if (m == 2) {
    uint32_t s1 = word(A0, 1), s2 = word(word(A0, 2), 0);
    word(A1, 0) = w0;
    word(A1, 1) = s1;
    word(A1, 2) = s2;
  } else {
    // A new args block of m − 1 words; both nodes may move meanwhile.
    addr_t block = allocate_long(uint32_t(m) - 1, 2);
    addr_t source_block = word(A0, 2);
    for (int i = 0; i < m - 1; ++i) word(block, i) = word(source_block, i);
    word(A1, 0) = w0;
    word(A1, 1) = word(A0, 1);
    word(A1, 2) = block;
  }
}
