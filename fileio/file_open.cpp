// Opening, reopening and closing files, and the two standard files.
#include <cstring>

#include "fileio/file_open.h"
#include "tirel/files.h"
#include "tirel/runtime.h"

using namespace tirel;
using namespace tirel::files;
using namespace tirel::platform;

namespace tirel::files {
namespace {

// Mode: access and the actions when opening and when reopening.
struct ModeActions {
  ULONG access;
  ULONG open_action;
  ULONG reopen_action;
};

constexpr ModeActions kModeActions[kModeCount] = {
    {OPEN_ACCESS_READONLY, OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
     OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS},
    {OPEN_ACCESS_WRITEONLY, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
     OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS},
    {OPEN_ACCESS_READWRITE, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
     OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS},
    {OPEN_ACCESS_READONLY, OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
     OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS},
    {OPEN_ACCESS_WRITEONLY, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
     OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS},
    {OPEN_ACCESS_READWRITE, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
     OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS},
};

constexpr OpenMessages kOpenMessages = {"fopen: out of memory", "fopen: too many files",
                                        "fopen: can't seek to eof", "fopen: can't get eof"};

bool valid_mode(int32_t mode) { return uint32_t(mode) < uint32_t(kModeCount); }

// A name with a zero byte in it cannot be given to the operating system:
// it would open the file named by the part before the zero.
bool has_zero_byte(const uint32_t *name) {
  return std::memchr(name + 1, 0, name[0]) != nullptr;
}

// DosOpen of a zero-terminated name in the image, denying writes to others.
APIRET open_handle(addr_t name, ULONG action, int32_t mode, HFILE *handle) {
  ULONG action_taken;
  return DosOpen(reinterpret_cast<const char *>(host(name)), handle, &action_taken, 0, 0, action,
                 kModeActions[mode].access | OPEN_SHARE_DENYWRITE, nullptr);
}

// What the size of a file just opened tells.
enum class Sized { kYes, kTooLarge, kUnknown };

// Size and position of a file just opened in `mode`: an output file starts
// empty, an appended one at its end, an input one knows its length.  A file
// longer than a position can express is refused (positions past it would
// come back negative); kUnknown when the operating system could not tell.
Sized take_size(HFILE handle, int32_t mode, bool always_query, uint32_t *position, uint32_t *size) {
  *position = *size = 0;
  if (!always_query && (mode_bit(mode) & kAppendModes)) {
    ULONG end;
    if (DosSetFilePtr(handle, 0, FILE_END, &end) != NO_ERROR) return Sized::kUnknown;
    *position = *size = end;
  } else if (always_query || (mode_bit(mode) & kInputModes)) {
    FILESTATUS3 info;
    if (DosQueryFileInfo(handle, FIL_STANDARD, &info, sizeof info) != NO_ERROR) return Sized::kUnknown;
    *size = info.file_size;
  }
  return *size > kLargestFileSize ? Sized::kTooLarge : Sized::kYes;
}

// The fields every opening and reopening sets.
void start_entry(FileRecord &r, int32_t mode, HFILE handle) {
  r.handle = handle;
  r.mode_mask = mode_bit(mode);
  r.error = 0;
  r.shared_position = kNotShared;
  r.share_start = kShareUnset;
  empty_buffer(r);
}

// Gives back what a failed opening took, then ends the run.
[[noreturn]] void fail_opening(FileRecord &r, HFILE handle, const char *message) {
  release_name(r);
  release_buffer(r);
  DosClose(handle);
  IO_error(message);
}

}  // namespace

int32_t open_new_entry(const uint32_t *name, int32_t mode, bool shared, const OpenMessages &messages) {
  uint32_t length = name[0];
  addr_t copy = allocate_memory(length + 1);
  if (!copy) IO_error(messages.out_of_memory);
  std::memcpy(host(copy), name + 1, length);
  byte_at(copy + length) = 0;

  int32_t entry = free_entry();
  if (entry < 0) {
    free_memory(copy);
    IO_error(messages.too_many_files);
  }
  ULONG action = shared ? kModeActions[kReadText].open_action : kModeActions[mode].open_action;
  HFILE handle;
  if (has_zero_byte(name) || open_handle(copy, action, mode, &handle) != NO_ERROR) {
    free_memory(copy);
    return kFailedOpen;
  }
  uint32_t position, size;
  Sized sized = take_size(handle, mode, shared, &position, &size);
  if (sized == Sized::kTooLarge) {
    free_memory(copy);
    DosClose(handle);
    return kFailedOpen;
  }
  addr_t buffer = allocate_buffer();
  if (!buffer) {
    free_memory(copy);
    DosClose(handle);
    IO_error(messages.out_of_memory);
  }

  // The entry is free; it may still hold the name of the file it had last.
  FileRecord &r = file_table[entry];
  release_name(r);
  r.name = copy;
  r.buffer_start = buffer;
  if (sized == Sized::kUnknown)
    fail_opening(r, handle, mode_bit(mode) & kAppendModes ? messages.cant_seek_to_eof : messages.cant_get_eof);
  r.position = position;
  r.size = size;
  start_entry(r, mode, handle);
  r.unique = shared ? 0 : 1;
  mark_used(entry);
  return entry;
}

}  // namespace tirel::files

