// Evaluation internals shared by the core.
#pragma once

#include "runtime/code.h"

namespace tirel {

// Code address of the indirection kind that carries the descriptor _ind
// (the one the tuple selectors produce).
extern addr_t ind_indirection;

void define_eval_codes();

}  // namespace tirel
