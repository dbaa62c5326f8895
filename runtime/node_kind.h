// Sizes and shapes of the node kinds whose size is not fixed by word 0
// alone: strings and arrays.
#pragma once

#include "runtime/state.h"

namespace tirel {

// A _STRING__ node: descriptor word, length, characters padded to 4 bytes.
inline uint32_t string_words(addr_t n) { return 2 + (word(n, 1) + 3) / 4; }

// An _ARRAY__ node: descriptor word, count n, element descriptor word, then
// the elements.  Element descriptor 0: n pointers; INT + 2: n integers;
// BOOL + 2: n bytes padded to 4; a record descriptor + 2: n records of its
// size; any other basic descriptor (REAL + 2): n doubles.
inline bool array_elements_are_records(addr_t n) {
  uint32_t e = word(n, 2);
  return e != 0 && is_record_word(e);
}

inline uint32_t array_words(addr_t n) {
  uint32_t count = word(n, 1), e = word(n, 2);
  if (e == 0 || e == INT + 2) return 3 + count;
  if (e == BOOL + 2) return 3 + (count + 3) / 4;
  if (is_record_word(e)) return 3 + count * uint32_t(record_size(e - 2));
  return 3 + 2 * count;
}

// Whether the copying collector places the array at the bottom (scanned).
inline bool array_has_pointers(addr_t n) { return word(n, 2) == 0 || array_elements_are_records(n); }

}  // namespace tirel
