// Shared read-only files.  Every shared value of a file carries its own read
// position and all of them read through the file's one entry: a read that
// arrives with a position other than the entry's shared position first
// moves the entry there, within the buffer when it can.
//
// Invariant: the entry's shared position, when not kNotShared, is the file
// offset of its read pointer.  Every read ends by storing that offset as the
// new position of the entry and of the value, so a character given back at
// the end of a read (the one that ended a number) is not counted: a line end
// read from carriage return and line feed is given back with both its bytes,
// and the value stands just past the number, where a read sees that line
// end again.
//
// A value made by sharing a unique file carries -1: the offset the file had
// when it was shared, fixed as the entry's share start on first use.
#include "fileio/file_open.h"
#include "fileio/file_transfer.h"
#include "tirel/console.h"
#include "tirel/files.h"
#include "tirel/runtime.h"

using namespace tirel;
using namespace tirel::files;
using namespace tirel::platform;

namespace {

constexpr int32_t kAtShareStart = -1;

struct SharedReadMessages {
  const char *from_stderr;
  const char *from_stdio;
  const char *not_open;
  const char *from_unique;
  const char *seek_failed;
};

constexpr SharedReadMessages kReadChar = {
    "sfreadc: can't read from stderr", "sfreadc: can't read from stdio, use freadc",
    "sfreadc: can't open this file", "sfreadc: can't read from a unique file", "sfreadc: seek failed"};
constexpr SharedReadMessages kReadInt = {
    "sfreadi: can't read from stderr", "sfreadi: can't read from stdio, use freadi",
    "sfreadi: can't open this file", "sfreadi: can't read from a unique file", "sfreadi: seek failed"};
constexpr SharedReadMessages kReadReal = {
    "sfreadr: can't read from stderr", "sfreadr: can't read from stdio, use freadr",
    "sfreadr: can't open this file", "sfreadr: can't read from a unique file", "sfreadr: seek failed"};
constexpr SharedReadMessages kReadString = {
    "sfreads: can't read from stderr", "sfreads: can't read from stdio, use freads",
    "sfreads: can't open this file", "sfreads: can't read from a unique file", "sfreads: seek failed"};
constexpr SharedReadMessages kReadLine = {
    "sfreadline: can't read from stderr", "sfreadline: can't read from stdio, use freadline",
    "sfreadline: can't open this file", "sfreadline: can't read from a unique file", "sfreadline: seek failed"};

// Shared files are never appended to: their size always comes from the file.
constexpr OpenMessages kSharedOpenMessages = {"sfopen: out of memory", "sfopen: too many files",
                                              "sfopen: can't get eof", "sfopen: can't get eof"};

// Whether the entry reads for shared values: a shared input file.  A unique
// file, or a shared one reopened for writing, answers as a unique file.
bool reads_shared(const FileRecord &r) { return !r.unique && is_input(r); }

// A value position of -1 made concrete: the share start, which the first
// such use fixes at the file's current read position (the entry is there
// already).
int32_t resolve_position(FileRecord &r, int32_t position) {
  if (position != kAtShareStart) return position;
  if (r.share_start == kShareUnset) {
    r.share_start = int32_t(current_position(r));
    r.shared_position = r.share_start;
  }
  return r.share_start;
}

// Moves the entry of a shared file to `offset`; false (error flag set) when
// the offset is outside the file or the operating system cannot move there.
bool seek_shared(FileRecord &r, int64_t offset) {
  if (in_buffered_data(r, offset)) {
    move_in_buffer(r, offset);
  } else {
    if (offset < 0 || offset > int64_t(r.size)) {
      r.error = kErrorSet;
      return false;
    }
    empty_buffer(r);
    ULONG reached;
    if (DosSetFilePtr(r.handle, int32_t(offset), FILE_BEGIN, &reached) != NO_ERROR) {
      r.error = kErrorSet;
      r.shared_position = kNotShared;
      return false;
    }
    r.position = reached;
  }
  r.shared_position = int32_t(offset);
  return true;
}

// The entry of an open shared file, moved to the value's position.
FileRecord &entry_at(int32_t file, int32_t position, const SharedReadMessages &messages) {
  if (file == kStderr) IO_error(messages.from_stderr);
  if (file == kStdio) IO_error(messages.from_stdio);
  FileRecord *r = open_entry(file);
  if (!r) IO_error(messages.not_open);
  if (!reads_shared(*r)) IO_error(messages.from_unique);
  int32_t target = resolve_position(*r, position);
  if (target >= 0 && target == r->shared_position) return *r;
  if (!seek_shared(*r, target)) IO_error(messages.seek_failed);
  return *r;
}

// Records where a read left the entry, in the entry and in the value.
void end_read(FileRecord &r, int32_t *position) {
  r.shared_position = int32_t(current_position(r));
  *position = r.shared_position;
}

bool is_console(int32_t file) { return file == kStdio || file == kStderr; }

}  // namespace

