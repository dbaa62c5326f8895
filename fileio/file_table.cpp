// The file table: 20 entries, handed out in increasing order up to the
// high-water count and then reused lowest first.  Entry 0 is stderr, entry 1
// stdio; both stay empty (pointers 0, mode mask 0).  Entry 2 is never used.
#include "fileio/file_table.h"

#include <cstring>

#include "runtime/state.h"

using namespace tirel::platform;

namespace tirel::files {

FileRecord file_table[kTableSize];
bool stdio_open = false;

namespace {

// One past the highest entry ever used.
int32_t high_water = kFirstOpened;

// Each run starts with an empty table.  Files a previous run left open are
// closed without being flushed (the library does not flush at the end of a
// run) and their blocks given back.
void reset_file_table() {
  for (int32_t entry = kFirstOpened; entry < kTableSize; ++entry) {
    FileRecord &r = file_table[entry];
    if (is_open(r)) DosClose(r.handle);
    release_buffer(r);
    release_name(r);
  }
  std::memset(file_table, 0, sizeof file_table);
  high_water = kFirstOpened;
  stdio_open = false;
}

RunStartHook reset_at_run_start(reset_file_table);

}  // namespace

int32_t free_entry() {
  if (high_water < kTableSize) return high_water;
  for (int32_t entry = kFirstOpened; entry < kTableSize; ++entry)
    if (!is_open(file_table[entry])) return entry;
  return -1;
}

void mark_used(int32_t entry) {
  if (entry >= high_water) high_water = entry + 1;
}

void release_name(FileRecord &r) {
  if (r.name) free_memory(r.name);
  r.name = 0;
}

addr_t allocate_buffer() {
  addr_t block = allocate_memory(kPutBackRoom + kBufferSize);
  return block ? block + kPutBackRoom : 0;
}

void release_buffer(FileRecord &r) {
  if (r.buffer_start) free_memory(r.buffer_start - kPutBackRoom);
  r.buffer_start = r.read_pointer = r.write_pointer = r.buffer_end = 0;
}

}  // namespace tirel::files
