// The power function in extended precision, for callers that need a power
// of ten beyond the range of a double before they round.
#pragma once

namespace tirel {

// x to the power y by the rules of c_pow, without the final rounding to a
// double.
long double extended_power(long double x, long double y);

}  // namespace tirel
