// The compaction pass of the mark-and-compact collector, and its entry.
//
// One walk over the mark vector in address order visits every live object
// (a set bit that the walk has not consumed marks an object's first word).
// Each object's chain is unthreaded: every slot on it receives the object's
// new address, and the chain's end gives back the object's own first word.
// The object is then copied down to the next free position.  A pointer word
// that refers to an object above its own old place still holds that
// object's old address: it is threaded at its new place and resolved when
// the walk reaches that object.  Pointers to objects below were resolved
// when those objects moved.
//
// A block is told from a node by its first word: every owner of a live block
// has threaded its word 2 by the time the walk reaches the block (owners
// above it during marking, owners below it when they moved), so the block's
// first word is a block link, which a node's word 0 never is.
#include "runtime/compact_gc.h"

#include <algorithm>

namespace tirel::compact {
namespace {

// The next free position of the compacted area.
addr_t free_position;

// How far ahead of the object being moved the area is fetched into the cache.
constexpr uint32_t kPrefetchDistance = 512;

// Writes the pointer `value`, copied from the object at `old_object`, into
// `new_slot`; a pointer to an object above is threaded there.
void place_pointer(addr_t new_slot, uint32_t value, addr_t old_object) {
  if (in_area(value) && value > old_object) {
    thread_slot(new_slot, value);
  } else {
    word(new_slot) = value;
  }
}

// The same for the word 2 that points at the owner's block.
void place_block_pointer(addr_t new_slot, addr_t block, addr_t old_object, bool block_without_pointers) {
  if (block <= old_object) {
    word(new_slot) = block;
  } else if (block_without_pointers) {
    thread_owner_slot_flagged(new_slot, block);
  } else {
    thread_owner_slot(new_slot, block);
  }
}

// Copies words [from, to) of the object at `obj` to `dst`: pointers by the
// threading rule when `pointers`, else unchanged.
void copy_words(addr_t obj, addr_t dst, uint32_t from, uint32_t to, bool pointers) {
  for (uint32_t i = from; i < to; ++i) {
    if (pointers) {
      place_pointer(dst + 4 * i, word(obj, i), obj);
    } else {
      word(dst, i) = word(obj, i);
    }
  }
}

// Resolves the chain of the node at `obj` to `new_address`; returns the
// node's own word 0.  A slot on the chain that is the first word of a block
// with owners of its own keeps its block links; its value lies at the end
// of the block's chain.
uint32_t unthread_node(addr_t obj, addr_t new_address) {
  uint32_t w = word(obj);
  while (is_ordinary_link(w)) {
    addr_t cell = value_cell(linked_slot(w));
    w = word(cell);
    word(cell) = new_address;
  }
  return w;
}

// The word 0 of a node, read through its chain without changing it.
uint32_t node_word_0(addr_t node) {
  uint32_t w = word(node);
  while (is_ordinary_link(w)) w = word(value_cell(linked_slot(w)));
  return w;
}

// --- Nodes ---------------------------------------------------------------------

uint32_t move_closure(addr_t obj, addr_t dst, uint32_t w0) {
  int32_t arity = code_arity(w0);
  word(dst) = w0;
  if (arity == 0) return 3;  // words 1 and 2 are kept as space only
  if (arity < 0 || arity == 1) {
    place_pointer(dst + 4, word(obj, 1), obj);
    return 3;
  }
  copy_words(obj, dst, 1, uint32_t(arity) + 1, true);
  return uint32_t(arity) + 1;
}

uint32_t move_record(addr_t obj, addr_t dst, uint32_t w0) {
  addr_t r = w0 - 2;
  uint32_t size = uint32_t(record_size(r)), pointers = uint32_t(record_pointers(r));
  word(dst) = w0;
  if (size <= 2) {
    for (uint32_t i = 1; i <= size; ++i) {
      if (i <= pointers) {
        place_pointer(dst + 4 * i, word(obj, i), obj);
      } else {
        word(dst, i) = word(obj, i);
      }
    }
    return size + 1;
  }
  bool block_without_pointers = pointers <= 1;
  addr_t block = word(obj, 2);
  if (pointers >= 1) {
    place_pointer(dst + 4, word(obj, 1), obj);
  } else {
    word(dst, 1) = word(obj, 1);
  }
  if (block_without_pointers) clear_mark(obj + 8);
  place_block_pointer(dst + 8, block, obj, block_without_pointers);
  return 3;
}

// An array (its word 0 is already in place): the header is where it belongs
// when the next marked word is the count word, otherwise that bit is the
// extent bit of the header that marking moved behind the pointer words.
uint32_t move_array(addr_t obj, addr_t dst) {
  addr_t second = next_marked(obj + 4);
  if (second != obj + 4) {
    uint32_t m = (second - obj) / 4 - 2;
    restore_array_header(obj, m);
    uint32_t e = word(obj, 2);
    if (e != 0)
      regroup_record_elements(obj + 12, word(obj, 1), uint32_t(record_size(e - 2)),
                              uint32_t(record_pointers(e - 2)));
  }
  uint32_t count = word(obj, 1), e = word(obj, 2);
  uint32_t words = array_words(obj);
  word(dst, 1) = count;
  word(dst, 2) = e;
  if (e == 0) {
    copy_words(obj, dst, 3, words, true);
  } else if (is_record_word(e)) {
    uint32_t size = uint32_t(record_size(e - 2)), pointers = uint32_t(record_pointers(e - 2));
    for (uint32_t k = 0; k < count; ++k) {
      uint32_t first = 3 + k * size;
      copy_words(obj, dst, first, first + pointers, true);
      copy_words(obj, dst, first + pointers, first + size, false);
    }
  } else {
    copy_words(obj, dst, 3, words, false);
  }
  return words;
}

uint32_t move_hnf(addr_t obj, addr_t dst, uint32_t w0) {
  word(dst) = w0;
  int held = args_held(w0);
  if (held == 1 || held == 2) {
    copy_words(obj, dst, 1, uint32_t(held) + 1, true);
    return uint32_t(held) + 1;
  }
  if (held > 2) {
    place_pointer(dst + 4, word(obj, 1), obj);
    place_block_pointer(dst + 8, word(obj, 2), obj, false);
    return 3;
  }
  addr_t d = w0 - 2;
  uint32_t words = 1;
  if (d == INT || d == BOOL || d == CHAR) {
    words = 2;
  } else if (d == REAL) {
    words = 3;
  } else if (d == _STRING__) {
    words = string_words(obj);
  } else if (d == _ARRAY__) {
    return move_array(obj, dst);
  }
  copy_words(obj, dst, 1, words, false);
  return words;
}

// Moves the node at `obj` to the free position; returns its old end.
addr_t move_node(addr_t obj) {
  addr_t dst = free_position;
  uint32_t w0 = unthread_node(obj, dst);
  uint32_t words;
  if (!(w0 & 2)) {
    words = move_closure(obj, dst, w0);
  } else if (is_record_word(w0)) {
    words = move_record(obj, dst, w0);
  } else {
    words = move_hnf(obj, dst, w0);
  }
  free_position += 4 * words;
  return obj + 4 * words;
}

// --- Blocks --------------------------------------------------------------------

struct BlockShape {
  uint32_t words;
  uint32_t pointers;      // leading pointer words
  bool without_pointers;  // a record block whose chain ends by flag bits
};

// The shape of a block, read from the descriptor of the owner whose word 2
// the block's first link names.
BlockShape block_shape(uint32_t first_link) {
  addr_t owner = linked_slot(first_link) - 8;
  uint32_t w0 = node_word_0(owner);
  if (is_record_word(w0)) {
    uint32_t size = uint32_t(record_size(w0 - 2)), pointers = uint32_t(record_pointers(w0 - 2));
    if (pointers <= 1) return {size - 1, 0, true};
    return {size - 1, pointers - 1, false};
  }
  uint32_t words = uint32_t(args_held(w0)) - 1;
  return {words, words, false};
}

// Resolves the chain of owners of a block to `new_address`; returns the
// block's own first word.
uint32_t unthread_block(addr_t block, addr_t new_address, bool without_pointers) {
  uint32_t w = word(block);
  if (!without_pointers) {
    while (is_block_link(w)) {
      addr_t slot = linked_slot(w);
      w = word(slot);
      word(slot) = new_address;
    }
    return w;
  }
  for (addr_t slot = linked_slot(w);;) {
    bool further = is_marked(slot);
    clear_mark(slot);
    w = word(slot);
    word(slot) = new_address;
    if (!further) break;
    slot = linked_slot(w);
  }
  clear_mark(block + 4);
  return w;
}

addr_t move_block(addr_t block) {
  addr_t dst = free_position;
  BlockShape shape = block_shape(word(block));
  uint32_t first = unthread_block(block, dst, shape.without_pointers);
  if (shape.pointers >= 1) {
    place_pointer(dst, first, block);
  } else {
    word(dst) = first;
  }
  copy_words(block, dst, 1, shape.pointers, true);
  copy_words(block, dst, std::max(1u, shape.pointers), shape.words, false);
  free_position += 4 * shape.words;
  return block + 4 * shape.words;
}

}  // namespace

void compact_marked_objects() {
  end_heap_p3 = heap_p3 + 32 * heap_size_33;
  load_area();
  vector_p = heap_vector;
  vector_counter = (heap_size_33 + 3) / 4;
  free_position = heap_p3;
  for (addr_t obj = next_marked(area_start); obj < area_end;) {
    // The walk reads the area in address order; fetch ahead of it.
    __builtin_prefetch(host(obj + kPrefetchDistance));
    addr_t end = is_block_link(word(obj)) ? move_block(obj) : move_node(obj);
    obj = next_marked(end);
  }
  vector_p += 4 * vector_counter;
  vector_counter = 0;
  hp = free_position;
  asp = stack_top;
}

}  // namespace tirel::compact

namespace tirel {

void compact_live_graph() {
  neg_heap_p3 = 0u - heap_p3;
  neg_heap_vector_plus_4 = 0u - (heap_vector + 4);
  heap_size_32_33 = 32 * heap_size_33;
  end_heap_p3 = heap_p3 + heap_size_32_33;
  compact::mark_live_graph();
  compact::compact_marked_objects();
}

}  // namespace tirel
