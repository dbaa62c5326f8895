// Queries and removal by path, drives and the current directory.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/dos.h"
#include "platform/dos_file_status.h"
#include "platform/dos_paths.h"

namespace tirel::platform {
namespace {

// ENOENT also covers a missing directory on the way, which thus reads as file not found.
APIRET path_error(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

}  // namespace

std::string working_directory() {
  std::string path(256, '\0');
  for (;;) {
    // The size must hold the closing NUL too: a path of 300 bytes fails with ERANGE at 256 and
    // fits at 512.
    if (getcwd(path.data(), path.size())) {
      path.resize(std::strlen(path.c_str()));
      return path;
    }
    if (errno != ERANGE) return {};
    path.resize(path.size() * 2);
  }
}

APIRET DosQueryPathInfo(const char *name, ULONG level, void *buffer, ULONG buffer_size) {
  if (!name || level != FIL_STANDARD || !buffer || buffer_size < sizeof(FILESTATUS3)) return ERROR_INVALID_PARAMETER;
  struct stat st;
  // stat follows symbolic links, so a dangling one is not found. A size over 32 bits is not
  // refused as in DosQueryFileInfo; it reads as UINT32_MAX.
  if (stat(name, &st) != 0) return path_error(errno);
  FILESTATUS3 info = file_status_of(st);
  std::memcpy(buffer, &info, sizeof info);
  return NO_ERROR;
}

APIRET DosDelete(const char *name) {
  if (!name) return ERROR_INVALID_PARAMETER;
  // unlink refuses a directory (EISDIR), which reads as access denied.
  return unlink(name) == 0 ? NO_ERROR : path_error(errno);
}

// Drive 1 is bit 0 of the map, so drive 3 would give 4.
APIRET DosQueryCurrentDisk(ULONG *disk, ULONG *drive_map) {
  if (!disk || !drive_map) return ERROR_INVALID_PARAMETER;
  *disk = kHostDrive;
  *drive_map = 1u << (kHostDrive - 1);
  return NO_ERROR;
}

APIRET DosQueryCurrentDir(ULONG disk, char *buffer, ULONG *length) {
  // A null buffer with *length 0 asks for the size: needed is at least 1, so the copy is never
  // reached.
  if (!length || (!buffer && *length)) return ERROR_INVALID_PARAMETER;
  if (disk != 0 && disk != kHostDrive) return ERROR_INVALID_DRIVE;
  std::string path = working_directory();
  if (path.empty()) return path_error(errno);
  const char *from_root = path.c_str() + 1;  // getcwd's path is absolute
  // For /home/a this is 7, the NUL included; for the root it is 1.
  size_t needed = std::strlen(from_root) + 1;
  if (needed > *length) {
    *length = ULONG(needed);
    return ERROR_BUFFER_OVERFLOW;
  }
  std::memcpy(buffer, from_root, needed);
  return NO_ERROR;
}

}  // namespace tirel::platform
