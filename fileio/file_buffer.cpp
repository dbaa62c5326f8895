// Moving a file's buffer to and from the operating system: flushing an output
// buffer, refilling an input buffer, starting a new output buffer.
#include "fileio/file_table.h"

using namespace tirel::platform;

namespace tirel::files {

int32_t flush_file(FileRecord &r) {
  if (is_input(r) || r.buffer_end == r.buffer_start) return 1;
  uint32_t pending = r.write_pointer - r.buffer_start;
  ULONG written = 0;
  APIRET rc = pending ? DosWrite(r.handle, host(r.buffer_start), pending, &written) : NO_ERROR;
  r.position += written;
  if (r.position > r.size) r.size = r.position;
  empty_buffer(r);
  if (rc != NO_ERROR || written < pending) {
    r.error = kErrorSet;
    return 0;
  }
  return 1;
}

int32_t read_buffer(FileRecord &r) {
  ULONG count = 0;
  APIRET rc = DosRead(r.handle, host(r.buffer_start), buffer_room(r), &count);
  if (rc != NO_ERROR) {
    r.error = kErrorSet;
    count = 0;
  }
  r.position += count;
  if (count == 0) {
    empty_buffer(r);
    return -1;
  }
  r.buffer_end = r.write_pointer = r.buffer_start + count;
  r.read_pointer = r.buffer_start + 1;
  return byte_at(r.buffer_start);
}

void write_buffer(int32_t c, FileRecord &r) {
  flush_file(r);
  byte_at(r.buffer_start) = uint8_t(c);
  r.write_pointer = r.buffer_start + 1;
  r.read_pointer = r.buffer_end = r.buffer_start + buffer_room(r);
}

}  // namespace tirel::files
