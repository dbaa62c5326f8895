// Stand-ins for the kernel calls the library makes, over the host's services.
// Return codes follow the kernel's convention: 0 is success, anything else an
// error number.  Memory handed out lives in the machine image; buffers passed
// to the file calls are host pointers.
#pragma once

#include <cstdint>

namespace tirel::platform {

using APIRET = uint32_t;
using ULONG = uint32_t;
using HFILE = uint32_t;

constexpr APIRET NO_ERROR = 0;
constexpr APIRET ERROR_INVALID_FUNCTION = 1;
constexpr APIRET ERROR_PATH_NOT_FOUND = 3;
constexpr APIRET ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr APIRET ERROR_INVALID_PARAMETER = 87;
constexpr APIRET ERROR_INVALID_HANDLE = 6;
constexpr APIRET ERROR_BAD_FORMAT = 11;
constexpr APIRET ERROR_INVALID_DRIVE = 15;
constexpr APIRET ERROR_WRITE_FAULT = 29;
constexpr APIRET ERROR_READ_FAULT = 30;
constexpr APIRET ERROR_FILE_NOT_FOUND = 101;
constexpr APIRET ERROR_ACCESS_DENIED = 102;
constexpr APIRET ERROR_SHARING_VIOLATION = 103;
constexpr APIRET ERROR_OPEN_FAILED = 104;
constexpr APIRET ERROR_SEEK = 105;
constexpr APIRET ERROR_DISK_FULL = 106;
constexpr APIRET ERROR_BUFFER_OVERFLOW = 111;
constexpr APIRET ERROR_MORE_DATA = 234;

// Allocation attributes.
constexpr ULONG PAG_READ = 0x0001;
constexpr ULONG PAG_WRITE = 0x0002;
constexpr ULONG PAG_EXECUTE = 0x0004;
constexpr ULONG PAG_COMMIT = 0x0010;
constexpr ULONG OBJ_TILE = 0x0040;

// A committed block of the image; *address receives its machine address.
APIRET DosAllocMem(uint32_t *address, ULONG size, ULONG attributes);
APIRET DosFreeMem(uint32_t address);

// System values: only the millisecond counter is provided.
constexpr ULONG QSV_MS_COUNT = 14;
APIRET DosQuerySysInfo(ULONG first, ULONG last, void *buffer, ULONG buffer_size);

// Reading and writing an open handle (0, 1 and 2 are the standard handles).
APIRET DosRead(HFILE handle, void *buffer, ULONG count, ULONG *actual);
APIRET DosWrite(HFILE handle, const void *buffer, ULONG count, ULONG *actual);

// Open flags: what to do when the file exists (low nibble) combined with what
// to do when it does not (high nibble).  Exactly one of each is required.
constexpr ULONG OPEN_ACTION_FAIL_IF_EXISTS = 0x01;
constexpr ULONG OPEN_ACTION_OPEN_IF_EXISTS = 0x02;
constexpr ULONG OPEN_ACTION_REPLACE_IF_EXISTS = 0x03;
constexpr ULONG OPEN_ACTION_FAIL_IF_NEW = 0x10;
constexpr ULONG OPEN_ACTION_CREATE_IF_NEW = 0x20;

// Open mode: the access wanted (low nibble) combined with the access denied
// to every other opening of the same file (next nibble).
constexpr ULONG OPEN_ACCESS_READONLY = 0x01;
constexpr ULONG OPEN_ACCESS_WRITEONLY = 0x02;
constexpr ULONG OPEN_ACCESS_READWRITE = 0x03;
constexpr ULONG OPEN_SHARE_DENYNONE = 0x10;
constexpr ULONG OPEN_SHARE_DENYWRITE = 0x20;
constexpr ULONG OPEN_SHARE_DENYREADWRITE = 0x30;

// What DosOpen did, stored in *action_taken.
constexpr ULONG FILE_EXISTED = 1;
constexpr ULONG FILE_CREATED = 2;
constexpr ULONG FILE_TRUNCATED = 3;

// Opens (or creates) the file `name`.  A file created gets `initial_size`
// bytes of zeros; `attributes` and `extended_attributes` are accepted for
// the callers' sake and ignored.  Sharing is enforced among all openings
// made through DosOpen, in this process and others: a denied access fails
// the open with ERROR_SHARING_VIOLATION, and replacing happens only once the
// open has been granted.  It is advisory: programs that open the file by
// other means can still write to it.  Pipes and sockets are refused with
// ERROR_OPEN_FAILED, at once, whether or not they have another end.
APIRET DosOpen(const char *name, HFILE *handle, ULONG *action_taken, ULONG initial_size,
               ULONG attributes, ULONG open_flags, ULONG open_mode, void *extended_attributes);
APIRET DosClose(HFILE handle);

// Moves the file pointer by `distance` from the beginning, the current
// position or the end; *new_position receives the resulting offset.  A
// resulting offset below 0 or beyond 32 bits fails with ERROR_SEEK.
constexpr ULONG FILE_BEGIN = 0;
constexpr ULONG FILE_CURRENT = 1;
constexpr ULONG FILE_END = 2;
APIRET DosSetFilePtr(HFILE handle, int32_t distance, ULONG method, ULONG *new_position);

// File information at level FIL_STANDARD: 24 bytes.  Dates and times are
// packed: date = (year - 1980) << 9 | month << 5 | day; time = hours << 11 |
// minutes << 5 | seconds / 2.
constexpr ULONG FIL_STANDARD = 1;
struct FILESTATUS3 {
  uint16_t created_date, created_time;
  uint16_t accessed_date, accessed_time;
  uint16_t fdateLastWrite, ftimeLastWrite;
  ULONG file_size;
  ULONG allocated_size;
  ULONG attributes;
};
static_assert(sizeof(FILESTATUS3) == 24);
constexpr ULONG FILE_DIRECTORY = 0x10;

APIRET DosQueryFileInfo(HFILE handle, ULONG level, void *buffer, ULONG buffer_size);

// The same information about the file or directory that a path names; a
// size beyond 32 bits reads as 2^32 − 1.
APIRET DosQueryPathInfo(const char *name, ULONG level, void *buffer, ULONG buffer_size);
// Removes a file (not a directory: ERROR_ACCESS_DENIED).  A symbolic link is
// removed itself, not what it points at.
APIRET DosDelete(const char *name);

// Drives and the current directory.  The host has one tree of files, which
// the stand-in presents as one drive, C (number 3, 1 for A): the current disk
// is always 3 and the map of drives has bit 2 alone.  The current directory
// of drive 0 (the current one) or 3 is the path of the process's working
// directory from the root, as the kernel gives it: without the drive and
// without the leading separator ("" in the root), its separators the host's
// "/".  *length is the buffer's size on entry; when the path and its NUL do
// not fit, the call fails with ERROR_BUFFER_OVERFLOW and *length receives
// the size needed.
constexpr ULONG kHostDrive = 3;
APIRET DosQueryCurrentDisk(ULONG *disk, ULONG *drive_map);
APIRET DosQueryCurrentDir(ULONG disk, char *buffer, ULONG *length);

}  // namespace tirel::platform
