// Internals shared by the two phases of the mark-and-compact collector: the
// compaction area and its mark vector, the link encoding, and the array
// transformations that marking applies and compaction undoes.
//
// The area runs from heap_p3 to end_heap_p3; heap_vector holds one bit per
// word of it.  While a collection runs, a word that normally holds a pointer
// may hold a link instead, the address of a slot plus 1 (ordinary link, low
// bits 01) or plus 3 (block link, low bits 11).  The first word of every live
// object heads a chain: it links to a slot that refers to the object, that
// slot links to the next one, and the last slot of the chain holds the
// object's own first word.  Block links thread only the word 2 of a node or
// record into the chain of its args block or record block; every other
// reference is threaded by ordinary links.
//
// A node's own word 0 ends its chain by its low bits: a descriptor word (10)
// or a code address (00).  So does the first word of a block that holds
// pointers: it is a pointer (00), or the value it received by being threaded
// into the chain of a node (01 or that node's word 0); never 11.  The first
// word of a record block without pointer fields is a basic value; the end of
// its chain is told by flag bits in the mark vector instead: a set bit on a
// slot of that chain means "holds a further link".  The bit of such a block's
// second word tells that some owner has threaded into it.
#pragma once

#include "runtime/collector.h"
#include "runtime/node_kind.h"

namespace tirel::compact {

// --- The area and the mark vector ------------------------------------------
//
// Each phase works on copies of heap_p3, end_heap_p3 and heap_vector that it
// takes when it starts (load_area).  They have internal linkage and their
// addresses are never taken, so no store into the image can alias them and
// the compiler keeps them in registers; the exported variables would be
// read again, through the global offset table, after every store.

namespace {
addr_t area_start, area_end;
uint32_t *mark_words;       // host address of the mark vector
uint32_t mark_word_count;   // vector words that cover the area
}  // namespace

inline void load_area() {
  area_start = heap_p3;
  area_end = end_heap_p3;
  mark_words = reinterpret_cast<uint32_t *>(host(heap_vector));
  mark_word_count = ((area_end - area_start) / 4 + 31) / 32;
}

inline bool in_area(addr_t a) { return a - area_start < area_end - area_start; }

inline uint32_t bit_number(addr_t a) { return (a - area_start) / 4; }
inline uint32_t &mark_word_of(addr_t a) { return mark_words[bit_number(a) / 32]; }
inline uint32_t bit_of(addr_t a) { return 1u << (bit_number(a) % 32); }
// The area word of bit b of vector word w.
inline addr_t marked_address(uint32_t w, uint32_t b) { return area_start + 4 * (32 * w + b); }

inline bool is_marked(addr_t a) { return mark_word_of(a) & bit_of(a); }
inline void set_mark(addr_t a) { mark_word_of(a) |= bit_of(a); }
inline void clear_mark(addr_t a) { mark_word_of(a) &= ~bit_of(a); }
inline void put_mark(addr_t a, bool set) { set ? set_mark(a) : clear_mark(a); }

// The first marked word at or after `from`, or area_end.  Runs of unmarked
// words are skipped a vector word at a time.
inline addr_t next_marked(addr_t from) {
  if (from >= area_end) return area_end;
  uint32_t bit = bit_number(from);
  uint32_t w = bit / 32;
  uint32_t bits = mark_words[w] & (~0u << (bit % 32));
  while (bits == 0) {
    if (++w >= mark_word_count) return area_end;
    bits = mark_words[w];
  }
  addr_t found = marked_address(w, uint32_t(__builtin_ctz(bits)));
  return found < area_end ? found : area_end;
}

// --- Links -------------------------------------------------------------------

constexpr uint32_t kLinkTagMask = 3;
constexpr uint32_t kOrdinaryLinkTag = 1;
constexpr uint32_t kBlockLinkTag = 3;

inline bool is_ordinary_link(uint32_t w) { return (w & kLinkTagMask) == kOrdinaryLinkTag; }
inline bool is_block_link(uint32_t w) { return (w & kLinkTagMask) == kBlockLinkTag; }
inline addr_t linked_slot(uint32_t link) { return link & ~kLinkTagMask; }

// Threads `slot` into the chain of `object` by an ordinary link: the slot
// takes over the chain's head, the object's first word links to the slot.
inline void thread_slot(addr_t slot, addr_t object) {
  word(slot) = word(object);
  word(object) = slot + kOrdinaryLinkTag;
}

// Threads the word 2 `slot` of an owner into the chain of its block.
inline void thread_owner_slot(addr_t slot, addr_t block) {
  word(slot) = word(block);
  word(block) = slot + kBlockLinkTag;
}

// The slot that holds the value of the pointer slot `slot`.  When `slot` is
// the first word of a block that other owners have threaded into, its value
// was moved to the end of the block's chain; otherwise it is `slot` itself.
inline addr_t value_cell(addr_t slot) {
  while (is_block_link(word(slot))) slot = linked_slot(word(slot));
  return slot;
}

// Threads the word 2 of a record that points at a record block without
// pointer fields, keeping the flag bits: the block's second-word bit says
// that the chain is not empty, a set bit on the slot that it links on.
inline void thread_owner_slot_flagged(addr_t slot, addr_t block) {
  bool chain_not_empty = is_marked(block + 4);
  set_mark(block + 4);
  put_mark(slot, chain_not_empty);
  thread_owner_slot(slot, block);
}

// --- Arrays ------------------------------------------------------------------
//
// Marking moves the header of an array with m >= 1 pointer words behind those
// words, so that they form words 1 … m, a run like a node's arguments; the
// bit of word m + 2 (the moved element descriptor) marks the array's extent.
// Mixed record elements are first regrouped so that all pointer fields stand
// before all basic fields.  Compaction undoes both.

// Pointer words of an array of `count` elements of element descriptor e.
inline uint32_t array_pointer_words(uint32_t count, uint32_t e) {
  if (e == 0) return count;
  if (is_record_word(e)) return count * uint32_t(record_pointers(e - 2));
  return 0;
}

// Exchanges the basic fields of the first elements with the pointer fields of
// the last ones, so that every pointer field stands first; applied a second
// time it restores the elements.
void regroup_record_elements(addr_t elements, uint32_t count, uint32_t size, uint32_t pointers);

// Moves the count and the element descriptor of array `a` behind its m >= 1
// pointer words, and back.
void move_array_header_behind(addr_t a, uint32_t m);
void restore_array_header(addr_t a, uint32_t m);

// --- The two phases -----------------------------------------------------------

// Marks the graph reachable from the roots, shortening it, and threads every
// reference that the compaction pass must update.
void mark_live_graph();
// Slides every live object down to heap_p3 in address order, resolving the
// chains; sets the heap pointer behind the last one.
void compact_marked_objects();

}  // namespace tirel::compact
