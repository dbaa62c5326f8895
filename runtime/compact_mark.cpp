// Marking for the mark-and-compact collector: a depth-first traversal of the
// graph from the roots by pointer reversal, with no stack but the graph
// itself.
//
// The pointer slots of a node (its arguments, its pointer fields, the pointer
// words of an array) form a run that is traversed from its last slot to its
// first.  To follow slot S, the child pointer is taken out of S and S
// receives the parent link: the address of the slot that the traversal came
// from (0 at a root).  When the child's subgraph is finished, S receives the
// child's final value and the parent link moves to the slot left of S.  The
// first slot of a run carries a run marker in its low bits, which stay there
// beside the parent link: 10 on a node's word 1, 01 on the first word of a
// block.  Reaching a run's first slot thus tells that the node (or block) is
// finished.
//
// A block is entered from its owner's word 2: word 2 takes the owner's parent
// link and the block's last slot the link back to word 2; when the block's
// first slot is finished, word 2 gets the block's address back and the
// traversal goes on with the owner's word 1.
//
// Returning a child value to a slot: a static node and a node above the slot
// are stored plainly (the compaction pass threads the latter when it moves
// the slot); any other node gets the slot threaded into its chain.
//
// The graph is shortened on the way, as the copying collector does:
// indirections are skipped, selectors over evaluated tuples and records are
// reduced, and small integers, characters and argumentless constructors
// become static nodes.
#include "runtime/compact_gc.h"

