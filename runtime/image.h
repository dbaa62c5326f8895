// The machine image: a 32-bit address space of the machine's own.
//
// One reservation of 4 GiB of host address space, at the fixed address
// TIREL_IMAGE_ADDRESS, holds everything a machine word can point at.  A
// machine address is a uint32_t offset into it; 0 is null.  The first and the last 64 KiB are never made accessible, so a null
// or wrapped-around machine pointer faults at once.
//
// Regions, from low to high addresses:
//   [kStaticBase, kCodeBase)   static data: descriptors, name records, static
//                              nodes and strings, CAF list head (bump-filled
//                              once per process, in registration order)
//   [kCodeBase, kBlockBase)    code records (bump-filled once per process)
//   [kBlockBase, kImageEnd)    blocks handed out by allocate_block: heap,
//                              A stack, BC stack, allocate_memory blocks
// Every block is followed by at least one inaccessible page.
#pragma once

#include <cstdint>

#include "tirel/image.hpp"

namespace tirel {

constexpr uint64_t kImageSize = uint64_t(1) << 32;
constexpr uint32_t kPageSize = 4096;
constexpr addr_t kStaticBase = 0x00010000;
constexpr addr_t kCodeBase = 0x01010000;
constexpr addr_t kBlockBase = 0x01810000;
constexpr addr_t kImageEnd = 0xFFFF0000;

// --- Regions -------------------------------------------------------------

// Reserves the image at TIREL_IMAGE_ADDRESS (idempotent; done at library
// load).
void image_init();
// Reserves 4 GiB of address space at `origin`, inaccessible; when they are
// not free, ends the process with a message and exit status 1.
void reserve_image(uintptr_t origin);

// Static data and code records: bump allocation, never freed.
addr_t static_alloc(uint32_t bytes, uint32_t align = 4);
addr_t code_alloc(uint32_t bytes);
addr_t static_top();  // first address after the static data laid out so far

// Page-granular blocks, zero-filled, readable and writable; 0 on failure.
addr_t block_alloc(uint64_t bytes);
void block_free(addr_t block);
// Size in bytes that block_alloc granted (a multiple of the page size).
uint32_t block_size(addr_t block);
// Asks for huge pages for [a, a + bytes): fewer faults and TLB misses.
void image_advise_huge_pages(addr_t a, uint32_t bytes);
// Makes [a, a + bytes) inaccessible or accessible again (page-aligned).
void image_protect(addr_t a, uint32_t bytes, bool accessible);

// --- Named ranges for fault reports ----------------------------------------

// What an inaccessible range of the image is, so that a fault inside it can
// be reported by name.  One range per kind; the run names and forgets them.
enum class RangeKind : uint8_t { kNone, kOldHeap, kAStackGuard, kBcStackGuard, kCount };
void image_name_range(RangeKind kind, addr_t a, uint32_t bytes);
void image_forget_range(RangeKind kind);
// The kind of the named range that holds a, or kNone.  Safe in a signal
// handler: it reads a fixed table without a lock.
RangeKind image_range_kind(addr_t a);

inline bool in_static_data(addr_t a) { return a >= kStaticBase && a < kCodeBase; }
inline bool in_code_area(addr_t a) { return a >= kCodeBase && a < kBlockBase; }

}  // namespace tirel
