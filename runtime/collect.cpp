// The collection entries and the decisions around a collection: the extra
// heap, the A stack check, the choice between copying and compaction, the
// switch rules, and the statistics lines.  GC stress lives here too: it
// lowers end_heap so that the next inline limit test fails.
#include <sys/mman.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "runtime/collector.h"
#include "runtime/verify.h"

using namespace tirel;

namespace tirel {
namespace {

uint32_t stress_every;   // TIREL_GC_STRESS: collect at every N-th allocation
addr_t protected_start;  // the old semispace, inaccessible under verification
uint32_t protected_bytes;
addr_t live_from, live_to;  // where the last collection left the live data

void unprotect_old_semispace() {
  if (protected_bytes) image_protect(protected_start, protected_bytes, true);
  protected_bytes = 0;
}

// Makes the page-aligned interior of [start, start + bytes) inaccessible.
void protect_old_semispace(addr_t start, uint32_t bytes) {
  addr_t first = (start + kPageSize - 1) & ~(kPageSize - 1);
  addr_t last = (start + bytes) & ~(kPageSize - 1);
  if (last <= first) return;
  protected_start = first;
  protected_bytes = last - first;
  image_protect(first, protected_bytes, false);
}

void use_area(addr_t start, addr_t end) {
  hp = start;
  heap_end_after_gc = end;
  end_heap = end - 32;
}

// Under stress N: lower the limit so that the pending request passes its
// test (hp + 4 words - 31 is the lowest such limit) and so do at most N - 1
// further allocations of the smallest node (8 bytes); the N-th allocation
// fails its test at the latest, a larger one sooner.  The stress lives in
// the limit alone, so every call of a collect_ entry collects: an explicit
// one is never swallowed by a count.
void apply_stress_limit(uint32_t words) {
  if (!stress_every) return;
  uint64_t limit = uint64_t(hp) + 4ull * words - 31 + 8ull * (stress_every - 1);
  if (limit < end_heap) end_heap = uint32_t(limit);
}

// Heap use can pass 2^31 bytes in a heap of 2 GiB, so it is printed from a
// 64-bit value.
void report_heap_use(int64_t bytes) {
  if (!(flags & TIREL_FLAG_SHOW_GC)) return;
  char digits[24];
  *std::to_chars(digits, digits + sizeof digits - 1, bytes).ptr = '\0';
  write_err("Heap use after garbage collection: ");
  write_err(digits);
  write_err(" Bytes.\n");
}

void report_stacks() {
  uintptr_t host_now = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  write_err("A stack: ");
  write_err_int(int32_t(asp - stack_p));
  write_err(" bytes. BC stack: ");
  write_err_int(int32_t((host_stack_at_start - host_now) + (halt_sp - bsp)));
  write_err(" bytes.\n");
}

// The mode rules keep these invariants only by arithmetic on the heap size;
// a broken one would let the next collection overwrite live data, so it
// stops the process at once.
void expect_invariant(bool holds, const char *invariant) {
  if (holds) return;
  std::fprintf(stderr, "tirel: collector invariant broken: %s\n", invariant);
  std::abort();
}

[[noreturn]] void heap_full() {
  charge_time(garbage_collect_time);
  write_err("Heap full.\n");
  halt();
}

// Copying collection and the decision that follows it.
void copying_collection() {
  addr_t from_space = heap_p1;
  live_from = heap_p2;
  live_to = heap_p2 + semi_space_size;
  CopyResult to = copy_live_graph();
  use_area(to.bottom, to.top);
  charge_time(garbage_collect_time);
  int64_t r = int64_t(to.top - to.bottom) / 4 - int64_t(alloc_size);
  int64_t heap_use;
  if (r >= 0 && 160 * r >= 11 * int64_t(heap_size)) {
    std::swap(heap_p1, heap_p2);
    heap_use = 4 * (16 * int64_t(heap_size_129) - r);
    if (verify_enabled()) protect_old_semispace(from_space, semi_space_size);
  } else {
    if (heap_p1 >= heap_p2) {
      heap_p3 = heap_p;
      heap_vector = heap_p + 32 * heap_size_33;
      extra_heap = heap_p1;
      extra_heap_size = (heap_vector - heap_p1) / 4;
    } else {
      heap_vector = heap_p;
      heap_p3 = heap_p + uint32_t(heap_size) - 32 * heap_size_33;
      extra_heap = heap_p3;
      extra_heap_size = (heap_p2 - heap_p3) / 4;
    }
    heap_use = 4 * (int64_t(heap_size) / 8 - r);
    // The compaction area must hold the semispace with the live data, and
    // the extra heap must be the other one.
    expect_invariant(heap_p3 <= live_from && live_to <= heap_p3 + 32 * heap_size_33,
                     "the compaction area holds the live semispace");
    expect_invariant(extra_heap + 4 * extra_heap_size <= live_from || extra_heap >= live_to,
                     "the extra heap lies outside the live data");
    if (r >= 0) {
      collector_mode = 1;
    } else {
      collector_mode = -1;
      if (extra_heap_size < alloc_size) heap_full();
      use_area(extra_heap, extra_heap + 4 * extra_heap_size);
    }
  }
  report_heap_use(heap_use);
}

// Mark-and-compact collection and the decision that follows it: the run
// ends when less than 10 % of the heap size stays free beyond the request;
// with more than 77.5 % free the collector returns to copying, with the area
// of the old mark vector as extra heap when it lies below the data.
void compacting_collection() {
  compact_live_graph();
  live_from = heap_p3;
  live_to = hp;
  use_area(hp, heap_p3 + heap_size_32_33);
  int64_t r = int64_t(heap_end_after_gc - hp) / 4 - int64_t(alloc_size);
  if (r < 0 || 40 * r < int64_t(heap_size)) heap_full();
  if (160 * r > 31 * int64_t(heap_size)) {
    heap_p1 = heap_p;
    heap_copied_vector = heap_p + 64 * heap_size_129;
    heap_p2 = heap_copied_vector + heap_copied_vector_size;
    // The next copying collection clears heap_copied_vector and copies into
    // heap_p2: the compacted data and the request must end below both.
    expect_invariant(heap_p3 >= heap_p1 && uint64_t(hp) + 4ull * alloc_size <= heap_copied_vector,
                     "the live data and the request end below heap_copied_vector when copying resumes");
    use_area(hp, heap_copied_vector);
    if (heap_p3 > heap_vector) {
      extra_heap = heap_vector;
      extra_heap_size = (heap_p3 - heap_vector) / 4;
      collector_mode = 2;
    } else {
      collector_mode = 0;
    }
  }
  charge_time(garbage_collect_time);
  report_heap_use(int64_t(hp - heap_p3) + 4 * int64_t(alloc_size));
}

}  // namespace

void selector_left_no_value() {
  write_err("Internal error: record selector left no value\n");
  halt();
}

void collector_start_run() {
  collector_mode = 0;
  extra_heap = extra_heap_size = 0;
  protected_bytes = 0;
  const char *stress = std::getenv("TIREL_GC_STRESS");
  stress_every = stress ? uint32_t(std::strtoul(stress, nullptr, 10)) : 0;
  if (stress_every > (1u << 24)) stress_every = 1u << 24;  // keeps the limit arithmetic small
  verify_start_run();
  if (stress_every) end_heap = hp;  // the first allocation collects
}

void collector_end_run() { unprotect_old_semispace(); }

void collect_request(uint32_t words) {
  alloc_size = words;
  if (collector_mode > 0) {
    collector_mode -= 2;
    if (words <= extra_heap_size) {
      use_area(extra_heap, extra_heap + 4 * extra_heap_size);
      apply_stress_limit(words);
      return;
    }
  }
  charge_time(execute_time);
  if (flags & TIREL_FLAG_SHOW_STACK) report_stacks();
  if (asp > stack_p + uint32_t(stack_size)) stack_overflow();
  unprotect_old_semispace();
  verify_heap("before a collection");
  if (collector_mode == 0) {
    copying_collection();
  } else {
    compacting_collection();
  }
  verify_heap("after a collection", live_from, live_to);
  apply_stress_limit(words);
}

}  // namespace tirel

