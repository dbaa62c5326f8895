// Compiled-code helpers: building nodes, applying functions, CAF blocks.
// Every builder protects its node arguments on the A stack while it
// allocates, so that a collection moves them with everything else.
#include <vector>

#include "runtime/state.h"

namespace tirel {

namespace {

// Pushes the node arguments, allocates `words`, pops them back into `out`.
addr_t allocate_protected(uint32_t words, std::initializer_list<addr_t> args, std::vector<addr_t> &out) {
  for (addr_t a : args) push_a(a);
  addr_t n = allocate(words);
  out.resize(args.size());
  for (size_t i = args.size(); i-- > 0;) out[i] = pop_a();
  return n;
}

}  // namespace

addr_t build(uint32_t w0, std::initializer_list<addr_t> args, uint32_t min_words) {
  uint32_t words = std::max<uint32_t>(uint32_t(args.size()) + 1, min_words);
  std::vector<addr_t> moved;
  addr_t n = allocate_protected(words, args, moved);
  word(n, 0) = w0;
  for (size_t i = 0; i < moved.size(); ++i) word(n, uint32_t(i + 1)) = moved[i];
  return n;
}

addr_t make_closure(addr_t code, std::initializer_list<addr_t> args) { return build(code, args, 3); }

addr_t make_constructor(addr_t descriptor, std::initializer_list<addr_t> args) {
  uint32_t k = uint32_t(args.size());
  uint32_t w0 = hnf_word(descriptor, int(k));
  if (k == 0) return static_node(descriptor);
  if (k <= 2) return build(w0, args);
  // An args block of k − 1 words, then the node, in one bump.
  std::vector<addr_t> moved;
  addr_t block = allocate_protected(k - 1 + 3, args, moved);
  for (uint32_t i = 1; i < k; ++i) word(block, i - 1) = moved[i];
  addr_t n = block + 4 * (k - 1);
  word(n, 0) = w0;
  word(n, 1) = moved[0];
  word(n, 2) = block;
  return n;
}

addr_t make_int(int32_t v) {
  if (v >= 0 && v <= 32) return small_integers + 8 * uint32_t(v);
  addr_t n = allocate(2);
  word(n, 0) = INT + 2;
  sword(n + 4) = v;
  return n;
}

addr_t make_char(unsigned char c) { return static_characters + 8 * c; }

addr_t make_bool(bool b) {
  addr_t n = allocate(2);
  word(n, 0) = BOOL + 2;
  word(n, 1) = b ? 1 : 0;
  return n;
}

addr_t make_real(double d) {
  addr_t n = allocate(3);
  word(n, 0) = REAL + 2;
  write_double(n + 4, d);
  return n;
}

addr_t make_cons(addr_t head, addr_t tail) { return make_constructor(_Cons, {head, tail}); }

addr_t make_string(std::string_view text) {
  uint32_t len = uint32_t(text.size());
  addr_t n = allocate(2 + (len + 3) / 4);
  word(n, 0) = _STRING__ + 2;
  word(n, 1) = len;
  std::memcpy(host(n + 8), text.data(), len);
  return n;
}

addr_t apply(addr_t f, addr_t x) {
  push_a(x);
  f = eval(f);
  A1 = f;
  A0 = pop_a();
  check_host_stack();
  call_code(word(word(A1) + 2));
  return A0;
}

addr_t define_caf_block(uint32_t count) {
  addr_t base = static_alloc(8 + 4 * count);
  addr_t block = base + 4;
  word(block) = count;
  return block;
}

void register_caf_block(addr_t block) {
  word(block - 4) = 0;
  word(caf_listp - 4) = block;
  caf_listp = block;
}

}  // namespace tirel
