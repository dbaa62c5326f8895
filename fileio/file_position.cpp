// The end and error tests, the position and seeking of unique files.
#include "fileio/file_table.h"
#include "tirel/files.h"
#include "tirel/runtime.h"

using namespace tirel;
using namespace tirel::files;
using namespace tirel::platform;

namespace {

bool is_console(int32_t file) { return file == kStdio || file == kStderr; }
bool valid_seek_mode(int32_t mode) { return uint32_t(mode) <= TIREL_SEEK_END; }

// The offset a seek aims at.  From the end, the offset counts backwards.
int64_t seek_target(const FileRecord &r, int32_t offset, int32_t mode) {
  switch (mode) {
    case TIREL_SEEK_SET: return offset;
    case TIREL_SEEK_CUR: return int64_t(current_position(r)) + offset;
    default: return int64_t(r.size) - offset;
  }
}

// Moves the operating system's file pointer to `target` with an empty
// buffer; false (error flag set) when the target is outside the file or the
// move fails.
bool move_file_pointer(FileRecord &r, int64_t target) {
  if (target < 0 || target > int64_t(r.size)) {
    r.error = kErrorSet;
    return false;
  }
  empty_buffer(r);
  ULONG reached;
  if (DosSetFilePtr(r.handle, int32_t(target), FILE_BEGIN, &reached) != NO_ERROR) {
    r.error = kErrorSet;
    return false;
  }
  r.position = reached;
  return true;
}

int32_t seek_input(FileRecord &r, int64_t target) {
  if (in_buffered_data(r, target)) {
    move_in_buffer(r, target);
    return 1;
  }
  return move_file_pointer(r, target);
}

int32_t seek_output(FileRecord &r, int32_t offset, int32_t mode) {
  uint32_t current = current_position(r);
  if (current > r.size) r.size = current;
  int64_t target = seek_target(r, offset, mode);
  if (target == current) return 1;
  int32_t result = flush_file(r);
  if (!move_file_pointer(r, target)) return 0;
  return result;
}

}  // namespace

extern "C" {

int32_t file_end(int32_t file) {
  FileRecord *r = open_entry(file);
  if (r && r->read_pointer < r->buffer_end) return 0;
  if (is_console(file)) IO_error("fend: not allowed for stdio and stderr");
  if (!r) IO_error("fend: can't open file");
  if (!is_input(*r)) IO_error("fend: not allowed for output files");
  return at_end(*r);
}

int32_t file_error(int32_t file) {
  if (FileRecord *r = open_entry(file)) return r->error != 0;
  return is_console(file) ? 0 : 1;
}

int32_t file_position(int32_t file) {
  if (is_console(file)) IO_error("fposition: not allowed for stdio and stderr");
  FileRecord *r = open_entry(file);
  if (!r) IO_error("fposition: can't open file");
  return int32_t(current_position(*r));
}

int32_t file_seek(int32_t file, int32_t offset, int32_t mode) {
  if (is_console(file)) {
    if (!valid_seek_mode(mode)) IO_error("fseek: invalid mode");
    IO_error("fseek: can't seek on stdio and stderr");
  }
  FileRecord *r = open_entry(file);
  if (!r) IO_error("fseek: can't open file");
  if (!valid_seek_mode(mode)) IO_error("fseek: invalid mode");
  if (is_input(*r)) return seek_input(*r, seek_target(*r, offset, mode));
  return seek_output(*r, offset, mode);
}

}  // extern "C"