// --- The entries ------------------------------------------------------------
//
// The live node registers are pushed into the A stack's slack without a
// check (the collection checks the A stack), then popped back moved.

namespace {

template <int Live>
void collect_with(uint32_t words) {
  if (Live >= 1) {
    word(asp) = A0;
    asp += 4;
  }
  if (Live >= 2) {
    word(asp) = A1;
    asp += 4;
  }
  int32_t b0 = B0, b1 = B1;
  collect_request(words);
  B0 = b0;
  B1 = b1;
  if (Live >= 2) A1 = pop_a();
  if (Live >= 1) A0 = pop_a();
}

// The request of a long entry in words: end + 32 − heap pointer, rounded up.
uint32_t long_request(uint32_t end_minus_32) { return uint32_t((uint64_t(end_minus_32) + 32 - hp + 3) / 4); }

}  // namespace

extern "C" {
void collect_0() { collect_with<0>(8); }
void collect_1() { collect_with<1>(8); }
void collect_2() { collect_with<2>(8); }
void collect_0l(uint32_t end_minus_32) { collect_with<0>(long_request(end_minus_32)); }
void collect_1l(uint32_t end_minus_32) { collect_with<1>(long_request(end_minus_32)); }
void collect_2l(uint32_t end_minus_32) { collect_with<2>(long_request(end_minus_32)); }
}

// A request of more words than any heap holds: the collection finds too
// little room and ends the run with "Heap full.\n".
void tirel::collect_oversized(int live) {
  constexpr uint32_t kMoreThanAnyHeap = UINT32_MAX;
  if (live == 0) collect_with<0>(kMoreThanAnyHeap);
  else if (live == 1) collect_with<1>(kMoreThanAnyHeap);
  else collect_with<2>(kMoreThanAnyHeap);
  out_of_memory_4();
}
