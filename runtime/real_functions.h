// Shared by the real functions and the text of reals: the power function
// in extended precision (for powers of ten beyond the range of a double) and
// the examination codes of c_xam.
#pragma once

#include <cstdint>

namespace tirel {

// Examination codes: bit 0 = C0, bit 1 = C1 (the sign), bit 2 = C2,
// bit 3 = C3.
constexpr int32_t kXamNan = 1, kXamSign = 2, kXamNormal = 4, kXamInfinity = 5, kXamZero = 8,
                  kXamDenormal = 12;

// x to the power y by the rules of c_pow, without the final rounding to a
// double.
long double extended_power(long double x, long double y);

}  // namespace tirel
