// StdReal: arithmetic, comparison, conversions and the elementary functions
// of Real, a 64-bit IEEE double.  Nothing is checked: division by zero, the
// logarithm of a negative number and the like give their IEEE results.  The
// conversions, the text form and the transcendental functions are the
// run-time's real entries, called with the value in F0.
#include "tirel/stdlib/StdReal.h"

#include <cmath>

#include "tirel/module.hpp"

using namespace tirel;

TIREL_MODULE(StdReal, "StdReal");

namespace {

double add(double x, double y) { return x + y; }
double subtract(double x, double y) { return x - y; }
double multiply(double x, double y) { return x * y; }
double divide(double x, double y) { return x / y; }
double zero() { return 0.0; }
double one() { return 1.0; }

double power(double x, double y) {
  F1 = x;
  F0 = y;
  pow_real();
  return F0;
}

// 0.0 - x below zero and for a NaN; -0.0 is not below zero and stays.
double absolute(double x) { return x < 0.0 || std::isnan(x) ? 0.0 - x : x; }
// -1 below zero and for a NaN; 0 for both zeros.
int32_t sign(double x) { return x == 0.0 ? 0 : x > 0.0 ? 1 : -1; }
double negate(double x) { return -x; }  // a sign flip: ~ 0.0 is -0.0
bool equal(double x, double y) { return x == y; }  // false when either is a NaN
bool less(double x, double y) { return x < y; }
double identity(double x) { return x; }
double square_root(double x) { return std::sqrt(x); }
double sine(double x) { return std::sin(x); }
double cosine(double x) { return std::cos(x); }

// The run-time real entry R applied to x: its result in F0, or in B0.
template <void (*R)()>
double real_entry(double x) {
  F0 = x;
  R();
  return F0;
}
template <void (*R)()>
int32_t integer_entry(double x) {
  F0 = x;
  R();
  return B0;
}

String text(double x) {
  F0 = x;
  RtoAC();
  return {A0};
}

}  // namespace

TIREL_FUNCTION(StdReal, _A_Ar, "++r", add)
TIREL_FUNCTION(StdReal, _S_Ar, "-+r", subtract)
TIREL_FUNCTION(StdReal, _M_Ar, "*+r", multiply)
TIREL_FUNCTION(StdReal, _D_Ar, "/+r", divide)
TIREL_FUNCTION(StdReal, zero_Ar, "zero+r", zero)
TIREL_FUNCTION(StdReal, one_Ar, "one+r", one)
TIREL_FUNCTION(StdReal, _NC_Ar, "^+r", power)
TIREL_FUNCTION(StdReal, abs_Ar, "abs+r", absolute)
TIREL_FUNCTION(StdReal, sign_Ar, "sign+r", sign)
TIREL_FUNCTION(StdReal, _T_Ar, "~+r", negate)
TIREL_FUNCTION(StdReal, _E_E_Ar, "==+r", equal)
TIREL_FUNCTION(StdReal, _L_Ar, "<+r", less)
TIREL_FUNCTION(StdReal, toInt_Ar, "toInt+r", integer_entry<r_to_i_real>)
TIREL_FUNCTION(StdReal, fromReal_Ai, "fromReal+i", integer_entry<r_to_i_real>)
TIREL_FUNCTION(StdReal, toReal_Ar, "toReal+r", identity)
TIREL_FUNCTION(StdReal, fromReal_Ar, "fromReal+r", identity)
TIREL_FUNCTION(StdReal, toString_Ar, "toString+r", text)
TIREL_FUNCTION(StdReal, fromReal_A_H, "fromReal+#", text)
TIREL_FUNCTION(StdReal, ln, "ln", real_entry<ln_real>)
TIREL_FUNCTION(StdReal, log10, "log10", real_entry<log10_real>)
TIREL_FUNCTION(StdReal, exp, "exp", real_entry<exp_real>)
TIREL_FUNCTION(StdReal, sqrt, "sqrt", square_root)
TIREL_FUNCTION(StdReal, sin, "sin", sine)
TIREL_FUNCTION(StdReal, cos, "cos", cosine)
TIREL_FUNCTION(StdReal, tan, "tan", real_entry<tan_real>)
TIREL_FUNCTION(StdReal, asin, "asin", real_entry<asin_real>)
TIREL_FUNCTION(StdReal, acos, "acos", real_entry<acos_real>)
TIREL_FUNCTION(StdReal, atan, "atan", real_entry<atan_real>)
TIREL_FUNCTION(StdReal, entier, "entier", integer_entry<entier_real>)
