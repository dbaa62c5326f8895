// StdInt: arithmetic, comparison, conversions and bit operations on Int, a
// 32-bit two's-complement integer whose arithmetic wraps modulo 2^32.
//
// Division by zero (/, mod, rem) and the one quotient that does not fit,
// the smallest Int divided by -1, end the run with a run-time error instead
// of the processor's trap.
#include "tirel/stdlib/StdInt.h"

#include "tirel/module.hpp"

using namespace tirel;

TIREL_MODULE(StdInt, "StdInt");

namespace {

const StaticString negative_power{"^ (Int) called with negative power argument"};

constexpr char kDivisionByZero[] = "Run Time Error: division by zero\n";
constexpr char kDivisionOverflow[] = "Run Time Error: integer overflow in division\n";
constexpr int32_t kSmallestInt = INT32_MIN;

int32_t add(int32_t x, int32_t y) { return x + y; }
int32_t subtract(int32_t x, int32_t y) { return x - y; }
int32_t multiply(int32_t x, int32_t y) { return x * y; }

// The quotient truncated toward zero.
int32_t divide(int32_t x, int32_t y) {
  if (y == 0) run_time_error(kDivisionByZero);
  if (x == kSmallestInt && y == -1) run_time_error(kDivisionOverflow);
  return x / y;
}

// x - (x / y) * y, with the sign of x; the smallest Int rem -1 is 0.
int32_t remainder(int32_t x, int32_t y) {
  if (y == 0) run_time_error(kDivisionByZero);
  return y == -1 ? 0 : x % y;
}

int32_t zero() { return 0; }
int32_t one() { return 1; }

// x ^ n by squaring: x ^ (n >> 1), squared, times x when n is odd.
int32_t power(int32_t x, int32_t n) {
  if (n < 0) abort_with(negative_power.node);
  if (n == 0) return 1;
  int32_t p = power(x, n >> 1);
  return n & 1 ? x * p * p : p * p;
}

int32_t absolute(int32_t x) { return x < 0 ? 0 - x : x; }
int32_t sign(int32_t x) { return x < 0 ? -1 : x > 0 ? 1 : 0; }
int32_t negate(int32_t x) { return 0 - x; }
bool equal(int32_t x, int32_t y) { return x == y; }
bool less(int32_t x, int32_t y) { return x < y; }
int32_t identity(int32_t x) { return x; }
unsigned char low_byte(int32_t x) { return static_cast<unsigned char>(x); }
double exact_real(int32_t x) { return x; }

String decimal_text(int32_t x) {
  B0 = x;
  ItoAC();
  return {A0};
}

// Euclid's algorithm on the absolute values: gcd x 0 is |x|, gcd 0 0 is 0.
int32_t greatest_common_divisor(int32_t a, int32_t b) {
  int32_t x = absolute(a), y = absolute(b);
  while (y != 0) {
    int32_t r = y == -1 ? 0 : x % y;  // |smallest Int| wraps to itself
    x = y;
    y = r;
  }
  return x;
}

// lcm x 0 is 0 without evaluating x; else |(x / gcd x y) * y|.
int32_t least_common_multiple(Lazy lazy_x, int32_t y) {
  if (y == 0) return 0;
  int32_t x = int_value(eval(lazy_x.node));
  if (x == 0) return 0;
  int32_t g = greatest_common_divisor(x, y);
  int32_t quotient = g == -1 ? 0 - x : x / g;  // wraps as the rest of Int arithmetic
  return absolute(quotient * y);
}

bool is_even(int32_t x) { return (x & 1) == 0; }
bool is_odd(int32_t x) { return (x & 1) != 0; }
int32_t bits_or(int32_t x, int32_t y) { return x | y; }
int32_t bits_and(int32_t x, int32_t y) { return x & y; }
int32_t bits_xor(int32_t x, int32_t y) { return x ^ y; }
int32_t shift_left(int32_t x, int32_t n) { return int32_t(uint32_t(x) << (n & 31)); }
int32_t shift_right(int32_t x, int32_t n) { return x >> (n & 31); }  // sign-filling
int32_t bits_not(int32_t x) { return ~x; }

}  // namespace

TIREL_FUNCTION(StdInt, _A_Ai, "++i", add)
TIREL_FUNCTION(StdInt, _S_Ai, "-+i", subtract)
TIREL_FUNCTION(StdInt, _M_Ai, "*+i", multiply)
TIREL_FUNCTION(StdInt, _D_Ai, "/+i", divide)
TIREL_FUNCTION(StdInt, zero_Ai, "zero+i", zero)
TIREL_FUNCTION(StdInt, one_Ai, "one+i", one)
TIREL_FUNCTION(StdInt, _NC_Ai, "^+i", power)
TIREL_FUNCTION(StdInt, abs_Ai, "abs+i", absolute)
TIREL_FUNCTION(StdInt, sign_Ai, "sign+i", sign)
TIREL_FUNCTION(StdInt, _T_Ai, "~+i", negate)
TIREL_FUNCTION(StdInt, _E_E_Ai, "==+i", equal)
TIREL_FUNCTION(StdInt, _L_Ai, "<+i", less)
TIREL_FUNCTION(StdInt, toInt_Ai, "toInt+i", identity)
TIREL_FUNCTION(StdInt, fromInt_Ai, "fromInt+i", identity)
TIREL_FUNCTION(StdInt, toChar_Ai, "toChar+i", low_byte)
TIREL_FUNCTION(StdInt, fromInt_Ac, "fromInt+c", low_byte)
TIREL_FUNCTION(StdInt, toReal_Ai, "toReal+i", exact_real)
TIREL_FUNCTION(StdInt, fromInt_Ar, "fromInt+r", exact_real)
TIREL_FUNCTION(StdInt, toString_Ai, "toString+i", decimal_text)
TIREL_FUNCTION(StdInt, fromInt_A_H, "fromInt+#", decimal_text)
TIREL_FUNCTION(StdInt, mod, "mod", remainder)
TIREL_FUNCTION(StdInt, rem, "rem", remainder)
TIREL_FUNCTION(StdInt, gcd, "gcd", greatest_common_divisor)
TIREL_FUNCTION(StdInt, lcm, "lcm", least_common_multiple)
TIREL_FUNCTION(StdInt, isEven, "isEven", is_even)
TIREL_FUNCTION(StdInt, isOdd, "isOdd", is_odd)
TIREL_FUNCTION(StdInt, bitor, "bitor", bits_or)
TIREL_FUNCTION(StdInt, bitand, "bitand", bits_and)
TIREL_FUNCTION(StdInt, bitxor, "bitxor", bits_xor)
TIREL_FUNCTION(StdInt, _L_L, "<<", shift_left)
TIREL_FUNCTION(StdInt, _G_G, ">>", shift_right)
TIREL_FUNCTION(StdInt, bitnot, "bitnot", bits_not)
