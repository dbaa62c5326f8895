// Access to the machine image from C++: machine addresses are uint32_t
// offsets from the image's host address, a constant of the build
// (TIREL_IMAGE_ADDRESS, the value of image_base).  A host pointer into the
// heap is valid only until the next collection.
#pragma once

#include <cstdint>
#include <cstring>

#include "tirel/machine.h"

namespace tirel {

using addr_t = uint32_t;

// The host address of machine address 0, known to the compiler.
inline unsigned char *image_origin() { return tirel_host(0); }

inline unsigned char *host(addr_t a) { return tirel_host(a); }

inline uint32_t &word(addr_t a) { return *reinterpret_cast<uint32_t *>(host(a)); }
// Word i of the node (or block) at n.
inline uint32_t &word(addr_t n, uint32_t i) { return word(n + 4 * i); }
inline int32_t &sword(addr_t a) { return *reinterpret_cast<int32_t *>(host(a)); }
inline uint16_t &half(addr_t a) { return *reinterpret_cast<uint16_t *>(host(a)); }
inline int16_t &shalf(addr_t a) { return *reinterpret_cast<int16_t *>(host(a)); }
inline unsigned char &byte_at(addr_t a) { return *host(a); }

// Doubles in nodes sit at 4-byte alignment.
inline double read_double(addr_t a) {
  double d;
  std::memcpy(&d, host(a), sizeof d);
  return d;
}
inline void write_double(addr_t a, double d) { std::memcpy(host(a), &d, sizeof d); }

// The machine address of a host pointer into the image.
inline addr_t machine_address(const void *p) {
  return static_cast<addr_t>(static_cast<const unsigned char *>(p) - image_origin());
}

}  // namespace tirel