extern "C" {

int32_t open_s_file(const uint32_t *name, int32_t mode) {
  if (mode != TIREL_FILE_READ_TEXT && mode != TIREL_FILE_READ_DATA) IO_error("sfopen: invalid file mode");
  return open_new_entry(name, mode, true, kSharedOpenMessages);
}

// Only input files become shared: an output file's buffer holds bytes not yet
// written, which a shared read would throw away.
int32_t file_share(int32_t file) {
  FileRecord *r = open_entry(file);
  if (r && is_input(*r)) r->unique = 0;
  return file;
}

int32_t file_read_s_char(int32_t file, int32_t *position) {
  FileRecord &r = entry_at(file, *position, kReadChar);
  int32_t c = read_char(r);
  end_read(r, position);
  return c;
}

int32_t file_read_s_int(int32_t file, int32_t *result, int32_t *position) {
  FileRecord &r = entry_at(file, *position, kReadInt);
  int32_t read = read_int(r, result);
  end_read(r, position);
  return read;
}

int32_t file_read_s_real(int32_t file, double *result, int32_t *position) {
  FileRecord &r = entry_at(file, *position, kReadReal);
  int32_t read = read_real(r, result);
  end_read(r, position);
  return read;
}

int32_t file_read_s_string(int32_t file, int32_t n, uint32_t *string, int32_t *position) {
  FileRecord &r = entry_at(file, *position, kReadString);
  int32_t count = read_string(r, n, reinterpret_cast<char *>(string + 1));
  end_read(r, position);
  string[0] = uint32_t(count);
  return count;
}

int32_t file_read_s_line(int32_t file, int32_t n, char *buffer, int32_t *position) {
  if (FileRecord *r = open_entry(file); r && reads_shared(*r) && is_data(*r))
    IO_error("sfreadline: read from a data file");
  FileRecord &r = entry_at(file, *position, kReadLine);
  int32_t count = read_line(r, n, buffer);
  end_read(r, position);
  return count;
}

int32_t file_s_end(int32_t file, int32_t position) {
  if (is_console(file)) IO_error("sfend: not allowed for stdio and stderr");
  FileRecord *r = open_entry(file);
  if (!r) IO_error("sfend: can't open file");
  if (!reads_shared(*r)) {
    if (r->read_pointer < r->buffer_end) return 0;
    if (!is_input(*r)) IO_error("sfend: not allowed for output files");
    return at_end(*r);
  }
  // The entry goes to the value's position, as a read would, and looks.  A
  // position beyond the size is not at the end: a read from it fails.
  int64_t target = resolve_position(*r, position);
  if (target < 0 || target > int64_t(r->size)) return 0;
  if (target != r->shared_position && !seek_shared(*r, target)) return 0;
  return at_end(*r);
}

int32_t file_s_position(int32_t file, int32_t position) {
  if (is_console(file)) IO_error("sfposition: not allowed for stdio and stderr");
  FileRecord *r = open_entry(file);
  if (!r) IO_error("sfposition: can't open file");
  if (!reads_shared(*r)) return int32_t(current_position(*r));
  return resolve_position(*r, position);
}

int32_t file_s_seek(int32_t file, int32_t offset, int32_t mode, int32_t *position) {
  bool valid_mode = uint32_t(mode) <= TIREL_SEEK_END;
  if (is_console(file)) {
    if (!valid_mode) IO_error("sfseek: invalid mode");
    IO_error(file == kStdio ? "sfseek: can't seek on stdio" : "sfseek: can't seek on stderr");
  }
  FileRecord *r = open_entry(file);
  if (!r) IO_error("sfseek: can't open file");
  if (!reads_shared(*r)) IO_error("sfseek: can't seek on a unique file");
  if (!valid_mode) IO_error("sfseek: invalid mode");
  int64_t from = resolve_position(*r, *position);
  int64_t target = mode == TIREL_SEEK_SET ? offset : mode == TIREL_SEEK_CUR ? from + offset : int64_t(r->size) + offset;
  // The value moves even when the entry cannot follow: a later read from it
  // ends the run with the seek-failed message.
  *position = int32_t(target);
  return seek_shared(*r, target);
}

}  // extern "C"