extern "C" {

int32_t open_file(const uint32_t *name, int32_t mode) {
  if (!valid_mode(mode)) IO_error("fopen: invalid file mode");
  return open_new_entry(name, mode, false, kOpenMessages);
}

int32_t open_stdio() {
  if (stdio_open) IO_error("stdio: already open");
  stdio_open = true;
  return kStdio;
}

int32_t open_stderr() { return kStderr; }

int32_t close_file(int32_t file) {
  if (file == kStdio) {
    if (!stdio_open) IO_error("fclose: file not open (stdio)");
    stdio_open = false;
    return 1;
  }
  FileRecord *r = opened_entry(file);
  if (!r) return 1;
  if (!is_open(*r)) IO_error("fclose: file not open");
  int32_t result = r->error == 0;
  if (!flush_file(*r)) result = 0;
  if (DosClose(r->handle) != NO_ERROR) result = 0;
  release_buffer(*r);  // the name stays for a reopening
  r->mode_mask = 0;
  return result;
}

int32_t re_open_file(int32_t file, int32_t mode) {
  if (!valid_mode(mode)) IO_error("freopen: invalid file mode");
  if (file == kStderr && (mode_bit(mode) & kInputModes)) IO_error("freopen: stderr can't be opened for reading");
  if (file == kStderr || file == kStdio) return 1;
  // An entry that never held a file cannot be reopened; a closed one can,
  // by the name it keeps.
  FileRecord *r = opened_entry(file);
  if (!r || !r->name) IO_error("freopen: file not open");

  // Bytes that cannot be written now are lost: the error flag of the
  // reopened file says so, and its close returns 0.
  bool lost = false;
  if (is_open(*r)) {
    lost = !flush_file(*r);
    if (DosClose(r->handle) != NO_ERROR) lost = true;
  } else {
    r->buffer_start = allocate_buffer();
    if (!r->buffer_start) IO_error("freopen: out of memory");
  }
  r->mode_mask = 0;
  HFILE handle;
  if (open_handle(r->name, kModeActions[mode].reopen_action, mode, &handle) != NO_ERROR) {
    release_buffer(*r);  // closed again, still reopenable by its name
    return 0;
  }
  switch (take_size(handle, mode, false, &r->position, &r->size)) {
    case Sized::kYes: break;
    case Sized::kTooLarge:
      release_buffer(*r);
      DosClose(handle);
      return 0;
    case Sized::kUnknown:
      fail_opening(*r, handle, mode_bit(mode) & kAppendModes ? "freopen: can't seek to eof" : "freopen: can't get eof");
  }
  start_entry(*r, mode, handle);
  if (lost) r->error = kErrorSet;
  return 1;
}

}  // extern "C"
