// A small module compiled by hand for the tests: integer functions with all
// their entries, built the way compiled code is.
//
//   countdown n = if (n == 0) 0 (countdown (n - 1))   -- lazy if, tail call
//   sum xs      = case xs of [] -> 0; (x:r) -> x + sum r
//   strict_id x = x                                   -- strict in x
//   add x y     = x + y                               -- strict in both
#pragma once

#include "tirel/compiled.hpp"

namespace tirel::test {

struct SampleModule {
  addr_t d_countdown, n_countdown;
  addr_t d_sum, n_sum;
  addr_t d_strict_id, n_strict_id;
  addr_t d_add, n_add;
};
const SampleModule &sample();

// The deepest host stack use, in bytes below the start rule's frame, seen by
// countdown's eval-args entry in this run.
uintptr_t countdown_max_depth();

}  // namespace tirel::test
