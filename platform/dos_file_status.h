// The file information of level FIL_STANDARD, made from the host's
// description of a file: shared by the queries of an open handle and of a
// path.
#pragma once

#include <sys/stat.h>

#include "platform/dos.h"

namespace tirel::platform {

// The FILESTATUS3 of the file that `st` describes: its times as local dates
// and times in the kernel's packed words, its size (at most 2^32 − 1: a
// larger size reads as that), and the directory attribute.
FILESTATUS3 file_status_of(const struct stat &st);

}  // namespace tirel::platform
