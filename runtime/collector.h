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

// Mark-and-compact collection; false while that mode is not available.
bool compact_live_graph();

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
