// The array transformations of the mark-and-compact collector: regrouping
// mixed record elements and moving an array's header behind its pointer
// words (see compact_gc.h).
#include "runtime/compact_gc.h"

#include <utility>

namespace tirel::compact {

// A front cursor steps over the basic-field words in increasing address order
// (all of the first element, then of the second, …), a back cursor over the
// pointer-field words in decreasing order (the last element's from its last
// one, then the element before, …); while the back cursor lies above the
// front one, the two words are exchanged.  The pairs depend only on count,
// size and pointers and are disjoint, so the exchange is its own inverse.
void regroup_record_elements(addr_t elements, uint32_t count, uint32_t size, uint32_t pointers) {
  if (pointers == 0 || pointers == size || count == 0) return;
  int64_t front_element = 0, front_field = pointers;
  int64_t back_element = int64_t(count) - 1, back_field = int64_t(pointers) - 1;
  for (;;) {
    int64_t front = front_element * size + front_field;
    int64_t back = back_element * size + back_field;
    if (back <= front) return;
    std::swap(word(elements + 4 * uint32_t(front)), word(elements + 4 * uint32_t(back)));
    if (++front_field == int64_t(size)) {
      front_field = pointers;
      ++front_element;
    }
    if (back_field-- == 0) {
      back_field = int64_t(pointers) - 1;
      --back_element;
    }
  }
}

// With word 1 = count, word 2 = element descriptor and words 3 … m + 2 the
// pointer words p1 … pm, the array becomes: word 1 = p1 (m = 1) or p(m−1),
// word 2 = pm (m >= 2), words 3 … m = p1 … p(m−2), word m + 1 = count, word
// m + 2 = element descriptor.
void move_array_header_behind(addr_t a, uint32_t m) {
  uint32_t count = word(a, 1), e = word(a, 2);
  if (m == 1) {
    word(a, 1) = word(a, 3);
  } else {
    word(a, 1) = word(a, m + 1);
    word(a, 2) = word(a, m + 2);
  }
  word(a, m + 1) = count;
  word(a, m + 2) = e;
}

void restore_array_header(addr_t a, uint32_t m) {
  uint32_t count = word(a, m + 1), e = word(a, m + 2);
  if (m == 1) {
    word(a, 3) = word(a, 1);
  } else {
    word(a, m + 1) = word(a, 1);
    word(a, m + 2) = word(a, 2);
  }
  word(a, 1) = count;
  word(a, 2) = e;
}

}  // namespace tirel::compact
