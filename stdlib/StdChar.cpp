// StdChar: arithmetic, comparison, conversions and the character classes
// of Char, an 8-bit code whose arithmetic wraps modulo 256.  Codes 128 to
// 255 belong to none of the classes.
#include "tirel/stdlib/StdChar.h"

#include "tirel/module.hpp"

using namespace tirel;

// Plain functions on unsigned char do the work, and the TIREL_FUNCTION lines at the end bind each
// to its exported name. Several exports share one function: toInt and the Int instance of fromChar
// both use code, and toString and the String instance of fromChar both use text.
TIREL_MODULE(StdChar, "StdChar");

namespace {

using Char = unsigned char;

// The operands are added as int and the cast keeps the low byte: 250 + 10 gives 4.
Char add(Char x, Char y) { return Char(x + y); }
// 3 - 5 gives 254.
Char subtract(Char x, Char y) { return Char(x - y); }
Char zero() { return 0; }
Char one() { return 1; }
bool equal(Char x, Char y) { return x == y; }
// Codes compare as unsigned, so 200 orders after 'z' (122).
bool less(Char x, Char y) { return x < y; }
// The result lies in 0 to 255 and is never negative.
int32_t code(Char c) { return c; }
Char identity(Char c) { return c; }

// A new string of the one character.
String text(Char c) { return {make_string(std::string_view(reinterpret_cast<const char *>(&c), 1))}; }

bool is_ascii(Char c) { return c < 128; }
bool is_control(Char c) { return c < 32 || c == 127; }
// Together with is_control this splits 0 to 127 into two disjoint classes.
bool is_print(Char c) { return c >= 32 && c <= 126; }
// Tab to carriage return (9 to 13) are control codes as well; only the blank is also printable.
bool is_space(Char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_upper(Char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(Char c) { return c >= 'a' && c <= 'z'; }
bool is_alpha(Char c) { return is_upper(c) || is_lower(c); }
bool is_digit(Char c) { return c >= '0' && c <= '9'; }
bool is_alphanum(Char c) { return is_alpha(c) || is_digit(c); }
// 'b' is 98, and 98 - 97 + 65 gives 66, 'B'. Anything but a to z comes back unchanged.
Char to_upper(Char c) { return is_lower(c) ? Char(c - 'a' + 'A') : c; }
Char to_lower(Char c) { return is_upper(c) ? Char(c - 'A' + 'a') : c; }
// Widening before the subtraction lets codes below '0' give negative results: a blank gives -16,
// and 'a' gives 49.
int32_t digit_value(Char c) { return int32_t(c) - '0'; }  // no check: any code minus 48

}  // namespace

TIREL_FUNCTION(StdChar, _A_Ac, "++c", add)
TIREL_FUNCTION(StdChar, _S_Ac, "-+c", subtract)
TIREL_FUNCTION(StdChar, zero_Ac, "zero+c", zero)
TIREL_FUNCTION(StdChar, one_Ac, "one+c", one)
TIREL_FUNCTION(StdChar, _E_E_Ac, "==+c", equal)
TIREL_FUNCTION(StdChar, _L_Ac, "<+c", less)
TIREL_FUNCTION(StdChar, toInt_Ac, "toInt+c", code)
TIREL_FUNCTION(StdChar, fromChar_Ai, "fromChar+i", code)
TIREL_FUNCTION(StdChar, toChar_Ac, "toChar+c", identity)
TIREL_FUNCTION(StdChar, fromChar_Ac, "fromChar+c", identity)
TIREL_FUNCTION(StdChar, toString_Ac, "toString+c", text)
TIREL_FUNCTION(StdChar, fromChar_A_H, "fromChar+#", text)
TIREL_FUNCTION(StdChar, toUpper, "toUpper", to_upper)
TIREL_FUNCTION(StdChar, toLower, "toLower", to_lower)
TIREL_FUNCTION(StdChar, digtoInt, "digtoInt", digit_value)
TIREL_FUNCTION(StdChar, isAscii, "isAscii", is_ascii)
TIREL_FUNCTION(StdChar, isControl, "isControl", is_control)
TIREL_FUNCTION(StdChar, isPrint, "isPrint", is_print)
TIREL_FUNCTION(StdChar, isSpace, "isSpace", is_space)
TIREL_FUNCTION(StdChar, isUpper, "isUpper", is_upper)
TIREL_FUNCTION(StdChar, isLower, "isLower", is_lower)
TIREL_FUNCTION(StdChar, isAlpha, "isAlpha", is_alpha)
TIREL_FUNCTION(StdChar, isDigit, "isDigit", is_digit)
TIREL_FUNCTION(StdChar, isAlphanum, "isAlphanum", is_alphanum)
