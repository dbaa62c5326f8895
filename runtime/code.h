// Code records and the routine table.
//
// A code address is the machine address of the entry word of a code record
// in the image's code area.  The record, in address order:
//
//   code - 20   update stub, word 0: routine index of what entering the stub
//               runs (eval_fill, an eval_upd_N, or a selector's ea routine)
//   code - 16   update stub, word 1: routine index of the eval-args routine
//               that eval_upd_N continues in (0 when there is none)
//   code - 12   update stub, word 2: kCodeRecordMark, how heap verification
//               recognises a code address
//   code -  8   descriptor of the function, or 0
//   code -  4   arity (signed): inline arguments of its closures, or a kind
//               code (-1 tuple selector, -2 indirection, -3 basic record
//               field selector, <= -4 pointer record field selector)
//   code        entry word: index of the host routine in the routine table
#pragma once

#include <cstdint>

#include "runtime/image.h"
#include "tirel/compiled.hpp"

namespace tirel {

constexpr uint32_t kCodeRecordMark = 0xC0DE5EC7;
constexpr uint32_t kMaxRoutines = 1 << 16;

// Index of a host routine in the routine table (registered on first use).
uint32_t routine_index(Routine r);

// Fields of a code record; routine_table is declared with the compiled-code
// helpers, which dispatch through it inline.
inline Routine code_routine(addr_t code) { return routine_table[word(code)]; }
inline int32_t code_arity(addr_t code) { return sword(code - 4); }
inline addr_t code_descriptor(addr_t code) { return word(code - 8); }
inline Routine code_stub(addr_t code) { return routine_table[word(update_stub(code))]; }
inline Routine code_eval_args(addr_t code) { return routine_table[word(code - 16)]; }
inline bool is_code_address(addr_t a) {
  return in_code_area(a) && (a & 3) == 0 && a >= kCodeBase + 20 && word(a - 12) == kCodeRecordMark &&
         word(a) < kMaxRoutines && routine_table[word(a)] != nullptr;
}

// Closure kinds read from the code record.
constexpr int32_t kKindFieldSelector = -1;
constexpr int32_t kKindIndirection = -2;
constexpr int32_t kKindBasicRecordSelector = -3;

}  // namespace tirel
