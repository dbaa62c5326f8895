// The copying collector (Cheney).
//
// To-space is the semispace at heap_p2.  Nodes that hold pointers are placed
// at its bottom and scanned in order; nodes without pointers (basic nodes,
// strings, basic arrays, argumentless closures) are placed at its top and
// never scanned.  A moved node's word 0 (or a moved args block's first word)
// is overwritten with new address + 1.
//
// An args block is copied directly behind its node.  When a second node
// shares a block that has already moved, its new word 2 receives the moved
// block's address with bit 0 set; the scan clears that bit and skips the
// block, which was scanned with its first owner.  Record blocks may begin
// with a basic word, so whether they have moved is kept in
// heap_copied_vector (one bit per 8 bytes of from-space) instead.
//
// The graph is shortened on the way: indirections are skipped, selector
// closures over evaluated tuples and records are reduced, and small
// integers, characters and argumentless constructors become static nodes.
#include "runtime/collector.h"
#include "runtime/node_kind.h"

namespace tirel {
namespace {

addr_t bottom, top, to_end;
addr_t from_start, from_end;
addr_t heap_start, heap_end;  // the heap block, for the check in copy_node

// How far ahead of the scan pointer, in bytes, the scan prefetches.
constexpr uint32_t kPrefetchDistance = 96;

[[noreturn]] void to_space_full() { out_of_memory_4(); }

inline addr_t take_bottom(uint32_t words) {
  addr_t a = bottom;
  bottom += 4 * words;
  if (bottom > top) to_space_full();
  return a;
}

inline addr_t take_top(uint32_t words) {
  if (top - bottom < 4 * words) to_space_full();
  top -= 4 * words;
  return top;
}

inline bool forwarded(uint32_t w) { return w & 1; }

// Every heap node that a copying collection reaches lies in from-space, the
// current semispace: after a return from compaction the live data and the
// extra heap (the old mark vector, at the block's start) both lie in the
// semispace at heap_p.  The bits of heap_copied_vector exist only for
// from-space, so a node elsewhere stops the run instead of being misread.
inline bool in_from_space(addr_t a) { return a >= from_start && a < from_end; }

[[noreturn]] void node_outside_from_space() {
  write_err("Internal error: heap node outside the current semispace\n");
  halt();
}

// heap_copied_vector: one bit per 8 bytes of from-space.
inline bool block_copied(addr_t block) {
  if (!in_from_space(block)) node_outside_from_space();
  uint32_t bit = (block - from_start) / 8;
  return byte_at(heap_copied_vector + bit / 8) & (1u << (bit % 8));
}
inline void mark_block_copied(addr_t block) {
  if (!in_from_space(block)) node_outside_from_space();
  uint32_t bit = (block - from_start) / 8;
  byte_at(heap_copied_vector + bit / 8) |= uint8_t(1u << (bit % 8));
}

// Moves `words` words of node n to `to` and leaves the forwarding word.
// From-space and to-space never overlap; most nodes are 2 to 4 words, copied
// inline.
inline addr_t move(addr_t n, addr_t to, uint32_t words) {
  if (words <= 4) {
    for (uint32_t i = 0; i < words; ++i) word(to, i) = word(n, i);
  } else {
    std::memcpy(host(to), host(n), 4 * words);
  }
  word(n) = to + 1;
  return to;
}

// Copies the args block of an HNF node (already moved to `to`) behind it,
// or records that the block is shared with a node copied earlier.
void move_args_block(addr_t to, uint32_t block_words) {
  addr_t block = word(to, 2);
  if (forwarded(word(block))) {
    word(to, 2) = word(block);  // moved block's address + 1: shared
    return;
  }
  move(block, take_bottom(block_words), block_words);
  word(to, 2) = word(block) - 1;
}

void move_record_block(addr_t to, uint32_t block_words) {
  addr_t block = word(to, 2);
  if (block_copied(block)) {
    word(to, 2) = word(block);
    return;
  }
  mark_block_copied(block);
  move(block, take_bottom(block_words), block_words);
  word(to, 2) = word(block) - 1;
}

// Whether following `start` through indirections that have not moved reaches
// `node`.
bool leads_to(addr_t start, addr_t node) {
  for (addr_t x = start;; x = word(x, 1)) {
    if (x == node) return true;
    uint32_t w0 = word(x);
    if ((w0 & 3) || code_arity(w0) != kKindIndirection) return false;
  }
}

// Whether a selector's argument allows the collector to select now: a heap
// node in HNF, and its args block (or record block) not moved yet.
bool selectable(addr_t argument) {
  if (!in_from_space(argument)) return false;
  uint32_t w0 = word(argument);
  if (!(w0 & 2)) return false;
  if (is_record_word(w0)) {
    int size = record_size(w0 - 2);
    return size <= 2 || !block_copied(word(argument, 2));
  }
  return args_held(w0) <= 2 || !forwarded(word(word(argument, 2)));
}

// The new address of node n, copying it if needed: every kind of node.
[[gnu::noinline]] addr_t copy_any_node(addr_t n) {
  for (;;) {
    if (n >= heap_start && n < heap_end && !in_from_space(n)) node_outside_from_space();
    uint32_t w0 = word(n);
    if (forwarded(w0)) return w0 - 1;
    if (!(w0 & 2)) {
      // A closure.
      int32_t arity = code_arity(w0);
      if (arity == kKindIndirection) {
        addr_t end = word(n, 1);
        while (!(word(end) & 3) && code_arity(word(end)) == kKindIndirection) end = word(end, 1);
        for (addr_t i = n; i != end;) {
          addr_t next = word(i, 1);
          word(i, 1) = end;
          i = next;
        }
        n = end;
        continue;
      }
      if (arity < 0) {  // a selector
        addr_t argument = word(n, 1);
        if (selectable(argument)) {
          addr_t result = call_selection(word(code_descriptor(w0) + 4), argument, n);
          if (arity == kKindBasicRecordSelector) {
            // The value was written into the selector node itself.
            if (!(word(n) & 2)) selector_left_no_value();
            continue;
          }
          // A selector that selects itself (through other reduced selectors)
          // stays a closure: its indirection would close a cycle.
          if (leads_to(result, n)) return move(n, take_bottom(3), 3);
          word(n, 0) = _indirection;
          word(n, 1) = result;
          n = result;
          continue;
        }
        return move(n, take_bottom(3), 3);
      }
      if (arity == 0) {
        addr_t to = take_top(3);
        word(to) = w0;
        word(n) = to + 1;
        return to;
      }
      if (arity == 1) return move(n, take_bottom(3), 3);
      return move(n, take_bottom(uint32_t(arity) + 1), uint32_t(arity) + 1);
    }
    // In HNF.
    if (is_record_word(w0)) {
      uint32_t size = uint32_t(record_size(w0 - 2));
      if (size <= 2) return move(n, take_bottom(size + 1), size + 1);
      addr_t to = move(n, take_bottom(3), 3);
      move_record_block(to, size - 1);
      return to;
    }
    int held = args_held(w0);
    if (held == 1) return move(n, take_bottom(2), 2);
    if (held == 2) return move(n, take_bottom(3), 3);
    if (held > 2) {
      addr_t to = move(n, take_bottom(3), 3);
      move_args_block(to, uint32_t(held) - 1);
      return to;
    }
    // No arguments: basic nodes, strings, arrays and nullary constructors.
    addr_t d = w0 - 2;
    if (d == CHAR) return static_characters + 8 * (word(n, 1) & 0xFF);
    if (d == INT) {
      uint32_t v = word(n, 1);
      if (v <= 32) return small_integers + 8 * v;
      return move(n, take_top(2), 2);
    }
    if (d == BOOL) return move(n, take_top(2), 2);
    if (d == REAL) return move(n, take_top(3), 3);
    if (d > CHAR || d < _ARRAY__) return static_node(d);
    if (d == _STRING__) {
      if (!in_from_space(n)) return n;  // a static string
      return move(n, take_top(string_words(n)), string_words(n));
    }
    // _ARRAY__
    uint32_t words = array_words(n);
    return move(n, array_has_pointers(n) ? take_bottom(words) : take_top(words), words);
  }
}

// The new address of node n.  Most nodes the collector meets are moved
// already, constructors of one or two arguments, closures of one to three
// arguments and Int nodes in from-space, or the static nodes of
// argumentless constructors; those take the short way here, everything
// else copy_any_node.
inline addr_t copy_node(addr_t n) {
  uint32_t w0 = word(n);
  if (in_from_space(n)) {
    if (forwarded(w0)) return w0 - 1;
    if (w0 & 2) {
      uint32_t held = args_held(w0);  // 256 or more for a record
      if (held == 2) return move(n, take_bottom(3), 3);
      if (held == 1) return move(n, take_bottom(2), 2);
      if (w0 == INT + 2 && word(n, 1) > 32) return move(n, take_top(2), 2);
    } else {
      int32_t arity = code_arity(w0);
      if (arity == 1 || arity == 2) return move(n, take_bottom(3), 3);
      if (arity == 3) return move(n, take_bottom(4), 4);
    }
  } else if (n < heap_start && (w0 & 2) && args_held(w0) == 0 && w0 - 2 > CHAR) {
    return static_node(w0 - 2);
  }
  return copy_any_node(n);
}

inline void copy_slot(addr_t slot) { word(slot) = copy_node(word(slot)); }

// Scans the node at the bottom of to-space at n; returns the address after it
// (and its args block, when the block lies behind it).
addr_t scan_node(addr_t n) {
  uint32_t w0 = word(n);
  if (!(w0 & 2)) {
    int32_t arity = code_arity(w0);
    if (arity <= 1) {
      copy_slot(n + 4);
      return n + 12;
    }
    for (int32_t i = 1; i <= arity; ++i) copy_slot(n + 4 * i);
    return n + 4 * (arity + 1);
  }
  if (is_record_word(w0)) {
    addr_t r = w0 - 2;
    uint32_t size = uint32_t(record_size(r)), pointers = uint32_t(record_pointers(r));
    if (pointers >= 1) copy_slot(n + 4);
    if (size <= 2) {
      if (pointers == 2) copy_slot(n + 8);
      return n + 4 * (size + 1);
    }
    if (forwarded(word(n, 2))) {
      word(n, 2) -= 1;
      return n + 12;
    }
    addr_t block = n + 12;
    for (uint32_t i = 0; i + 1 < pointers; ++i) copy_slot(block + 4 * i);
    return block + 4 * (size - 1);
  }
  int held = args_held(w0);
  if (held == 1) {
    copy_slot(n + 4);
    return n + 8;
  }
  if (held == 2) {
    copy_slot(n + 4);
    copy_slot(n + 8);
    return n + 12;
  }
  if (held > 2) {
    copy_slot(n + 4);
    if (forwarded(word(n, 2))) {
      word(n, 2) -= 1;
      return n + 12;
    }
    addr_t block = n + 12;
    for (int i = 0; i < held - 1; ++i) copy_slot(block + 4 * i);
    return block + 4 * (held - 1);
  }
  // A boxed array or an array of records with pointer fields.
  uint32_t count = word(n, 1);
  addr_t element_descriptor = word(n, 2);
  addr_t elements = n + 12;
  if (element_descriptor == 0) {
    for (uint32_t i = 0; i < count; ++i) copy_slot(elements + 4 * i);
    return elements + 4 * count;
  }
  addr_t r = element_descriptor - 2;
  uint32_t size = uint32_t(record_size(r)), pointers = uint32_t(record_pointers(r));
  for (uint32_t e = 0; e < count; ++e)
    for (uint32_t i = 0; i < pointers; ++i) copy_slot(elements + 4 * (e * size + i));
  return elements + 4 * count * size;
}

}  // namespace

CopyResult copy_live_graph() {
  semi_space_size = 64 * heap_size_129;
  std::memset(host(heap_copied_vector), 0, heap_copied_vector_size);
  from_start = heap_p1;
  from_end = heap_p1 + semi_space_size;
  heap_start = heap_p;
  heap_end = heap_p + uint32_t(heap_size);
  bottom = heap_p2;
  top = to_end = heap_p2 + semi_space_size;
  for_each_root(copy_slot);
  for (addr_t scan = heap_p2; scan < bottom;) {
    // The nodes that the scan reaches next are mostly not in the cache yet:
    // ask for them a few nodes ahead.
    if (scan + kPrefetchDistance + 8 < bottom) {
      __builtin_prefetch(host(word(scan + kPrefetchDistance + 4)));
      __builtin_prefetch(host(word(scan + kPrefetchDistance + 8)));
    }
    scan = scan_node(scan);
  }
  return {bottom, top};
}

}  // namespace tirel
