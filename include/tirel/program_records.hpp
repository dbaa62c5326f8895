// Records in the C++ that tirelc generates: nodes of a record descriptor R
// (word 0 = R + 2) whose fields lie in layout order, the pointer fields
// first, then the basic words (a Real takes two, low word first).  A record
// of at most 2 words holds them in the node; a larger one holds field 0 in
// the node and the others in a block whose address is the node's word 2.
//
// The code writes records in two steps: `new_record` or `copy_record`
// allocates the node (and its block) and returns it with its fields not
// yet written, then the caller stores every field it must before anything
// else may allocate, so a collection never sees a field unwritten.
#pragma once

#include <bit>
#include <cstdint>

#include "tirel/module.hpp"

namespace tirel::program {

// Word `i` (0-based, in layout order) of the record node of `size` words.
inline uint32_t &record_word(addr_t node, uint32_t size, uint32_t i) {
  if (i == 0 || size <= 2) return word(node, i + 1);
  return word(word(node, 2), i - 1);
}

// A Real field at words i and i + 1: they may lie apart (field 0 in the
// node, the next word in the block).
inline double record_real(addr_t node, uint32_t size, uint32_t i) {
  uint64_t low = record_word(node, size, i), high = record_word(node, size, i + 1);
  return std::bit_cast<double>(high << 32 | low);
}
inline void set_record_real(addr_t node, uint32_t size, uint32_t i, double value) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  record_word(node, size, i) = uint32_t(bits);
  record_word(node, size, i + 1) = uint32_t(bits >> 32);
}

// A record node of `size` words with its block (in front of it, as the
// run-time's builders place it): word 0 and the fields not yet written.
inline addr_t allocate_record(uint32_t size) {
  if (size <= 2) return allocate(size + 1);
  addr_t block = allocate(size - 1 + 3);
  addr_t node = block + 4 * (size - 1);
  word(node, 2) = block;
  return node;
}

// A record node of descriptor R and `size` words, fields not yet written.
inline addr_t new_record(addr_t descriptor, uint32_t size) {
  addr_t node = allocate_record(size);
  word(node, 0) = descriptor + 2;
  return node;
}

// A copy of the record in the frame slot at fp + 4 * from (in head normal
// form): the caller then overwrites the fields that differ.  The slot is
// read after the allocation, which may move the record.
inline addr_t copy_record(addr_t fp, uint32_t from, uint32_t size) {
  addr_t copy = allocate_record(size);
  addr_t original = word(fp + 4u * from);
  word(copy, 0) = word(original, 0);
  for (uint32_t i = 0; i < size; ++i) record_word(copy, size, i) = record_word(original, size, i);
  return copy;
}

}  // namespace tirel::program
