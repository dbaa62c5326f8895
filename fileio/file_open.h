// Opening a file into a new table entry, shared by unique and shared opens.
#pragma once

#include <cstdint>

#include "fileio/file_table.h"

namespace tirel::files {

struct OpenMessages {
  const char *out_of_memory;
  const char *too_many_files;
  const char *cant_seek_to_eof;
  const char *cant_get_eof;
};

// Opens the file named by the {length, characters} record in `mode` (already
// checked) into a new entry and returns its number, or a negative number
// when the operating system refuses.  A shared opening only opens existing
// files, always takes the size from the file, and clears the unique flag.
int32_t open_new_entry(const uint32_t *name, int32_t mode, bool shared, const OpenMessages &messages);

}  // namespace tirel::files
