// The real functions that StdReal calls (tangent ... floor, power, rounding
// to an integer) and their C-level forms.  Every intermediate value is an
// 80-bit extended real (long double); a result is rounded to a double once,
// when it is stored.  Reals leave for integers only through to_int32, which
// gives the integer-indefinite value for anything out of range.
#include "runtime/real_functions.h"

#include <bit>
#include <cmath>
#include <limits>

#include "runtime/state.h"
#include "tirel/numbers.h"

namespace tirel {
namespace {

using extended = long double;

constexpr extended kLn2 = 0.693147180559945309417232121458176568L;
constexpr extended kLog10Of2 = 0.301029995663981195213738894724493027L;
constexpr extended kLog2OfE = 1.442695040888963407359924681001892137L;

// The unit's tangent works only below this magnitude.
constexpr extended kTangentLimit = 0x1p63L;

// The static NaN: all 64 bits but the sign set.
const double kStaticNan = std::bit_cast<double>(uint64_t(0x7FFFFFFFFFFFFFFF));
constexpr extended kNan = std::numeric_limits<extended>::quiet_NaN();

// What the unit stores for a real that has no 32-bit integer value.
constexpr int32_t kIntegerIndefinite = std::numeric_limits<int32_t>::min();

// A whole number as a 32-bit integer, or the integer-indefinite value.
int32_t to_int32(extended whole) {
  if (whole >= -2147483648.0L && whole <= 2147483647.0L) return int32_t(whole);
  return kIntegerIndefinite;
}

// v × 2^n for a whole n.  Beyond ±2^15 every extended result has
// overflowed or underflowed already, so n is clamped to an int safely.
extended scale_by_power_of_two(extended v, extended n) {
  constexpr extended kBeyond = 1 << 16;
  if (n > kBeyond) n = kBeyond;
  if (n < -kBeyond) n = -kBeyond;
  return std::scalbn(v, int(n));
}

// The general rule of the power: t = y log2 x, x^y = 2^(t - n) × 2^n with n
// the nearest integer to t.  An infinite (or undefined) t gives NaN.
extended general_power(extended x, extended y) {
  extended t = y * std::log2(x);
  if (!std::isfinite(t)) return kNan;
  extended n = std::nearbyint(t);
  return scale_by_power_of_two(std::exp2(t - n), n);
}

bool is_odd_whole(extended y) { return std::fmod(y, 2.0L) != 0; }

}  // namespace

long double extended_power(long double x, long double y) {
  if (x == 0 && y > 0) return 0.0L;
  if (x < 0 && y == std::nearbyint(y)) {
    extended magnitude = general_power(-x, y);
    return is_odd_whole(y) ? -magnitude : magnitude;
  }
  return general_power(x, y);
}

}  // namespace tirel

using namespace tirel;

extern "C" {

double c_pow(double x, double y) { return double(extended_power(x, y)); }

int32_t c_entier(double x) { return to_int32(std::floor(extended(x))); }

double c_log10(double x) { return double(kLog10Of2 * std::log2(extended(x))); }

// The unit examines a double after loading it into an extended register,
// where a double's subnormals are normal numbers.
int32_t c_xam(double x) {
  extended loaded = x;
  int32_t sign = std::signbit(loaded) ? kXamSign : 0;
  switch (std::fpclassify(loaded)) {
    case FP_NAN: return kXamNan | sign;
    case FP_INFINITE: return kXamInfinity | sign;
    case FP_ZERO: return kXamZero | sign;
    case FP_SUBNORMAL: return kXamDenormal | sign;
    default: return kXamNormal | sign;
  }
}

// F0 = tan F0; the static NaN where the unit cannot reduce the argument.
void tan_real() {
  extended x = F0;
  F0 = std::fabs(x) >= kTangentLimit ? kStaticNan : double(std::tan(x));
}

// F0 = arctan(x / sqrt(1 - x^2)), taken as a two-argument arctangent so that
// ±1 gives ±π/2; beyond ±1 the root is NaN.
void asin_real() {
  extended x = F0;
  F0 = double(std::atan2(x, std::sqrt(1 - x * x)));
}

// F0 = the arctangent of (sqrt(1 - x^2), x), in [0, π].
void acos_real() {
  extended x = F0;
  F0 = double(std::atan2(std::sqrt(1 - x * x), x));
}

void atan_real() { F0 = double(std::atan(extended(F0))); }

void ln_real() { F0 = double(kLn2 * std::log2(extended(F0))); }

void log10_real() { F0 = c_log10(F0); }

// F0 = 2^(x log2 e) as 2^f × 2^n, n = floor(x log2 e), f the fraction.  The
// infinities give their limits, +infinity and 0; NaN stays NaN.
void exp_real() {
  extended x = F0;
  if (std::isnan(x)) return;
  if (std::isinf(x)) {
    F0 = x > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return;
  }
  extended t = x * kLog2OfE;
  extended n = std::floor(t);
  F0 = double(scale_by_power_of_two(std::exp2(t - n), n));
}

// F0 = floor F0, and B0 the same as an integer.
void entier_real() {
  extended whole = std::floor(extended(F0));
  F0 = double(whole);
  B0 = to_int32(whole);
}

// F0 = F1 to the power F0.
void pow_real() { F0 = c_pow(F1, F0); }

// B0 = F0 rounded to the nearest integer, ties to even.
void r_to_i_real() { B0 = to_int32(std::nearbyint(extended(F0))); }

}  // extern "C"
