// Numbers as text: the decimal text of integers, the seven-digit text of
// reals, reading a real from a text, and the entries ItoAC, RtoAC and BtoAC
// that turn a register into a string node.
//
// The text of a real is fixed digit for digit: the value is scaled by a power
// of ten into [10^7, 10^8) in extended precision, truncated to an 8-digit
// integer, and its first 7 digits are rounded half-up by the 8th.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "runtime/real_functions.h"
#include "runtime/state.h"
#include "tirel/numbers.h"

namespace tirel {
namespace {

using extended = long double;

// ItoAC and RtoAC build their text here before copying it into a node.
char sprintf_buffer[36];

// The 8-digit mantissa integer: 7 digits to write and one to round with.
constexpr int64_t kMantissaFloor = 10000000;
constexpr int64_t kMantissaCeiling = 99999999;
constexpr int32_t kSevenDigitsCeiling = 10000000;
constexpr int kDigits = 7;

// The common magnitudes [10^-4, 10^8) find their decimal exponent e by
// comparison with the powers of ten 10^(e + 1) (index e + 4), and are
// scaled by the exact double 10^(7 - e) (index e + 4; 1 for e = 7).
constexpr int kLowestCommonExponent = -4;
constexpr double kCommonFloor = 1e-4, kCommonCeiling = 1e8;
constexpr double kDecadeCeilings[] = {1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
constexpr double kCommonScales[] = {1e11, 1e10, 1e9, 1e8, 1e7, 1e6, 1e5, 1e4, 1e3, 1e2, 1e1, 1e0};

// Powers of ten up to this one are exact extended reals.
constexpr int kLargestExactPower = 27;
// Beyond this power of ten the scale of a tiny real is no longer a finite
// double: the real is first multiplied by 10^20 instead.
constexpr int kLargestDoubleScale = 307;
constexpr extended kPreScale = 1e20L;

constexpr extended exact_power_of_ten(int k) {
  extended p = 1;
  while (k-- > 0) p *= 10;
  return p;
}

// x × 10^k in extended precision.  Where 10^|k| is exact, a negative power
// divides by it, so that a real of 8 significant digits scales to exactly
// its digits; otherwise the power comes from the logarithm route.  For the
// smallest reals 10^(k - 20) exceeds the range of a double (10^311 for the
// smallest subnormal) and is kept in extended precision.
extended scale_by_power_of_ten(double x, int k) {
  if (k >= 0 && k <= kLargestExactPower) return extended(x) * exact_power_of_ten(k);
  if (k < 0 && k >= -kLargestExactPower) return extended(x) / exact_power_of_ten(-k);
  if (k > kLargestDoubleScale) return extended(x) * kPreScale * extended_power(10, k - 20);
  return extended(x) * c_pow(10, k);
}

// extended_power(10, k), each value computed once for the exponents that
// reading meets: a read real comes out the same bit for bit, without the
// cost of a general power per read.
extended power_of_ten_for_reading(int64_t k) {
  constexpr int64_t kCached = 400;
  static extended cached[2 * kCached + 1];  // 0: not computed yet (no power of ten is 0)
  if (k < -kCached || k > kCached) return extended_power(10, extended(k));
  extended &power = cached[k + kCached];
  if (power == 0) power = extended_power(10, extended(k));
  return power;
}

// The positional form is used for these decimal exponents.
constexpr int kPositionalLowest = -4, kPositionalHighest = 6;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A positive real as 7 significant digits (in [10^6, 10^7)) and the
// decimal exponent of the first one.
struct SevenDigits {
  int32_t digits;
  int exponent;
};

// Scales x into [10^7, 10^8), truncates it to 8 digits and rounds the
// first 7 half-up by the 8th.
SevenDigits seven_digits(double x) {
  int e;
  extended v;
  if (x >= kCommonFloor && x < kCommonCeiling) {
    e = kLowestCommonExponent;
    while (x >= kDecadeCeilings[e - kLowestCommonExponent]) ++e;
    v = extended(x) * kCommonScales[e - kLowestCommonExponent];
  } else {
    e = c_entier(c_log10(x));
    v = scale_by_power_of_ten(x, kDigits - e);
  }
  // e may be one off either way near a power of ten; v is then one decade
  // low or high, which the next two steps repair.
  if (v < kMantissaFloor) {
    v *= 10;
    --e;
  }
  int64_t m = int64_t(v);  // 10^7 <= v < 10^9 here; truncates towards zero
  if (m > kMantissaCeiling) {
    m /= 10;
    ++e;
  }
  int32_t digits = int32_t(m / 10);
  if (m % 10 >= 5 && ++digits == kSevenDigitsCeiling) {
    digits = kSevenDigitsCeiling / 10;
    ++e;
  }
  return {digits, e};
}

// Writes the lowest `width` decimal digits of v, leading zeros included;
// returns the end.
char *write_digits(char *p, int width, uint32_t v) {
  for (int i = width - 1; i >= 0; --i) {
    p[i] = char('0' + v % 10);
    v /= 10;
  }
  return p + width;
}

// Drops trailing zeros behind a point, then the point if it is last.
char *trim_fraction(char *end) {
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  return end;
}

// "123.4567", ".001234567": no zero in front of the point.
char *write_positional(char *p, const char *digits, int e) {
  if (e >= 0) {
    p = std::copy(digits, digits + e + 1, p);
    *p++ = '.';
    p = std::copy(digits + e + 1, digits + kDigits, p);
  } else {
    *p++ = '.';
    for (int zeros = -e - 1; zeros > 0; --zeros) *p++ = '0';
    p = std::copy(digits, digits + kDigits, p);
  }
  return trim_fraction(p);
}

// "1.234567e+07", "1e-05", "4.940656e-324": at least two exponent digits.
char *write_exponent_form(char *p, const char *digits, int e) {
  *p++ = digits[0];
  *p++ = '.';
  p = trim_fraction(std::copy(digits + 1, digits + kDigits, p));
  *p++ = 'e';
  *p++ = e < 0 ? '-' : '+';
  uint32_t magnitude = uint32_t(e < 0 ? -e : e);
  int width = magnitude < 100 ? 2 : 3;  // |e| <= 324
  return write_digits(p, width, magnitude);
}

// Copies text and a NUL; returns the address of the NUL.
char *copy_text(char *p, std::string_view text) {
  p = std::copy(text.begin(), text.end(), p);
  *p = 0;
  return p;
}

// A string node holding the text [text, end).
addr_t string_node(const char *text, const char *end) {
  return make_string(std::string_view(text, size_t(end - text)));
}

}  // namespace
}  // namespace tirel

using namespace tirel;

extern "C" {

// The digits of the magnitude (so the smallest integer keeps all of its)
// are produced least significant first, 12 bytes behind the start of the
// text, and copied forward.
char *convert_int_to_string(char *buffer, int32_t value) {
  constexpr int kScratchOffset = 12;
  char *text = buffer;
  uint32_t magnitude = uint32_t(value);
  if (value < 0) {
    *text++ = '-';
    magnitude = 0u - magnitude;
  }
  char *reversed = text + kScratchOffset;
  char *r = reversed;
  do {
    *r++ = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (r != reversed) *text++ = *--r;
  *text = 0;
  return text;
}

// NaN and the infinities by their examination code; otherwise a sign, then
// the positional form for decimal exponents -4 ... 6 and the exponent form
// beyond.
char *convert_real_to_string(double value, char *buffer) {
  switch (c_xam(value)) {
    case kXamNan:
    case kXamNan | kXamSign: return copy_text(buffer, "#NAN");
    case kXamInfinity: return copy_text(buffer, "#INF");
    case kXamInfinity | kXamSign: return copy_text(buffer, "-#INF");
    default: break;
  }
  char *p = buffer;
  if (value < 0) {
    *p++ = '-';
    value = -value;
  }
  if (value == 0) return copy_text(p, "0");

  SevenDigits seven = seven_digits(value);
  char digits[kDigits];
  write_digits(digits, kDigits, uint32_t(seven.digits));
  if (seven.exponent >= kPositionalLowest && seven.exponent <= kPositionalHighest)
    p = write_positional(p, digits, seven.exponent);
  else
    p = write_exponent_form(p, digits, seven.exponent);
  *p = 0;
  return p;
}

// An optional sign, digits with at most one point, an optional exponent
// ("e" or "E", a sign, at least one digit; else the "e" is not used).
const char *convert_string_to_real(const char *text, double *result) {
  const char *p = text;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';

  // The mantissa m accumulates digits while it is below 10^18.  The counter
  // is the power of ten m stands for: +1 for each digit before the point
  // left out of m, -1 for each digit after the point taken into it.
  constexpr double kMantissaLimit = 1e18;
  double m = 0;
  int64_t counter = 0;
  bool any_digit = false, after_point = false;
  for (;; ++p) {
    if (is_digit(*p)) {
      any_digit = true;
      if (m < kMantissaLimit) {
        m = 10 * m + (*p - '0');
        if (after_point) --counter;
      } else if (!after_point) {
        ++counter;
      }
    } else if (*p == '.' && !after_point) {
      after_point = true;
    } else {
      break;
    }
  }
  if (!any_digit) {
    *result = 0.0;
    return text;
  }

  if (*p == 'e' || *p == 'E') {
    const char *q = p + 1;
    bool negative_exponent = false;
    if (*q == '+' || *q == '-') negative_exponent = *q++ == '-';
    if (is_digit(*q)) {
      // Any exponent beyond this one overflows or underflows all the same.
      constexpr int64_t kExponentCap = 1000000000;
      int64_t exponent = 0;
      for (; is_digit(*q); ++q)
        if (exponent < kExponentCap) exponent = 10 * exponent + (*q - '0');
      counter += negative_exponent ? -exponent : exponent;
      p = q;
    }
  }
  // The power of ten stays in extended precision until the product is
  // rounded, so that a short decimal ("0.3") reads as its nearest double.
  if (counter != 0 && m != 0) m = double(extended(m) * power_of_ten_for_reading(counter));
  *result = negative ? -m : m;
  return p;
}

// A0 = the static string "True" or "False" for the low byte of B0.
void BtoAC() { A0 = (B0 & 0xFF) != 0 ? true_string : false_string; }

// A0 = a new string node with the decimal text of B0.
void ItoAC() {
  char *end = convert_int_to_string(sprintf_buffer, B0);
  A0 = string_node(sprintf_buffer, end);
}

// A0 = a new string node with the text of F0; the real registers are reset
// to 0.0.
void RtoAC() {
  char *end = convert_real_to_string(F0, sprintf_buffer);
  F0 = F1 = 0.0;
  A0 = string_node(sprintf_buffer, end);
}

}  // extern "C"
