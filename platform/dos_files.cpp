// Opening, closing, positioning and querying files: handle numbers are the
// host's descriptors.
//
// Sharing.  An opening names the access it wants and the access it denies to
// every other opening of the same file.  The host has no such rule, so the
// stand-in keeps it with whole-file locks on regular files (flock), which
// hold between openings of one process as well as between processes:
//   - an opening that may write, or that denies reading, locks exclusively;
//   - a read-only opening that denies writing locks shared;
//   - a read-only opening that denies nothing takes no lock.
// With the library's one share value (deny writing) this is exact among the
// openings made through DosOpen: readers share a file, a writer has it
// alone.  The locks are advisory, though: a program that opens the file by
// other means is not stopped by them and can still write to it, make it
// shorter or remove it.  Devices are never locked.
//
// Pipes and sockets are refused: they have neither a size nor positions,
// and opening a pipe that has no writer (or no reader) would wait for one.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/dos.h"
#include "platform/dos_file_status.h"

namespace tirel::platform {
namespace {

constexpr ULONG kIfExistsMask = 0x0F;
constexpr ULONG kIfNewMask = 0xF0;
constexpr ULONG kAccessMask = 0x0F;
constexpr ULONG kShareMask = 0xF0;

APIRET open_error(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
      return ERROR_ACCESS_DENIED;
    default:
      return ERROR_OPEN_FAILED;
  }
}

int host_access(ULONG access) {
  switch (access) {
    case OPEN_ACCESS_READONLY: return O_RDONLY;
    case OPEN_ACCESS_WRITEONLY: return O_WRONLY;
    default: return O_RDWR;
  }
}

// The lock an opening takes (see the comment at the top), or 0 for none.
int lock_kind(ULONG access, ULONG share) {
  if (share == OPEN_SHARE_DENYNONE && access == OPEN_ACCESS_READONLY) return 0;
  if (access != OPEN_ACCESS_READONLY || share == OPEN_SHARE_DENYREADWRITE) return LOCK_EX;
  return LOCK_SH;
}

// Opens an existing file, or creates it when `create` is set; *created tells
// which happened.  A file that appears or vanishes between the two attempts
// is retried.
int open_or_create(const char *name, int flags, bool create, bool fail_if_exists, bool *created) {
  for (;;) {
    *created = false;
    if (!fail_if_exists) {
      int fd = open(name, flags);
      if (fd >= 0 || errno != ENOENT || !create) return fd;
    }
    if (!create) {
      errno = EEXIST;
      return -1;
    }
    int fd = open(name, flags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      *created = true;
      return fd;
    }
    if (errno != EEXIST || fail_if_exists) return -1;
  }
}

}  // namespace

APIRET DosOpen(const char *name, HFILE *handle, ULONG *action_taken, ULONG initial_size,
               ULONG /*attributes*/, ULONG open_flags, ULONG open_mode, void * /*extended_attributes*/) {
  ULONG if_exists = open_flags & kIfExistsMask, if_new = open_flags & kIfNewMask;
  ULONG access = open_mode & kAccessMask, share = open_mode & kShareMask;
  if (!name || !handle || !action_taken || (open_flags & ~(kIfExistsMask | kIfNewMask)) ||
      if_exists < OPEN_ACTION_FAIL_IF_EXISTS || if_exists > OPEN_ACTION_REPLACE_IF_EXISTS ||
      (if_new != OPEN_ACTION_FAIL_IF_NEW && if_new != OPEN_ACTION_CREATE_IF_NEW) ||
      access < OPEN_ACCESS_READONLY || access > OPEN_ACCESS_READWRITE ||
      share < OPEN_SHARE_DENYNONE || share > OPEN_SHARE_DENYREADWRITE ||
      (open_mode & ~(kAccessMask | kShareMask)))
    return ERROR_INVALID_PARAMETER;

  // Without O_NONBLOCK, opening a pipe would wait for its other end before
  // it could be refused below.
  bool created;
  int fd = open_or_create(name, host_access(access) | O_CLOEXEC | O_NONBLOCK, if_new == OPEN_ACTION_CREATE_IF_NEW,
                          if_exists == OPEN_ACTION_FAIL_IF_EXISTS, &created);
  if (fd < 0) return errno == EEXIST ? ERROR_OPEN_FAILED : open_error(errno);

  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return ERROR_ACCESS_DENIED;
  }
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return ERROR_OPEN_FAILED;
  }
  bool regular = S_ISREG(st.st_mode);
  int lock = regular ? lock_kind(access, share) : 0;
  if (lock && flock(fd, lock | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    close(fd);
    return ERROR_SHARING_VIOLATION;
  }
  // Replacing comes after the lock, so that a refused opening cannot empty a
  // file that another opening is using.
  bool replaced = !created && if_exists == OPEN_ACTION_REPLACE_IF_EXISTS;
  if ((created || replaced) && regular && ftruncate(fd, off_t(initial_size)) != 0) {
    close(fd);
    return ERROR_ACCESS_DENIED;
  }
  *handle = HFILE(fd);
  *action_taken = created ? FILE_CREATED : replaced ? FILE_TRUNCATED : FILE_EXISTED;
  return NO_ERROR;
}

APIRET DosClose(HFILE handle) {
  if (close(int(handle)) == 0) return NO_ERROR;
  return errno == EBADF ? ERROR_INVALID_HANDLE : ERROR_WRITE_FAULT;
}

APIRET DosSetFilePtr(HFILE handle, int32_t distance, ULONG method, ULONG *new_position) {
  int fd = int(handle);
  int64_t base;
  if (method == FILE_BEGIN) {
    base = 0;
  } else if (method == FILE_CURRENT) {
    base = lseek(fd, 0, SEEK_CUR);
  } else if (method == FILE_END) {
    struct stat st;
    base = fstat(fd, &st) == 0 ? int64_t(st.st_size) : -1;
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  if (base < 0) return errno == EBADF ? ERROR_INVALID_HANDLE : ERROR_SEEK;
  int64_t target = base + distance;
  if (target < 0 || target > int64_t(UINT32_MAX)) return ERROR_SEEK;
  if (lseek(fd, off_t(target), SEEK_SET) < 0) return errno == EBADF ? ERROR_INVALID_HANDLE : ERROR_SEEK;
  if (new_position) *new_position = ULONG(target);
  return NO_ERROR;
}

APIRET DosQueryFileInfo(HFILE handle, ULONG level, void *buffer, ULONG buffer_size) {
  if (level != FIL_STANDARD || !buffer || buffer_size < sizeof(FILESTATUS3)) return ERROR_INVALID_PARAMETER;
  struct stat st;
  if (fstat(int(handle), &st) != 0) return errno == EBADF ? ERROR_INVALID_HANDLE : ERROR_ACCESS_DENIED;
  // Sizes are 32-bit: a larger file cannot be described.
  if (uint64_t(st.st_size) > UINT32_MAX) return ERROR_ACCESS_DENIED;
  FILESTATUS3 info = file_status_of(st);
  std::memcpy(buffer, &info, sizeof info);
  return NO_ERROR;
}

}  // namespace tirel::platform
