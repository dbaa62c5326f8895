// A model of reading numbers as text, for the fuzz targets of the console
// and of files: over a stream of characters, where a scan stops, what it
// used and what it read.  Written from the rules of the text forms, apart
// from the library's scanner.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace tirel::fuzz {

// A stream of characters: peek() gives the next one (-1 at the end) without
// using it, next() uses it.
struct CharStream {
  std::function<int32_t()> peek;
  std::function<void()> next;
};

inline bool model_blank(int32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline bool model_digit(int32_t c) { return c >= '0' && c <= '9'; }

struct ModelInt {
  bool read;
  int32_t value;
};

// Blanks, a sign, digits modulo 2^32; the character after them is not used
// (but the sign is, also when no digit follows).
inline ModelInt model_read_int(CharStream &s) {
  while (model_blank(s.peek())) s.next();
  bool negative = false;
  if (s.peek() == '+' || s.peek() == '-') {
    negative = s.peek() == '-';
    s.next();
  }
  if (!model_digit(s.peek())) return {false, 0};
  uint32_t v = 0;
  for (; model_digit(s.peek()); s.next()) v = v * 10 + uint32_t(s.peek() - '0');
  return {true, int32_t(negative ? 0u - v : v)};
}

struct ModelReal {
  bool read;
  std::string text;  // the number's text as read, without a "+"
};

// Blanks, a sign, digits with at most one point, then "e"/"E", a sign and
// digits (the "e" and the sign are used even when no digit follows; the read
// then fails).  A text longer than 255 characters fails.
inline ModelReal model_read_real(CharStream &s) {
  std::string text;
  while (model_blank(s.peek())) s.next();
  if (s.peek() == '+' || s.peek() == '-') {
    if (s.peek() == '-') text += '-';
    s.next();
  }
  bool digit = false, point = false;
  for (;; s.next()) {
    int32_t c = s.peek();
    if (model_digit(c)) {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    text += char(c);
  }
  if (!digit) return {false, ""};
  if (s.peek() == 'e' || s.peek() == 'E') {
    text += char(s.peek());
    s.next();
    if (s.peek() == '+' || s.peek() == '-') {
      if (s.peek() == '-') text += '-';
      s.next();
    }
    if (!model_digit(s.peek())) return {false, ""};
    for (; model_digit(s.peek()); s.next()) text += char(s.peek());
  }
  if (text.size() > 255) return {false, ""};
  return {true, text};
}

// Whether a real read from text is that text's value: within a few units in
// the last place of the C library's reading where that is a normal double.
inline bool close_to_text(double value, const std::string &text) {
  double reference = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(reference) || std::fabs(reference) < 1e-300 || std::fabs(reference) > 1e300) return true;
  return std::fabs(value - reference) <= std::fabs(reference) * 1e-15;
}

}  // namespace tirel::fuzz
