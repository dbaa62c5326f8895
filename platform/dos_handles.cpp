// Reading and writing handles: handle numbers are the host's descriptors.
#include <errno.h>
#include <unistd.h>

#include "platform/dos.h"

namespace tirel::platform {

// One successful read ends the call, so *actual may be below count; 0 marks the end of input if
// count is nonzero.
APIRET DosRead(HFILE handle, void *buffer, ULONG count, ULONG *actual) {
  *actual = 0;
  for (;;) {
    ssize_t n = read(int(handle), buffer, count);
    if (n >= 0) {
      *actual = ULONG(n);
      return NO_ERROR;
    }
    if (errno == EINTR) continue;
    return errno == EBADF ? ERROR_INVALID_HANDLE : ERROR_READ_FAULT;
  }
}

APIRET DosWrite(HFILE handle, const void *buffer, ULONG count, ULONG *actual) {
  const char *p = static_cast<const char *>(buffer);
  ULONG done = 0;
  // After a short write the rest follows: if 6 of 10 bytes go out, the next write sends 4 from p +
  // 6.
  while (done < count) {
    ssize_t n = write(int(handle), p + done, count - done);
    // Bytes written before the failure are still reported.
    if (n < 0) {
      if (errno == EINTR) continue;
      *actual = done;
      if (errno == EBADF) return ERROR_INVALID_HANDLE;
      return errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
    }
    done += ULONG(n);
  }
  *actual = done;
  return NO_ERROR;
}

}  // namespace tirel::platform
