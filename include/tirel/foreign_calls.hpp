// What the wrappers that tirelc generates for foreign declarations need
// beyond tirel/program.hpp: File values taken apart and built, and the
// boxing of a string that an entry or a C function gives back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tirel/module.hpp"

namespace tirel::program {

// The two words of an evaluated File value (a FILE record node): the file
// number, and -1 for a unique file or the read position of a shared one.
inline int32_t file_number(addr_t file) { return sword(file + 4); }
inline int32_t file_second(addr_t file) { return sword(file + 8); }

// A File value of these two words.
inline addr_t make_file(int32_t number, int32_t second) {
  addr_t file = allocate(3);
  word(file, 0) = tirel_FILE + 2;
  sword(file + 4) = number;
  sword(file + 8) = second;
  return file;
}

// The host pointer to the length word of a String value's body
// {length, characters}, as entries and C functions take texts.  Valid until
// the next allocation.
inline const uint32_t *string_body_of(addr_t value) {
  return reinterpret_cast<const uint32_t *>(host(string_object(value) + 4));
}

// Replaces the string node in A stack slot `depth` by the String value
// that holds it (an ARRAY box), as every other String value is held.
inline void box_string_slot(int depth) {
  addr_t box = allocate(2);
  word(box, 0) = hnf_word(ARRAY, 1);
  word(box, 1) = a_slot(depth);
  a_slot(depth) = box;
}

// A new string node holding a copy of the text {length, characters} that a C
// function gave at host address `body` (which may lie anywhere, the heap
// included: it is copied before anything is allocated).
inline addr_t string_from_body(const uint32_t *body) {
  std::string text(reinterpret_cast<const char *>(body + 1), body[0]);
  return make_string(text);
}

}  // namespace tirel::program
