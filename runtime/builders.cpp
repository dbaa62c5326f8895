// Compiled-code helpers: building nodes, applying functions, CAF blocks.
// Every builder protects its node arguments on the A stack while it
// allocates, so that a collection moves them with everything else.
#include "runtime/builders.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "runtime/state.h"

namespace tirel {

void check_builder_args(size_t count) {
  // A count of exactly 32 passes and 33 aborts; the callers fill arrays of that fixed length, so
  // they check before the first write.
  if (count <= kMaxBuilderArgs) return;
  std::fprintf(stderr, "tirel: a builder takes at most %zu node arguments, not %zu\n", kMaxBuilderArgs, count);
  std::abort();
}

namespace {

// Pushes the nodes, allocates `words`, pops them back into `out` (room for
// kMaxBuilderArgs): the nodes as they are after a collection.
addr_t allocate_protected(uint32_t words, const addr_t *nodes, size_t count, addr_t *out) {
  check_builder_args(count);
  // On the A stack the nodes are roots, so a collection inside allocate updates them there. The
  // caller's `nodes` array is not updated and holds stale addresses afterwards; only `out` may be
  // used. Popping runs backwards so that out[i] matches nodes[i].
  for (size_t i = 0; i < count; ++i) push_a(nodes[i]);
  addr_t n = allocate(words);
  for (size_t i = count; i-- > 0;) out[i] = pop_a();
  return n;
}

// The nodes of builder arguments, every slot read before anything moves.
struct ReadArgs {
  addr_t nodes[kMaxBuilderArgs];
  size_t count;
  explicit ReadArgs(std::initializer_list<NodeArg> args) : count(args.size()) {
    check_builder_args(count);
    size_t i = 0;
    for (const NodeArg &a : args) nodes[i++] = a.node();
  }
};

}  // namespace

addr_t build_nodes(uint32_t w0, const addr_t *nodes, size_t count, uint32_t min_words) {
  // min_words can reserve more than the arguments fill: a closure with one argument needs 2 words
  // but takes 3, and the last is not written here.
  uint32_t words = std::max<uint32_t>(uint32_t(count) + 1, min_words);
  addr_t moved[kMaxBuilderArgs];
  addr_t n = allocate_protected(words, nodes, count, moved);
  word(n, 0) = w0;
  for (size_t i = 0; i < count; ++i) word(n, uint32_t(i + 1)) = moved[i];
  return n;
}

addr_t make_closure_nodes(addr_t code, const addr_t *nodes, size_t count) {
  return build_nodes(code, nodes, count, 3);
}

addr_t make_constructor_nodes(addr_t descriptor, const addr_t *nodes, size_t count) {
  uint32_t k = uint32_t(count);
  uint32_t w0 = hnf_word(descriptor, int(k));
  // A constructor without arguments needs no allocation: the descriptor's static node is shared by
  // all uses.
  if (k == 0) return static_node(descriptor);
  if (k <= 2) return build_nodes(w0, nodes, count, 0);
  // An args block of k − 1 words, then the node, in one bump.
  addr_t moved[kMaxBuilderArgs];
  // One request covers both parts, so no collection can come between block and node. For k = 5 it
  // is 4 + 3 = 7 words: the block holds arguments 2 to 5 and the node starts 16 bytes after it,
  // with argument 1 in word 1 and the block's address in word 2.
  addr_t block = allocate_protected(k - 1 + 3, nodes, count, moved);
  for (uint32_t i = 1; i < k; ++i) word(block, i - 1) = moved[i];
  addr_t n = block + 4 * (k - 1);
  word(n, 0) = w0;
  word(n, 1) = moved[0];
  word(n, 2) = block;
  return n;
}

addr_t make_record_nodes(addr_t record_descriptor, const addr_t *pointer_fields, const uint32_t *basic_words) {
  uint32_t size = uint32_t(record_size(record_descriptor));
  uint32_t pointers = uint32_t(record_pointers(record_descriptor));
  // The fields in order, pointers first; a record of more than 2 words has
  // a block of fields 2 … size in front of its 3-word node.
  addr_t moved[kMaxBuilderArgs];
  bool blocked = size > 2;
  // Only the pointer fields are protected; basic words are plain data that a collection does not
  // change. A record of 4 words takes 3 + 3 = 6 words, one of 2 words takes 3.
  addr_t n = allocate_protected(blocked ? size - 1 + 3 : size + 1, pointer_fields, pointers, moved);
  addr_t block = n;
  if (blocked) n = block + 4 * (size - 1);
  // Here i counts from 0. With size 4, field 0 is at n + 4, field 1 at block and field 3 at block
  // + 8; with size 2 there is no block and field 1 is at n + 8.
  auto field_address = [&](uint32_t i) { return i == 0 || !blocked ? n + 4 * (i + 1) : block + 4 * (i - 1); };
  for (uint32_t i = 0; i < size; ++i)
    word(field_address(i)) = i < pointers ? moved[i] : basic_words[i - pointers];
  word(n, 0) = record_descriptor + 2;
  if (blocked) word(n, 2) = block;
  return n;
}

addr_t apply_nodes(addr_t f, const addr_t *args, size_t count) {
  // The arguments lie on the A stack, the first on top, then the function.
  for (size_t i = count; i-- > 0;) push_a(args[i]);
  // Each application can evaluate code and collect, so the arguments still to come wait on the A
  // stack, where they are kept up to date. Just the next one is popped, and apply protects that
  // one itself.
  for (size_t i = 0; i < count; ++i) {
    addr_t x = pop_a();
    f = apply(f, x);
  }
  // With no arguments the loop does nothing, and this call alone brings f to HNF.
  return eval(f);
}

addr_t build(uint32_t w0, std::initializer_list<NodeArg> args, uint32_t min_words) {
  ReadArgs read(args);
  return build_nodes(w0, read.nodes, read.count, min_words);
}

addr_t make_closure(addr_t code, std::initializer_list<NodeArg> args) {
  ReadArgs read(args);
  return make_closure_nodes(code, read.nodes, read.count);
}

addr_t make_constructor(addr_t descriptor, std::initializer_list<NodeArg> args) {
  ReadArgs read(args);
  return make_constructor_nodes(descriptor, read.nodes, read.count);
}

addr_t make_record(addr_t record_descriptor, std::initializer_list<NodeArg> pointer_fields,
                   std::initializer_list<uint32_t> basic_words) {
  // make_record_nodes gets bare pointers and reads as many entries as the descriptor says, so list
  // lengths must be checked here. A record of 3 words with 2 pointer fields needs exactly 2 nodes
  // and 1 basic word.
  if (pointer_fields.size() != uint32_t(record_pointers(record_descriptor)) ||
      pointer_fields.size() + basic_words.size() != uint32_t(record_size(record_descriptor))) {
    std::fprintf(stderr, "tirel: make_record: %zu pointer fields and %zu basic words for a record of %d and %d\n",
                 pointer_fields.size(), basic_words.size(), record_pointers(record_descriptor),
                 record_size(record_descriptor) - record_pointers(record_descriptor));
    std::abort();
  }
  ReadArgs read(pointer_fields);
  return make_record_nodes(record_descriptor, read.nodes, basic_words.begin());
}

addr_t make_int(int32_t v) {
  // Values 0 to 32 come from a static table of 8-byte nodes, so 5 gives small_integers + 40
  // without allocating. Such nodes are shared and must not be overwritten; -1 and 33 get fresh
  // nodes.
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
  // One header word and the two words of the double, which starts at byte 4.
  addr_t n = allocate(3);
  word(n, 0) = REAL + 2;
  write_double(n + 4, d);
  return n;
}

addr_t make_cons(NodeArg head, NodeArg tail) { return make_constructor(_Cons, {head, tail}); }

addr_t make_string(std::string_view text) {
  uint32_t len = uint32_t(text.size());
  // The characters start at byte 8 and are rounded up to whole words: 5 characters take 2 + 2 = 4
  // words. `text` is not protected during the allocation, so it must not point into the collected
  // heap.
  addr_t n = allocate(2 + (len + 3) / 4);
  word(n, 0) = _STRING__ + 2;
  word(n, 1) = len;
  std::memcpy(host(n + 8), text.data(), len);
  return n;
}

addr_t apply(addr_t f, addr_t x) {
  // Evaluating f may collect, so x waits on the A stack and is read back at its new address. The
  // old f needs no protection, since eval's result replaces it.
  push_a(x);
  f = eval(f);
  x = pop_a();
  return apply_step(f, x);
}

addr_t apply(addr_t f, std::initializer_list<addr_t> args) { return apply_nodes(f, args.begin(), args.size()); }

// --- Strings and arrays through the run-time routines ----------------------

addr_t concat_strings(addr_t first, addr_t second) {
  // The string routines take the first operand in A1 and the second in A0; swapping them would
  // reverse the concatenation.
  A1 = first;
  A0 = second;
  catAC();
  return A0;
}

addr_t slice_string(addr_t s, int32_t from, int32_t to) {
  A0 = s;
  B1 = from;
  B0 = to;
  sliceAC();
  return A0;
}

addr_t update_string(addr_t s, int32_t index, unsigned char c) {
  A0 = s;
  B1 = index;
  B0 = c;
  updateAC();
  return A0;
}

bool strings_equal(addr_t a, addr_t b) {
  A1 = a;
  A0 = b;
  eqAC();
  return B0 != 0;
}

int compare_strings(addr_t a, addr_t b) {
  A1 = a;
  A0 = b;
  cmpAC();
  return B0;
}

addr_t string_from_text(addr_t text) {
  A0 = text;
  string_to_string_node();
  return A0;
}

addr_t make_array(addr_t element, uint32_t count) {
  // create_array keeps A0 live across its allocation, so the element needs no push here. The count
  // passes through a signed register and is turned back to unsigned there, bit for bit.
  A0 = element;
  B0 = int32_t(count);
  create_array();
  return A0;
}

addr_t make_int_array(int32_t value, uint32_t count) {
  // With the value in B0 the count moves to B1, unlike in make_array; make_real_array has its
  // value in F0, so its count is in B0 again.
  B0 = value;
  B1 = int32_t(count);
  create_arrayI();
  return A0;
}

addr_t make_bool_array(bool value, uint32_t count) {
  B0 = value ? 1 : 0;
  B1 = int32_t(count);
  create_arrayB();
  return A0;
}

addr_t make_char_array(unsigned char c, uint32_t count) {
  B0 = c;
  B1 = int32_t(count);
  create_arrayC();
  return A0;
}

addr_t make_real_array(double value, uint32_t count) {
  F0 = value;
  B0 = int32_t(count);
  create_arrayR();
  return A0;
}

addr_t make_record_array(addr_t record_descriptor, uint32_t count, std::initializer_list<addr_t> pointer_fields,
                         std::initializer_list<uint32_t> basic_words) {
  // create_r_array pops exactly as many words as the descriptor's sizes say, so other list lengths
  // would leave both stacks out of balance.
  assert(pointer_fields.size() == uint32_t(record_pointers(record_descriptor)));
  assert(pointer_fields.size() + basic_words.size() == uint32_t(record_size(record_descriptor)));
  // The first field of each kind ends up on top of its stack.
  for (const addr_t *a = pointer_fields.end(); a != pointer_fields.begin();) push_a(*--a);
  for (const uint32_t *w = basic_words.end(); w != basic_words.begin();) push_b(int32_t(*--w));
  // The count and then the descriptor go on last, above the basic words, because create_r_array
  // pops the descriptor first and the count second.
  push_b(int32_t(count));
  push_b(int32_t(record_descriptor + 2));
  B0 = record_size(record_descriptor);
  B1 = record_pointers(record_descriptor);
  create_r_array();
  return A0;
}

addr_t define_caf_block(uint32_t count) {
  // The layout is a link word, the count and `count` further words, so 3 entries take 20 bytes.
  // The returned address is that of the count, with the link 4 bytes before it.
  addr_t base = static_alloc(8 + 4 * count);
  addr_t block = base + 4;
  word(block) = count;
  return block;
}

void register_caf_block(addr_t block) {
  // The new block becomes the end of the list: its link is cleared, the previous last block's link
  // is set to it, and caf_listp moves on. A block must be registered once only; registering the
  // last one again would link it to itself.
  word(block - 4) = 0;
  word(caf_listp - 4) = block;
  caf_listp = block;
}

}  // namespace tirel
