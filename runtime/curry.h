// Partial application: the curry-table routines.
#pragma once

#include "runtime/image.h"

namespace tirel {

// Code address of the routine that builds the full constructor node of
// arity a (1 … kMaxArity) from a partial application holding a − 1
// arguments.
addr_t constructor_builder(int arity);

// Lays out the code records of this file (called once at library start).
void define_curry_codes();

}  // namespace tirel
