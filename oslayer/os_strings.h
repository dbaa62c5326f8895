// The conversions between Tirel string records and C strings that every
// OS-layer function uses to hand text to the window system or the kernel and
// back.  A string record is the string body of a string node: a 32-bit
// length followed by the characters, without a terminating NUL.
//
// Each conversion owns one buffer in the machine image and frees it when it
// is next used, so a converted value stays valid only until the next
// conversion of the same kind.  Records are passed
// as host pointers to their length words, like every text of the layer's C
// functions.  os_tirel_string_2 has a buffer of its own so
// that a function can return two strings at once.
#pragma once

#include <cstdint>

extern "C" {

// The characters of the record whose length word is at `record` (in the
// image or not: a C caller's own record) followed by a NUL, or "" when no
// memory is left.  A NUL among the characters ends the C string early.
const char *os_cstring(const uint32_t *record);

// The length word of a record holding the characters of `text` up to its NUL
// (also NUL-terminated, so that it can be handed back to C).  `text` may be
// null, which reads as "".  When no memory is left the record is a constant
// empty one, outside the image.
const uint32_t *os_tirel_string(const char *text);
const uint32_t *os_tirel_string_2(const char *text);

}  // extern "C"