namespace tirel::compact {
namespace {

constexpr addr_t kAtRoot = 0;  // the parent link of a root's node
constexpr uint32_t kNodeRunMarker = 2;
constexpr uint32_t kBlockRunMarker = 1;
constexpr uint32_t kMarkerMask = 3;

// The slot that holds the link to the parent of the node being traversed.
addr_t parent;

// What the traversal does next: follow the pointer in a slot, or return a
// finished child's final value to the parent.
struct Step {
  bool follow;
  addr_t at;  // the slot to follow, or the value to return
};
Step follow_slot(addr_t slot) { return {true, slot}; }
Step finished(addr_t value) { return {false, value}; }

// The traversal follows a run's last slot at once but reaches its first slot
// only after the subgraphs of the others: the first child is fetched now, so
// that its miss overlaps with that work.
void prefetch_first_child(addr_t node) { __builtin_prefetch(host(word(node, 1) & ~kMarkerMask)); }

// Starts the run of `slots` pointer words from word 1 of `node`.
Step begin_run(addr_t node, uint32_t slots) {
  if (slots >= 2) prefetch_first_child(node);
  word(node, 1) |= kNodeRunMarker;
  return follow_slot(node + 4 * slots);
}

// Starts a node whose word 2 points at a block of which the first
// `block_slots` words are pointers: the block's run first, then word 1.  A
// block marked already belongs to another owner too; it is not traversed
// again and word 2 is threaded into its chain if it lies below.
Step begin_run_with_block(addr_t node, uint32_t block_slots) {
  word(node, 1) |= kNodeRunMarker;
  addr_t block = word(node, 2);
  if (is_marked(block)) {
    if (block < node) thread_owner_slot(node + 8, block);
    return follow_slot(node + 4);
  }
  set_mark(block);
  word(block) |= kBlockRunMarker;
  word(node, 2) = parent;
  parent = node + 8;
  return follow_slot(block + 4 * (block_slots - 1));
}

// Marks the block of a record whose block has no pointer fields; an owner
// above its block threads its word 2 now (with flag bits), one below it is
// threaded by the compaction pass.
void mark_record_block_without_pointers(addr_t record) {
  addr_t block = word(record, 2);
  set_mark(block);
  if (block < record) thread_owner_slot_flagged(record + 8, block);
}

Step visit_record(addr_t record, addr_t descriptor) {
  uint32_t size = uint32_t(record_size(descriptor)), pointers = uint32_t(record_pointers(descriptor));
  if (size <= 2) return pointers ? begin_run(record, pointers) : finished(record);
  if (pointers >= 2) return begin_run_with_block(record, pointers - 1);
  mark_record_block_without_pointers(record);
  return pointers ? begin_run(record, 1) : finished(record);
}

// Marks the extent of an array and prepares its pointer words as a run.
Step visit_array(addr_t array) {
  uint32_t count = word(array, 1), e = word(array, 2);
  uint32_t m = array_pointer_words(count, e);
  if (m == 0) {
    set_mark(array + 4);
    return finished(array);
  }
  if (e != 0) {
    uint32_t size = uint32_t(record_size(e - 2)), pointers = uint32_t(record_pointers(e - 2));
    regroup_record_elements(array + 12, count, size, pointers);
  }
  set_mark(array + 4 * (m + 2));
  move_array_header_behind(array, m);
  return begin_run(array, m);
}

// Whether following `start` through unmarked indirections reaches `node`.
bool leads_to(addr_t start, addr_t node) {
  for (addr_t x = start;; x = word(x, 1)) {
    if (x == node) return true;
    if (!in_area(x) || is_marked(x) || (word(x) & 2) || code_arity(word(x)) != kKindIndirection) return false;
  }
}

// Whether a selector's argument allows selecting now: in the area, in HNF
// and not marked, and its block (if it has one) not marked either.
bool selectable(addr_t argument) {
  if (!in_area(argument) || is_marked(argument)) return false;
  uint32_t w0 = word(argument);
  if (!(w0 & 2)) return false;
  bool has_block = is_record_word(w0) ? record_size(w0 - 2) > 2 : args_held(w0) > 2;
  return !has_block || !is_marked(word(argument, 2));
}

// Reduces the selector closure `node` of kind `kind` when its argument allows
// it.  A field selector becomes an indirection to the field, which `node` is
// set to; a basic record field selector becomes the HNF value itself.
bool select_now(addr_t &node, int32_t kind) {
  addr_t argument = word(node, 1);
  if (!selectable(argument)) return false;
  addr_t field = call_selection(word(code_descriptor(word(node)) + 4), argument, node);
  if (kind == kKindBasicRecordSelector) {
    if (!(word(node) & 2)) selector_left_no_value();
    return true;
  }
  // A selector that selects itself (through other reduced selectors) stays.
  if (leads_to(field, node)) return false;
  word(node, 0) = _indirection;
  word(node, 1) = field;
  node = field;
  return true;
}

// Visits the node `n` found in a slot: returns its final value at once, or
// marks it and starts the run of its pointer slots.
[[gnu::always_inline]] inline Step visit(addr_t n) {
  for (;;) {
    if (!in_area(n) || is_marked(n)) return finished(n);
    uint32_t w0 = word(n);
    if (!(w0 & 2)) {
      int32_t arity = code_arity(w0);
      if (arity == kKindIndirection) {
        n = word(n, 1);
        continue;
      }
      if (arity < 0 && select_now(n, arity)) continue;
      set_mark(n);
      if (arity == 0) return finished(n);
      return begin_run(n, arity < 0 ? 1 : uint32_t(arity));
    }
    if (is_record_word(w0)) {
      set_mark(n);
      return visit_record(n, w0 - 2);
    }
    int held = args_held(w0);
    if (held == 0) {
      addr_t d = w0 - 2;
      if (d == CHAR) return finished(static_characters + 8 * (word(n, 1) & 0xFF));
      if (d == INT && word(n, 1) <= 32) return finished(small_integers + 8 * word(n, 1));
      if (d > CHAR || d < _ARRAY__) return finished(static_node(d));
      set_mark(n);
      return d == _ARRAY__ ? visit_array(n) : finished(n);
    }
    set_mark(n);
    return held <= 2 ? begin_run(n, uint32_t(held)) : begin_run_with_block(n, uint32_t(held) - 1);
  }
}

// Stores the final value of the child of `slot` into `cell` (the slot itself,
// or the end of its block's chain).
void return_to_slot(addr_t cell, addr_t slot, addr_t value) {
  if (in_area(value) && value < slot) {
    thread_slot(cell, value);
  } else {
    word(cell) = value;
  }
}

// Whether visiting `child` from `slot` gives back `child` itself, stored
// plainly: a static node, or a node marked already that lies above the slot.
bool returns_unchanged(addr_t child, addr_t slot) {
  return !in_area(child) || (child > slot && is_marked(child));
}

void return_to_root(addr_t root, addr_t value) {
  if (in_area(value)) {
    thread_slot(root, value);
  } else {
    word(root) = value;
  }
}

// Marks the subgraph of the unmarked node in `root` and gives the root slot
// its final value.
void trace_root(addr_t root) {
  parent = kAtRoot;
  Step step = visit(word(root));
  for (;;) {
    if (step.follow) {
      addr_t slot = step.at;
      addr_t cell = value_cell(slot);
      uint32_t content = word(cell);
      // A slot inside its run whose child would come back unchanged needs
      // no visit: the traversal goes on with the slot to its left.
      if ((content & kMarkerMask) == 0 && returns_unchanged(content, slot)) {
        step = follow_slot(slot - 4);
        continue;
      }
      word(cell) = parent | (content & kMarkerMask);
      parent = slot;
      step = visit(content & ~kMarkerMask);
      continue;
    }
    addr_t value = step.at;
    if (parent == kAtRoot) {
      return_to_root(root, value);
      return;
    }
    addr_t slot = parent;
    addr_t cell = value_cell(slot);
    uint32_t link = word(cell);
    return_to_slot(cell, slot, value);
    parent = link & ~kMarkerMask;
    switch (link & kMarkerMask) {
      case kNodeRunMarker:  // word 1: the node is finished
        step = finished(slot - 4);
        break;
      case kBlockRunMarker: {  // the block's first word: back to the owner
        addr_t owner_word_2 = parent;
        parent = word(owner_word_2);
        if (slot < owner_word_2) {
          thread_owner_slot(owner_word_2, slot);
        } else {
          word(owner_word_2) = slot;
        }
        step = follow_slot(owner_word_2 - 4);
        break;
      }
      default:
        step = follow_slot(slot - 4);
    }
  }
}

void mark_root(addr_t root) {
  addr_t n = word(root);
  if (!in_area(n)) return;
  if (is_marked(n)) {
    thread_slot(root, n);
    return;
  }
  trace_root(root);
}

}  // namespace

void mark_live_graph() {
  stack_top = asp;
  load_area();
  std::memset(host(heap_vector), 0, (heap_size_33 + 3) & ~3u);
  for (addr_t block = word(caf_list_head); block; block = word(block - 4)) {
    end_vector = block + 4 + 4 * word(block);
    for (addr_t slot = block + 4; slot < end_vector; slot += 4) mark_root(slot);
  }
  end_vector = stack_top;
  for (addr_t slot = stack_p; slot < stack_top; slot += 4) mark_root(slot);
}

}  // namespace tirel::compact
