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
constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr APIRET ERROR_INVALID_PARAMETER = 87;
constexpr APIRET ERROR_INVALID_HANDLE = 6;
constexpr APIRET ERROR_WRITE_FAULT = 29;
constexpr APIRET ERROR_READ_FAULT = 30;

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

}  // namespace tirel::platform
