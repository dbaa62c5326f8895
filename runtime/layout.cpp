// Laying out descriptors, records, name records and static strings.
#include "runtime/layout.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "runtime/state.h"
#include "runtime/curry.h"
#include "runtime/verify.h"

namespace tirel {

namespace {
void copy_text(addr_t a, std::string_view text) { std::memcpy(host(a), text.data(), text.size()); }
// Rounds up to a multiple of 4, so that whatever follows a text stays word-aligned: 5 gives 8,
// while 0 and 8 are unchanged.
uint32_t padded(uint32_t bytes) { return (bytes + 3) & ~3u; }
}  // namespace

addr_t layout_name_record(std::string_view text) {
  addr_t a = static_alloc(4 + padded(uint32_t(text.size())));
  word(a) = uint32_t(text.size());
  copy_text(a + 4, text);
  return a;
}

// For arity 2 and a 5-character name this takes 12 + 4 + 16 + 4 + 8 = 44 bytes, with the name
// record at d + 20. curry_codes must hold arity entries; for arity 0 it is not read.
addr_t layout_descriptor(std::string_view name, int arity, const addr_t *curry_codes) {
  uint32_t bytes = 12 + 4 + 8 * arity + 4 + padded(uint32_t(name.size()));
  addr_t base = static_alloc(bytes);
  addr_t d = base + 12;
  word(d - 12) = d + 2;
  half(d - 8) = 0;
  half(d - 6) = uint16_t(arity);
  word(d) = 0;
  for (int k = 0; k < arity; ++k) {
    addr_t entry = d + 4 + 8 * k;
    word(entry) = curry_codes[k];
    // These two counts serve a node that already holds k + 1 arguments: its word 0 is p = d + 2 +
    // 8(k + 1), so p - 2 and p fall inside this entry, while the code at p + 2 belongs to the next
    // entry, if there is one.
    half(entry + 4) = uint16_t(k + 1);
    half(entry + 6) = uint16_t(8 * (k + 1));
  }
  addr_t name_record = d + 4 + 8 * arity;
  word(name_record) = uint32_t(name.size());
  copy_text(name_record + 4, name);
  word(d - 4) = name_record;
  note_descriptor(d);
  return d;
}

// The letters r and f take two words, every other letter one. For "air" the size is 1 + 1 + 2 = 4
// with one pointer, so the first halfword becomes 260 and the second 1.
addr_t layout_record_descriptor(std::string_view name, std::string_view type_string) {
  int size = 0, pointers = 0;
  for (char c : type_string) {
    size += (c == 'r' || c == 'f') ? 2 : 1;
    if (c == 'a') ++pointers;
  }
  // The extra byte holds the terminating zero at which the printer's plan_fields stops: 3 letters
  // fit in 4 bytes, 4 letters need 8.
  uint32_t type_bytes = padded(uint32_t(type_string.size()) + 1);
  addr_t base = static_alloc(4 + 4 + type_bytes + 4 + padded(uint32_t(name.size())));
  addr_t r = base + 4;
  half(r) = uint16_t(256 + size);
  half(r + 2) = uint16_t(pointers);
  copy_text(r + 4, type_string);
  byte_at(r + 4 + uint32_t(type_string.size())) = 0;
  addr_t name_record = r + 4 + type_bytes;
  word(name_record) = uint32_t(name.size());
  copy_text(name_record + 4, name);
  word(r - 4) = name_record;
  note_descriptor(r);
  return r;
}

addr_t layout_static_string(std::string_view text) {
  addr_t a = static_alloc(8 + padded(uint32_t(text.size())));
  word(a) = _STRING__ + 2;
  word(a, 1) = uint32_t(text.size());
  copy_text(a + 8, text);
  return a;
}

// A record word is R + 2, so a fixed step back reaches R - 4. A constructor word also grows by 8
// for each argument held, so its descriptor has to be found first.
addr_t name_record_of(uint32_t p) {
  if (is_record_word(p)) return word(p - 2 - 4);
  return word(descriptor_of(p) - 4);
}

// --- The public definitions for compiled modules ---------------------------

addr_t define_descriptor(std::string_view name, int arity, addr_t last_entry) {
  // Tested before codes is sized, since a negative arity would convert to a huge vector length.
  if (arity < 0 || arity > kMaxArity) {
    std::fprintf(stderr, "tirel: %.*s: a descriptor of arity %d cannot be laid out (0 to %d)\n",
                 int(name.size()), name.data(), arity, kMaxArity);
    std::abort();
  }
  std::vector<addr_t> codes(arity);
  const addr_t small[5] = {yet_args_needed_0, yet_args_needed_1, yet_args_needed_2, yet_args_needed_3,
                           yet_args_needed_4};
  // With arity 7, positions 0 to 4 get the small entries, position 5 yet_args_needed and position
  // 6 last_entry; with arity 1 only last_entry is stored.
  for (int k = 0; k + 1 < arity; ++k) codes[k] = k < 5 ? small[k] : yet_args_needed;
  if (arity > 0) codes[arity - 1] = last_entry;
  return layout_descriptor(name, arity, codes.data());
}

addr_t define_constructor(std::string_view name, int arity) {
  return define_descriptor(name, arity, arity > 0 ? constructor_builder(arity) : 0);
}

void define_function(std::string_view name, int arity, Routine node, Routine eval_args, Routine lazy,
                     uint32_t &descriptor, uint32_t &node_entry) {
  // A closure is evaluated through its update stub, eval_upd_<arity>.
  constexpr int kMaxFunctionArity = 32;
  if (arity < 0 || arity > kMaxFunctionArity) {
    std::fprintf(stderr, "tirel: %.*s: a function of arity %d cannot be laid out (0 to %d)\n", int(name.size()),
                 name.data(), arity, kMaxFunctionArity);
    std::abort();
  }
  // Applying the last argument to a partial application runs the lazy
  // entry; a function without one could not be applied.
  const char *missing = !eval_args ? "an eval-args entry" : arity > 0 && !lazy ? "a lazy entry" : nullptr;
  if (missing) {
    std::fprintf(stderr, "tirel: %.*s: a function of arity %d needs %s\n", int(name.size()), name.data(), arity,
                 missing);
    std::abort();
  }
  // The descriptor comes first because the node's code record takes its address. A null lazy gets
  // this far only with arity 0, where define_descriptor ignores last_entry.
  descriptor = define_descriptor(name, arity, lazy ? make_code(lazy, 0) : 0);
  node_entry = make_code(node, arity, descriptor, eval_upd_routine(arity), eval_args);
}

addr_t define_record(std::string_view name, std::string_view type_string) {
  return layout_record_descriptor(name, type_string);
}

addr_t define_name_record(std::string_view text) { return layout_name_record(text); }

addr_t define_static_string(std::string_view text) { return layout_static_string(text); }

}  // namespace tirel
