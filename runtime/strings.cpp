// String primitives for compiled code: concatenation, slicing, copying
// update, equality and ordering, and the conversion of an external text into
// a string node.
//
// A string node is the descriptor word _STRING__ + 2, the length in bytes and
// the characters, padded to a multiple of 4 bytes with unspecified bytes.
// Every routine builds a new node and leaves its arguments unchanged.  The
// string nodes in A0/A1 may move at the one allocation of a routine, so their
// addresses are read from the registers again after it.
#include <algorithm>
#include <cstring>

#include "runtime/state.h"

using namespace tirel;

namespace {

uint32_t length_of(addr_t s) { return string_length(s); }
unsigned char *chars_of(addr_t s) { return host(string_chars(s)); }

// Allocates a string node for `length` characters (long limit test, the
// `live` node registers kept) and writes its header.
addr_t new_string(uint64_t length, int live) {
  addr_t n = allocate_long(2 + (length + 3) / 4, live);
  word(n, 0) = _STRING__ + 2;
  word(n, 1) = uint32_t(length);
  return n;
}

// Halts with a message of updateAC.
[[noreturn]] void update_index_error(const char *message) {
  write_err(message);
  halt();
}

}  // namespace

extern "C" {

// A1 = first string, A0 = second string; A0 = their concatenation.
void catAC() {
  uint64_t first_length = length_of(A1), second_length = length_of(A0);
  addr_t n = new_string(first_length + second_length, 2);
  std::memcpy(chars_of(n), chars_of(A1), first_length);
  std::memcpy(chars_of(n) + first_length, chars_of(A0), second_length);
  A0 = n;
}

// A0 = string, B1 = from, B0 = to (inclusive); A0 = the characters from … to
// clipped to the string, or the static empty string for an empty range.
void sliceAC() {
  int64_t length = length_of(A0);
  int64_t from = std::max<int64_t>(B1, 0), to = B0;
  if (from >= length || to < from) {
    A0 = empty_string;
    return;
  }
  int64_t count = std::min(to + 1, length) - from;
  addr_t n = new_string(uint64_t(count), 1);
  std::memcpy(chars_of(n), chars_of(A0) + from, size_t(count));
  A0 = n;
}

// A0 = string, B1 = index, B0 = character; A0 = a copy of the string with the
// character (its low byte) at the index.
void updateAC() {
  int32_t index = B1;
  unsigned char c = static_cast<unsigned char>(B0);
  uint32_t length = length_of(A0);
  if (index < 0) update_index_error("Index negative in UPDATE string.\n");
  if (uint32_t(index) >= length) update_index_error("Index too high in UPDATE string.\n");
  addr_t n = new_string(length, 1);
  std::memcpy(chars_of(n), chars_of(A0), length);
  chars_of(n)[index] = c;
  A0 = n;
}

// A1, A0 = strings; B0 = 1 when they have the same length and bytes, else 0.
void eqAC() {
  uint32_t length = length_of(A1);
  B0 = length == length_of(A0) && std::memcmp(chars_of(A1), chars_of(A0), length) == 0;
}

// A1 = first, A0 = second string; B0 = -1, 0 or 1 as the first orders before,
// with or after the second: by unsigned bytes, a proper prefix first.
void cmpAC() {
  uint32_t first_length = length_of(A1), second_length = length_of(A0);
  int by_length = first_length < second_length ? -1 : first_length > second_length ? 1 : 0;
  int by_bytes = std::memcmp(chars_of(A1), chars_of(A0), std::min(first_length, second_length));
  B0 = by_bytes < 0 ? -1 : by_bytes > 0 ? 1 : by_length;
}

// A0 = machine address of an external text {32-bit length, characters}
// outside the heap; A0 = a new string node holding a copy of it.
void string_to_string_node() {
  addr_t text = A0;  // not in the heap: a collection leaves it where it is
  uint32_t length = word(text);
  addr_t n = new_string(length, 0);
  std::memcpy(chars_of(n), host(text + 4), length);
  A0 = n;
}

}  // extern "C"
