// Arrays and strings in the C++ that tirelc generates.
//
// An array or string value is an ARRAY box in head normal form whose one
// argument is the array object (an _ARRAY__ or _STRING__ node).  The array
// members are _SystemArray's strict entries, called with the object in the
// registers; an `update` gives back the same object, so the value of an
// update is the box it was given and nothing is allocated.  An array
// literal is built here from its elements, evaluated by the caller into
// host values or frame slots.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "tirel/program.hpp"
#include "tirel/stdlib/_SystemArray.h"

namespace tirel::program {

// The array object of an array value in head normal form.
inline addr_t array_of(addr_t value) { return string_object(value); }

// The element count of an array value in head normal form.
inline int32_t array_size(addr_t value) { return int32_t(word(array_of(value), 1)); }

// The value of an array object: a new ARRAY box.  The object stays on the
// A stack while the box is allocated.
inline addr_t box_array(addr_t object) {
  push_a(object);
  addr_t box = allocate(2);
  word(box, 0) = hnf_word(ARRAY, 1);
  word(box, 1) = pop_a();
  return box;
}

// The literals of unboxed arrays from their elements' host values.
inline addr_t int_array_value(std::initializer_list<int32_t> elements) {
  addr_t a = make_int_array(0, uint32_t(elements.size()));
  uint32_t i = 0;
  for (int32_t e : elements) sword(array_elements(a) + 4 * i++) = e;
  return box_array(a);
}

inline addr_t char_array_value(std::initializer_list<int32_t> elements) {
  addr_t s = make_char_array(0, uint32_t(elements.size()));
  uint32_t i = 0;
  for (int32_t e : elements) byte_at(string_chars(s) + i++) = (unsigned char)e;
  return box_array(s);
}

inline addr_t bool_array_value(std::initializer_list<bool> elements) {
  addr_t a = make_bool_array(false, uint32_t(elements.size()));
  uint32_t i = 0;
  for (bool e : elements) byte_at(array_elements(a) + i++) = e ? 1 : 0;
  return box_array(a);
}

// A Real array of the `count` Real nodes in frame slots from `first` on,
// read after the allocation.
inline addr_t real_array_from_frame(addr_t fp, uint32_t first, uint32_t count) {
  addr_t a = make_real_array(0.0, count);
  for (uint32_t i = 0; i < count; ++i) write_double(array_elements(a) + 8 * i, real_value(slot(fp, first + i)));
  return box_array(a);
}

// A boxed array of the nodes in `count` frame slots from `first` on.
inline addr_t node_array_from_frame(addr_t fp, uint32_t first, uint32_t count) {
  addr_t a = make_array(nil_node(), count);
  for (uint32_t i = 0; i < count; ++i) word(array_elements(a) + 4 * i) = slot(fp, first + i);
  return box_array(a);
}

}  // namespace tirel::program
