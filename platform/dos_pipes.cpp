// Pipes, duplicated handles and waiting for input on them.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <vector>

#include "platform/dos_processes.h"

namespace tirel::platform {
namespace {

constexpr int kStandardHandles = 3;

APIRET handle_error(int error) {
  switch (error) {
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

// A handle number that names no host descriptor (the host's are below 2^31).
bool outside_host_range(HFILE handle) { return handle > HFILE(INT32_MAX); }

}  // namespace

APIRET DosCreatePipe(HFILE *read, HFILE *write, ULONG /*size*/) {
  if (!read || !write) return ERROR_INVALID_PARAMETER;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return handle_error(errno);
  *read = HFILE(ends[0]);
  *write = HFILE(ends[1]);
  return NO_ERROR;
}

APIRET DosDupHandle(HFILE handle, HFILE *target) {
  if (!target) return ERROR_INVALID_PARAMETER;
  if (outside_host_range(handle)) return ERROR_INVALID_HANDLE;
  if (*target == kNewHandle) {
    int copy = fcntl(int(handle), F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return handle_error(errno);
    *target = HFILE(copy);
    return NO_ERROR;
  }
  if (outside_host_range(*target)) return ERROR_INVALID_HANDLE;
  if (*target == handle) return fcntl(int(handle), F_GETFD) < 0 ? ERROR_INVALID_HANDLE : NO_ERROR;
  int flags = *target < kStandardHandles ? 0 : O_CLOEXEC;
  return dup3(int(handle), int(*target), flags) < 0 ? handle_error(errno) : NO_ERROR;
}

APIRET wait_for_input(const HFILE *handles, ULONG count, bool *ready) {
  if (!handles || !ready || count == 0) return ERROR_INVALID_PARAMETER;
  std::vector<pollfd> waits(count);
  bool any_unwaitable = false;
  for (ULONG i = 0; i < count; ++i) {
    // poll passes over negative descriptors in silence: such a handle would
    // never become ready, so it counts as ready at once (reading it fails).
    ready[i] = outside_host_range(handles[i]);
    any_unwaitable |= ready[i];
    waits[i] = {ready[i] ? -1 : int(handles[i]), POLLIN, 0};
  }
  if (any_unwaitable) return NO_ERROR;
  for (;;) {
    if (poll(waits.data(), nfds_t(count), -1) >= 0) break;
    if (errno != EINTR) return ERROR_INVALID_PARAMETER;
  }
  // POLLHUP: every writer has gone (the end, once the bytes are read);
  // POLLNVAL and POLLERR: reading will fail at once.
  for (ULONG i = 0; i < count; ++i) ready[i] = waits[i].revents != 0;
  return NO_ERROR;
}

}  // namespace tirel::platform
