// Access to the machine image from C++: machine addresses are uint32_t
// offsets from image_base.  A host pointer into the heap is valid only until
// the next collection.
#pragma once

#include <cstdint>
#include <cstring>

#include "tirel/machine.h"

namespace tirel {

using addr_t = uint32_t;

inline unsigned char *host(addr_t a) { return image_base + a; }

inline uint32_t &word(addr_t a) { return *reinterpret_cast<uint32_t *>(image_base + a); }
// Word i of the node (or block) at n.
inline uint32_t &word(addr_t n, uint32_t i) { return word(n + 4 * i); }
inline int32_t &sword(addr_t a) { return *reinterpret_cast<int32_t *>(image_base + a); }
inline uint16_t &half(addr_t a) { return *reinterpret_cast<uint16_t *>(image_base + a); }
inline int16_t &shalf(addr_t a) { return *reinterpret_cast<int16_t *>(image_base + a); }
inline unsigned char &byte_at(addr_t a) { return image_base[a]; }

// Doubles in nodes sit at 4-byte alignment.
inline double read_double(addr_t a) {
  double d;
  std::memcpy(&d, image_base + a, sizeof d);
  return d;
}
inline void write_double(addr_t a, double d) { std::memcpy(image_base + a, &d, sizeof d); }

// The machine address of a host pointer into the image.
inline addr_t machine_address(const void *p) {
  return static_cast<addr_t>(static_cast<const unsigned char *>(p) - image_base);
}

}  // namespace tirel
