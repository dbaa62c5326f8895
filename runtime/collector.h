// The collector's internal interface: the copying collection, the decision
// after it, and the hooks of a run.
#pragma once

#include "runtime/state.h"

namespace tirel {

// Per run: reads TIREL_GC_STRESS / TIREL_GC_VERIFY and sets copying mode.
void collector_start_run();
void collector_end_run();

// The collection of a request of `words` words (the collect_ entries have
// pushed their live registers already).
void collect_request(uint32_t words);

// Copies every live node from the current semispace into the one at
// heap_p2; returns the bottom (first free) and top (last free + 1) of
// to-space.
struct CopyResult {
  addr_t bottom;
  addr_t top;
};
CopyResult copy_live_graph();

// Marks the live graph in the compaction area (heap_p3 …) and slides it
// down to heap_p3; the heap pointer ends behind the last live object.
void compact_live_graph();

// Calls a selector's selection routine during a collection.  One rule for
// both collectors: the routine gets the selector's argument (the evaluated
// tuple or record) in A0 and the selector node in A1 (a basic record field
// is written there); A0 and A1 are given back as they were, so that the
// caller of a collect_ entry finds every register unchanged except the live
// node registers, which the entry pops back moved.  Returns the routine's A0:
// the selected field.
inline addr_t call_selection(addr_t selection, addr_t argument, addr_t selector) {
  uint32_t saved_a0 = A0, saved_a1 = A1;
  A0 = argument;
  A1 = selector;
  call_code(selection);
  addr_t field = A0;
  A0 = saved_a0;
  A1 = saved_a1;
  return field;
}

// Ends the run when a basic record field selector's selection routine left
// no HNF value in the selector node (compiled code broke its contract).
[[noreturn]] void selector_left_no_value();

// The collector mode (see state.h), for tests that watch the switches.
inline int collector_mode_now() { return collector_mode; }

// True for an address inside the heap block.
inline bool in_heap_block(addr_t a) { return a >= heap_p && a < heap_p + uint32_t(heap_size); }

// Calls fn(slot address) for every root slot: the CAF blocks, then the A
// stack from stack_p up to asp.
template <typename Fn>
void for_each_root(Fn fn) {
  for (addr_t block = word(caf_list_head); block; block = word(block - 4)) {
    uint32_t count = word(block);
    for (uint32_t i = 0; i < count; ++i) fn(block + 4 + 4 * i);
  }
  for (addr_t slot = stack_p; slot < asp; slot += 4) fn(slot);
}

}  // namespace tirel
