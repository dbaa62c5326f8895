// Array creation for compiled code: arrays of one repeated element of every
// element kind, and strings of one repeated character.
//
// An array node is the descriptor word _ARRAY__ + 2, the element count n, the
// element descriptor word and the elements: 0 for n node pointers, INT + 2
// for n integers, BOOL + 2 for n bytes padded to 4, REAL + 2 for n doubles,
// a record descriptor + 2 for n unboxed records.  Each routine requests the
// whole node with one limit test; counts are unsigned 32-bit values and sizes
// are computed in 64 bits, so a huge count ends the run with "Heap full.\n".
#include <cstring>

#include "runtime/state.h"

using namespace tirel;

namespace {

constexpr uint32_t kArrayHeaderWords = 3;

// Allocates an array node of `element_words` words of elements (long limit
// test, the `live` node registers kept) and writes its header.
addr_t new_array(uint32_t count, uint32_t element_descriptor, uint64_t element_words, int live) {
  addr_t n = allocate_long(kArrayHeaderWords + element_words, live);
  word(n, 0) = _ARRAY__ + 2;
  word(n, 1) = count;
  word(n, 2) = element_descriptor;
  return n;
}

void fill_words(addr_t at, uint64_t words, uint32_t value) {
  for (uint64_t i = 0; i < words; ++i) word(at + 4 * uint32_t(i)) = value;
}

// Words of n bytes, padded to a multiple of 4.
uint64_t byte_words(uint32_t n) { return (uint64_t(n) + 3) / 4; }

// The byte in all four bytes of a word.
uint32_t replicated(int32_t byte) { return uint32_t(uint8_t(byte)) * 0x01010101u; }

}  // namespace

extern "C" {

// A0 = element node, B0 = count; A0 = an array of that many pointers to it.
void create_array() {
  uint32_t count = uint32_t(B0);
  addr_t n = new_array(count, 0, count, 1);
  fill_words(array_elements(n), count, A0);
  A0 = n;
}

// B0 = value, B1 = count; A0 = an array of that many integers.
void create_arrayI() {
  uint32_t count = uint32_t(B1);
  uint32_t value = uint32_t(B0);
  addr_t n = new_array(count, INT + 2, count, 0);
  fill_words(array_elements(n), count, value);
  A0 = n;
}

// B0 = value (its low byte), B1 = count; A0 = an array of that many bytes.
void create_arrayB() {
  uint32_t count = uint32_t(B1);
  uint32_t value = replicated(B0);
  addr_t n = new_array(count, BOOL + 2, byte_words(count), 0);
  fill_words(array_elements(n), byte_words(count), value);
  A0 = n;
}

// B0 = character, B1 = count; A0 = a string of that many copies of it.
void create_arrayC() {
  uint32_t count = uint32_t(B1);
  uint32_t value = replicated(B0);
  addr_t n = allocate_long(2 + byte_words(count), 0);
  word(n, 0) = _STRING__ + 2;
  word(n, 1) = count;
  fill_words(string_chars(n), byte_words(count), value);
  A0 = n;
}

// F0 = value, B0 = count; A0 = an array of that many doubles.
void create_arrayR() {
  uint32_t count = uint32_t(B0);
  double value = F0;
  addr_t n = new_array(count, REAL + 2, 2 * uint64_t(count), 0);
  for (uint32_t i = 0; i < count; ++i) write_double(array_elements(n) + 8 * i, value);
  A0 = n;
}

// B0 = record size s in words, B1 = its number a of pointer fields.  BC stack
// from the top: element descriptor, count n, then the s − a basic words of
// the initial element; A stack from the top: its a pointer fields.  A0 = an
// array of n copies of that element; the words are taken off both stacks.
void create_r_array() {
  uint32_t size = uint32_t(B0), pointers = uint32_t(B1);
  uint32_t element_descriptor = uint32_t(pop_b());
  uint32_t count = uint32_t(pop_b());
  // The element's words stay on the stacks while allocating: its pointer
  // fields are roots there.
  addr_t n = new_array(count, element_descriptor, uint64_t(size) * count, 0);
  addr_t first = array_elements(n);
  if (count == 0) {
    asp -= 4 * pointers;
    bsp += 4 * (size - pointers);
  } else {
    for (uint32_t i = 0; i < pointers; ++i) word(first, i) = pop_a();
    for (uint32_t i = pointers; i < size; ++i) word(first, i) = uint32_t(pop_b());
  }
  for (uint32_t e = 1; e < count; ++e) std::memcpy(host(first + 4 * size * e), host(first), 4 * size);
  A0 = n;
}

}  // extern "C"
