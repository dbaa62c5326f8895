// Reading an integer or a real as text from a stream of characters: the
// console's w_get_int and w_get_real, and the text-mode reads of files.
//
// A source is a callable returning the next character (0 ... 255) or -1 at
// the end.  A scan returns the first character it did not use (or -1); the
// caller puts that character back.  Carriage returns count as white space in
// front of a number (the console never delivers one).
#pragma once

#include <cstdint>

#include "tirel/numbers.h"

namespace tirel {

constexpr int32_t kNoCharacter = -1;

inline bool is_decimal_digit(int32_t c) { return c >= '0' && c <= '9'; }
inline bool is_number_blank(int32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct IntScan {
  bool read;      // a digit was found
  int32_t value;  // 0 when not read
  int32_t stop;   // the first character not used
};

// Blanks, an optional sign, then decimal digits in 32-bit arithmetic that
// wraps without a check.
template <class Source>
IntScan scan_int(Source &&next) {
  int32_t c = next();
  while (is_number_blank(c)) c = next();
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = next();
  }
  if (!is_decimal_digit(c)) return {false, 0, c};
  uint32_t value = 0;
  for (; is_decimal_digit(c); c = next()) value = 10 * value + uint32_t(c - '0');
  return {true, int32_t(negative ? 0u - value : value), c};
}

struct RealScan {
  bool read;     // a complete number was found and converted
  double value;  // 0.0 when not read
  int32_t stop;  // the first character not used
};

// The text of a real is collected into a buffer of this size (with its NUL).
constexpr int kRealTextRoom = 256;

// Blanks; an optional sign ("+" dropped, "-" kept); digits with at most one
// point (a second point ends the number and is not used); then an optional
// exponent: "e" or "E", an optional sign and at least one digit, else the
// read fails with the "e" and the sign used.  The collected text is
// converted with convert_string_to_real and must be used up entirely.
template <class Source>
RealScan scan_real(Source &&next) {
  char text[kRealTextRoom];
  int length = 0;
  bool too_long = false;  // characters beyond the room are read, not kept
  auto keep = [&](int32_t c) {
    if (length < kRealTextRoom - 1)
      text[length++] = char(c);
    else
      too_long = true;
  };

  int32_t c = next();
  while (is_number_blank(c)) c = next();
  if (c == '+') {
    c = next();
  } else if (c == '-') {
    keep(c);
    c = next();
  }
  bool any_digit = false, after_point = false;
  for (;; c = next()) {
    if (is_decimal_digit(c)) {
      any_digit = true;
      keep(c);
    } else if (c == '.' && !after_point) {
      after_point = true;
      keep(c);
    } else {
      break;
    }
  }
  if (!any_digit) return {false, 0.0, c};

  if (c == 'e' || c == 'E') {
    keep(c);
    c = next();
    if (c == '+') {
      c = next();
    } else if (c == '-') {
      keep(c);
      c = next();
    }
    if (!is_decimal_digit(c)) return {false, 0.0, c};
    for (; is_decimal_digit(c); c = next()) keep(c);
  }
  if (too_long) return {false, 0.0, c};

  text[length] = 0;
  double value;
  if (convert_string_to_real(text, &value) != text + length) return {false, 0.0, c};
  return {true, value, c};
}

}  // namespace tirel
