// eqD: equality of two evaluated nodes as pattern matching on a basic value
// or a constructor needs it.
#include "runtime/state.h"

using namespace tirel;

// A1, A0 = two nodes in HNF; B0 = 1 when they are equal, else 0.  Nodes of
// different word 0 differ; INT and CHAR compare word 1, BOOL its low byte,
// REAL the doubles (a NaN equals nothing, +0.0 equals -0.0); any other
// descriptor, a constructor holding as many arguments, is equal without
// looking at the arguments.
extern "C" void eqD() {
  uint32_t w0 = word(A1, 0);
  if (w0 != word(A0, 0)) {
    B0 = 0;
  } else if (w0 == INT + 2 || w0 == CHAR + 2) {
    B0 = word(A1, 1) == word(A0, 1);
  } else if (w0 == BOOL + 2) {
    B0 = (word(A1, 1) & 0xFF) == (word(A0, 1) & 0xFF);
  } else if (w0 == REAL + 2) {
    B0 = read_double(A1 + 4) == read_double(A0 + 4);
  } else {
    B0 = 1;
  }
}
