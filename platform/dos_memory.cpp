// Memory and clock calls over the image allocator and the monotonic clock.
#include <time.h>

#include "platform/dos.h"
#include "runtime/image.h"

namespace tirel::platform {

APIRET DosAllocMem(uint32_t *address, ULONG size, ULONG attributes) {
  if (!address || size == 0 || !(attributes & PAG_COMMIT)) return ERROR_INVALID_PARAMETER;
  uint32_t a = block_alloc(size);
  *address = a;
  return a ? NO_ERROR : ERROR_NOT_ENOUGH_MEMORY;
}

APIRET DosFreeMem(uint32_t address) {
  if (!address || !block_size(address)) return ERROR_INVALID_PARAMETER;
  block_free(address);
  return NO_ERROR;
}

APIRET DosQuerySysInfo(ULONG first, ULONG last, void *buffer, ULONG buffer_size) {
  if (first != QSV_MS_COUNT || last != QSV_MS_COUNT || !buffer || buffer_size < 4)
    return ERROR_INVALID_PARAMETER;
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
  *static_cast<ULONG *>(buffer) = static_cast<ULONG>(ms);  // wraps like the kernel's counter
  return NO_ERROR;
}

}  // namespace tirel::platform
