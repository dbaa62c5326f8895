// Reading and writing values through the buffer of an open entry, in the
// entry's mode: text modes turn carriage return plus line feed into "\n" and
// back, data modes move bytes, 4-byte integers and 8-byte reals unchanged.
// Unique and shared files both read through these; the callers have checked
// the entry and its mode.
#pragma once

#include <cstdint>

#include "fileio/file_table.h"

namespace tirel::files {

// The next character, or -1 at the end of the file.  In read-text mode a
// carriage return followed by a line feed is one "\n"; followed by anything
// else it is itself, and the byte after it stays unread.
int32_t read_char(FileRecord &r);
// An integer or a real; 1 if one was read, else 0 with the error flag set
// and 0 stored.  In text mode the character that ends the number stays
// unread.
int32_t read_int(FileRecord &r, int32_t *result);
int32_t read_real(FileRecord &r, double *result);
// Up to n characters; their number.
int32_t read_string(FileRecord &r, int32_t n, char *characters);
// Characters up to and including "\n", at most n: their number when the line
// or the file ended, -1 when the room is full.
int32_t read_line(FileRecord &r, int32_t n, char *characters);

void write_char(FileRecord &r, int32_t c);
void write_int(FileRecord &r, int32_t i);
void write_real(FileRecord &r, double x);
void write_string(FileRecord &r, const char *characters, uint32_t n);

}  // namespace tirel::files
