// Layout of descriptors, name records and record descriptors in static data.
//
// A constructor or function descriptor D of arity a (all words 4-aligned):
//
//   D - 12   static node: holds D + 2; the shared zero-argument HNF node
//   D -  8   16 bits reserved (0), 16 bits arity (at D - 6)
//   D -  4   pointer to the name record
//   D        16 bits 0, 16 bits 0: a node holding no arguments has D + 2
//   D + 4 + 8k   curry position k (k = 0 … a − 1): code address (32 bits),
//                k + 1 (16 bits), 8(k + 1) (16 bits)
//   D + 4 + 8a   the name record: length (32 bits), then the characters
//
// So for a word 0 p = D + 2 + 8k: the 16 bits at p − 2 hold k, the 16 bits
// at p hold 8k, and the word at p + 2 is the code that applies one more
// argument.
//
// A record descriptor R:
//   R - 4    pointer to the name record
//   R        16 bits 256 + size in words, 16 bits number of pointer fields
//   R + 4    the type string, zero-terminated, padded to a multiple of 4
//   then     the name record
// Record nodes hold R + 2 in word 0.
#pragma once

#include <string_view>

#include "runtime/image.h"

namespace tirel {

addr_t layout_name_record(std::string_view text);
addr_t layout_descriptor(std::string_view name, int arity, const addr_t *curry_codes);
addr_t layout_record_descriptor(std::string_view name, std::string_view type_string);
addr_t layout_static_string(std::string_view text);

// Name record of a descriptor word p (constructor or record).
addr_t name_record_of(uint32_t p);

}  // namespace tirel
