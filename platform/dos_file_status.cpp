// The FILESTATUS3 of a file from its host description.
#include "platform/dos_file_status.h"

#include <time.h>

#include <cstring>

namespace tirel::platform {
namespace {

// Packs a host time into the kernel's date and time words (local time).  The
// date word holds the years from 1980 in 7 bits: earlier and later years are
// clamped to 1980 and 2107.
void pack_time(time_t t, uint16_t *date, uint16_t *clock) {
  struct tm local;
  localtime_r(&t, &local);
  int year = local.tm_year + 1900 - 1980;
  if (year < 0) year = 0;
  if (year > 127) year = 127;
  *date = uint16_t(year << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  *clock = uint16_t(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
}

}  // namespace

FILESTATUS3 file_status_of(const struct stat &st) {
  FILESTATUS3 info;
  std::memset(&info, 0, sizeof info);
  pack_time(st.st_ctime, &info.created_date, &info.created_time);
  pack_time(st.st_atime, &info.accessed_date, &info.accessed_time);
  pack_time(st.st_mtime, &info.fdateLastWrite, &info.ftimeLastWrite);
  info.file_size = uint64_t(st.st_size) > UINT32_MAX ? UINT32_MAX : ULONG(st.st_size);
  uint64_t allocated = uint64_t(st.st_blocks) * 512;
  info.allocated_size = allocated > UINT32_MAX ? UINT32_MAX : ULONG(allocated);
  info.attributes = S_ISDIR(st.st_mode) ? FILE_DIRECTORY : 0;
  return info;
}

}  // namespace tirel::platform
