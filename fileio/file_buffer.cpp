// Moving bytes of a file to and from the operating system: flushing an
// output buffer, refilling an input buffer, starting a new output buffer,
// and the transfers that go straight to or from the caller's memory.
#include <algorithm>

#include "fileio/file_table.h"

using namespace tirel::platform;

namespace tirel::files {

uint32_t read_direct(FileRecord &r, void *bytes, uint32_t n) {
  // What the buffer held lies before `position`, which the read moves on.
  empty_buffer(r);
  ULONG count = 0;
  n = std::min(n, room_to_largest_position(r));
  if (n > 0 && DosRead(r.handle, bytes, n, &count) != NO_ERROR) {
    r.error = kErrorSet;
    return 0;
  }
  r.position += count;
  // Another program may have made the file longer or shorter since it was
  // opened: the end is where reading finds it.
  if (count == 0 || r.position > r.size) r.size = r.position;
  return count;
}

bool write_direct(FileRecord &r, const void *bytes, uint32_t n) {
  // Bytes that would lie past the largest position are not written.
  uint32_t allowed = std::min(n, room_to_largest_position(r));
  ULONG written = 0;
  APIRET rc = allowed ? DosWrite(r.handle, bytes, allowed, &written) : NO_ERROR;
  r.position += written;
  if (r.position > r.size) r.size = r.position;
  if (rc == NO_ERROR && written == n) return true;
  r.error = kErrorSet;
  return false;
}

int32_t flush_file(FileRecord &r) {
  if (is_input(r) || r.buffer_end == r.buffer_start) return 1;
  bool written = write_direct(r, host(r.buffer_start), r.write_pointer - r.buffer_start);
  empty_buffer(r);
  return written ? 1 : 0;
}

bool fill_buffer(FileRecord &r) {
  uint32_t count = read_direct(r, host(r.buffer_start), buffer_room(r));
  if (count == 0) {
    empty_buffer(r);
    return false;
  }
  r.read_pointer = r.buffer_start;
  r.buffer_end = r.write_pointer = r.buffer_start + count;
  return true;
}

int32_t read_buffer(FileRecord &r) {
  if (!fill_buffer(r)) return -1;
  return byte_at(r.read_pointer++);
}

bool start_output_buffer(FileRecord &r) {
  r.write_pointer = r.buffer_start;
  r.read_pointer = r.buffer_end = r.buffer_start + buffer_room(r);
  if (r.buffer_end != r.buffer_start) return true;
  r.error = kErrorSet;
  return false;
}

void write_buffer(int32_t c, FileRecord &r) {
  flush_file(r);
  if (start_output_buffer(r)) byte_at(r.write_pointer++) = uint8_t(c);
}

}  // namespace tirel::files
