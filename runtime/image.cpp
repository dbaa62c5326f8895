// The machine image: reservation, region bump allocators and the block
// allocator.
#include "runtime/image.h"

#include <sys/mman.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

// A constant known at compile time: clang initialises it statically, before
// any constructor runs.
extern "C" {
unsigned char *const image_base = reinterpret_cast<unsigned char *>(uintptr_t(TIREL_IMAGE_ADDRESS));
}

namespace tirel {
namespace {

std::mutex image_mutex;
bool image_reserved;
addr_t static_next = kStaticBase;
addr_t code_next = kCodeBase;

// Free ranges of the block region by start address, and the sizes of the
// blocks handed out.  Each handed-out range carries one trailing guard page.
std::map<addr_t, uint64_t> *free_ranges;
std::map<addr_t, uint32_t> *live_blocks;

// The named ranges: written by the machine thread between its accesses,
// read by the fault handler of the same thread.
struct NamedRange {
  volatile addr_t start;
  volatile uint32_t bytes;
};
NamedRange named_ranges[size_t(RangeKind::kCount)];

[[noreturn]] void image_fatal(const char *what) {
  std::fprintf(stderr, "tirel: image: %s\n", what);
  std::abort();
}

uint64_t round_to_pages(uint64_t bytes) { return (bytes + kPageSize - 1) & ~uint64_t(kPageSize - 1); }

void make_accessible(addr_t a, uint64_t bytes) {
  if (mprotect(host(a), bytes, PROT_READ | PROT_WRITE) != 0) image_fatal("mprotect failed");
}

}  // namespace

void reserve_image(uintptr_t origin) {
  void *wanted = reinterpret_cast<void *>(origin);
  void *p = mmap(wanted, kImageSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE,
                 -1, 0);
  if (p == wanted) return;
  int error = p == MAP_FAILED ? errno : EEXIST;
  // A kernel without MAP_FIXED_NOREPLACE takes the address as a hint only.
  if (p != MAP_FAILED) munmap(p, kImageSize);
  std::fprintf(stderr,
               "tirel: image: cannot reserve the 4 GiB of the machine image at 0x%" PRIxPTR
               " (%s); build the library with another TIREL_IMAGE_ADDRESS\n",
               origin, error == EEXIST ? "the range is in use" : std::strerror(error));
  std::_Exit(EXIT_FAILURE);
}

void image_init() {
  std::lock_guard<std::mutex> lock(image_mutex);
  if (image_reserved) return;
  reserve_image(TIREL_IMAGE_ADDRESS);
  image_reserved = true;
  // The static and code regions are small; make them accessible at once
  // (pages are committed only when touched).
  make_accessible(kStaticBase, kBlockBase - kStaticBase);
  free_ranges = new std::map<addr_t, uint64_t>{{kBlockBase, uint64_t(kImageEnd) - kBlockBase}};
  live_blocks = new std::map<addr_t, uint32_t>;
}

addr_t static_alloc(uint32_t bytes, uint32_t align) {
  image_init();
  std::lock_guard<std::mutex> lock(image_mutex);
  addr_t a = (static_next + align - 1) & ~(align - 1);
  if (uint64_t(a) + bytes > kCodeBase) image_fatal("static data region exhausted");
  static_next = a + bytes;
  return a;
}

addr_t static_top() { return static_next; }

addr_t code_alloc(uint32_t bytes) {
  image_init();
  std::lock_guard<std::mutex> lock(image_mutex);
  addr_t a = code_next;
  if (uint64_t(a) + bytes > kBlockBase) image_fatal("code region exhausted");
  code_next = a + ((bytes + 3) & ~3u);
  return a;
}

addr_t block_alloc(uint64_t bytes) {
  image_init();
  if (bytes == 0) bytes = 1;
  uint64_t size = round_to_pages(bytes);
  uint64_t span = size + kPageSize;  // trailing guard page
  std::lock_guard<std::mutex> lock(image_mutex);
  for (auto it = free_ranges->begin(); it != free_ranges->end(); ++it) {
    if (it->second < span) continue;
    addr_t a = it->first;
    uint64_t rest = it->second - span;
    free_ranges->erase(it);
    if (rest) (*free_ranges)[addr_t(a + span)] = rest;
    make_accessible(a, size);
    (*live_blocks)[a] = uint32_t(size);
    return a;
  }
  return 0;
}

uint32_t block_size(addr_t block) {
  std::lock_guard<std::mutex> lock(image_mutex);
  auto it = live_blocks->find(block);
  return it == live_blocks->end() ? 0 : it->second;
}

void block_free(addr_t block) {
  if (!block) return;
  std::lock_guard<std::mutex> lock(image_mutex);
  auto it = live_blocks->find(block);
  if (it == live_blocks->end()) image_fatal("free of an address that is not a block");
  uint64_t span = uint64_t(it->second) + kPageSize;
  live_blocks->erase(it);
  mprotect(host(block), span - kPageSize, PROT_NONE);
  madvise(host(block), span - kPageSize, MADV_DONTNEED);
  // Give the range back and merge it with its neighbours.
  auto next = free_ranges->lower_bound(block);
  if (next != free_ranges->end() && next->first == block + span) {
    span += next->second;
    next = free_ranges->erase(next);
  }
  if (next != free_ranges->begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second == block) {
      prev->second += span;
      return;
    }
  }
  (*free_ranges)[block] = span;
}

void image_advise_huge_pages(addr_t a, uint32_t bytes) { madvise(host(a), bytes, MADV_HUGEPAGE); }

void image_protect(addr_t a, uint32_t bytes, bool accessible) {
  if (mprotect(host(a), bytes, accessible ? PROT_READ | PROT_WRITE : PROT_NONE) != 0)
    image_fatal("mprotect failed");
}

void image_name_range(RangeKind kind, addr_t a, uint32_t bytes) {
  NamedRange &range = named_ranges[size_t(kind)];
  range.bytes = 0;
  range.start = a;
  range.bytes = bytes;
}

void image_forget_range(RangeKind kind) { named_ranges[size_t(kind)].bytes = 0; }

RangeKind image_range_kind(addr_t a) {
  for (size_t k = 1; k < size_t(RangeKind::kCount); ++k) {
    const NamedRange &range = named_ranges[k];
    if (a - range.start < range.bytes) return RangeKind(k);
  }
  return RangeKind::kNone;
}

}  // namespace tirel
