// StdString: comparison, conversion to and from numbers, slicing,
// concatenation and character update of strings.  The work on string
// objects is done by the run-time string routines; the two number parsers
// are the module's own and never fail: a malformed number gives 0 or 0.0.
#include "tirel/stdlib/StdString.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "tirel/module.hpp"
#include "tirel/numbers.h"

using namespace tirel;

TIREL_MODULE(StdString, "StdString");

namespace {

bool equal(String x, String y) { return strings_equal(x.node, y.node); }
bool less(String x, String y) { return compare_strings(x.node, y.node) < 0; }
String identity(String s) { return s; }

String concatenate(String x, String y) { return {concat_strings(x.node, y.node)}; }

int digit_of(char c) { return static_cast<unsigned char>(c) - '0'; }
bool is_digit_value(int d) { return d >= 0 && d <= 9; }

// An optional leading sign, then decimal digits and nothing else; the
// accumulator wraps modulo 2^32.  Anything else gives 0.
int32_t to_int(String s) {
  std::string_view text = string_text(s.node);
  if (text.empty()) return 0;
  bool negative = text[0] == '-';
  size_t k = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  uint32_t accumulator = 0;
  for (; k < text.size(); ++k) {
    int d = digit_of(text[k]);
    if (!is_digit_value(d)) return 0;
    accumulator = accumulator * 10 + uint32_t(d);
  }
  return int32_t(negative ? 0u - accumulator : accumulator);
}

// The scan of a real: digits, at most one point, then optionally a lower-case
// 'e' with an optional '-' and the exponent's digits.  The fraction's scale
// is a product of factors 0.1 (so 2.25 gives 225 * (0.1 * 0.1), one ulp above
// 2.25), and the result is 10^(sign * exponent) * (scale * mantissa).  A
// character out of place gives 0.0, negated after a leading '-'.
//
// That arithmetic holds while its parts stay in the range of a double.
// Beyond it (a mantissa of more than 308 digits, a scale of more than 307
// fractional digits, or a power of ten that overflows or underflows beside
// a mantissa that is not zero) it would give NaN for 1.000...0 or 0e400,
// infinity for 0.000...01e400; such a text is read by the run-time reader
// instead, which accepts every text that this scan accepts.  The exponent
// stops growing where any larger one overflows or underflows alike, so that
// its digits never wrap.
double to_real(String s) {
  std::string_view text = string_text(s.node);
  size_t n = text.size();
  if (n == 0) return 0.0;
  bool negative = text[0] == '-';
  size_t k = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  double mantissa = 0.0, scale = 1.0;
  bool seen_point = false, in_exponent = false;
  int32_t exponent_sign = 0, exponent = 0;
  constexpr int32_t kExponentCap = 100000000;
  for (; k < n; ++k) {
    char c = text[k];
    int d = digit_of(c);
    if (is_digit_value(d)) {
      if (in_exponent) {
        if (exponent < kExponentCap) exponent = exponent * 10 + d;
      } else {
        mantissa = 10.0 * mantissa + d;
        if (seen_point) scale = scale * 0.1;
      }
    } else if (c == '.' && !seen_point && !in_exponent) {
      seen_point = true;
    } else if (c == 'e' && !in_exponent && k + 2 < n && text[k + 1] == '-') {
      in_exponent = true;
      exponent_sign = -1;
      exponent = 0;
      ++k;  // the '-'
    } else if (c == 'e' && !in_exponent && k + 1 < n) {
      in_exponent = true;
      exponent_sign = 1;
      exponent = 0;
    } else {
      return negative ? -0.0 : 0.0;
    }
  }
  if (mantissa == 0.0) return negative ? -0.0 : 0.0;
  F1 = 10.0;
  F0 = double(exponent_sign * exponent);
  pow_real();
  double power = F0;
  if (std::isinf(mantissa) || scale < DBL_MIN || std::isinf(power) || power == 0.0) {
    double value;
    convert_string_to_real(std::string(text).c_str(), &value);
    return value;
  }
  double value = power * (scale * mantissa);
  return negative ? -value : value;
}

// Component i of the evaluated 2-tuple on top of the A stack, evaluated;
// the tuple stays there.
addr_t evaluated_component(int i) { return eval(constructor_arg(a_slot(0), 2, i)); }

}  // namespace

TIREL_FUNCTION(StdString, _E_E_A_H, "==+#", equal)
TIREL_FUNCTION(StdString, _L_A_H, "<+#", less)
TIREL_FUNCTION(StdString, toString_A_H, "toString+#", identity)
TIREL_FUNCTION(StdString, fromString_A_H, "fromString+#", identity)
TIREL_FUNCTION(StdString, toInt_A_H, "toInt+#", to_int)
TIREL_FUNCTION(StdString, toReal_A_H, "toReal+#", to_real)
TIREL_FUNCTION(StdString, _A_A_A_A_H, "++++#", concatenate)

// s % (from, to): the characters from … to, clipped to the string.
TIREL_STRICT(StdString, _NP_A_H, "%+#", String(String, Node)) {
  push_a(A1);  // the string
  push_a(A0);  // the tuple
  int32_t from = int_value(evaluated_component(1));
  int32_t to = int_value(evaluated_component(2));
  asp -= 4;
  A0 = pop_a();
  B1 = from;
  B0 = to;
  sliceAC();
}

// s := (i, c): a copy of s with the character at i replaced.
TIREL_STRICT(StdString, _C_E, ":=", String(String, Node)) {
  push_a(A1);  // the string
  push_a(A0);  // the tuple
  int32_t index = int_value(evaluated_component(1));
  int32_t c = char_value(evaluated_component(2));
  asp -= 4;
  A0 = pop_a();
  B1 = index;
  B0 = c;
  updateAC();
}
