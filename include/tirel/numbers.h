/* Numbers as text and the real functions callable from C: the decimal text
 * of integers, the seven-digit text of reals, reading a real from a text,
 * and the power, floor, decimal logarithm and classification of a double.
 * The machine entries over the registers (ItoAC, RtoAC, pow_real, ...) are in
 * tirel/runtime.h.  Compiles as C and as C++. */
#ifndef TIREL_NUMBERS_H
#define TIREL_NUMBERS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the decimal text of value and a NUL into buffer (at least 23 bytes:
 * the digits are produced in reverse 12 bytes behind the start of the text,
 * then copied forward).  Returns the address of the NUL. */
char *convert_int_to_string(char *buffer, int32_t value);

/* Writes the text of a real (seven significant digits, positional or
 * exponent form, "#NAN", "#INF", "-#INF") and a NUL into buffer (at least 16
 * bytes).  Returns the address of the NUL. */
char *convert_real_to_string(double value, char *buffer);

/* Reads a real from the start of text and stores it in *result.  Returns the
 * address of the first character not used; when no digit is found, stores
 * 0.0 and returns text unchanged. */
const char *convert_string_to_real(const char *text, double *result);

/* x to the power y (see pow_real). */
double c_pow(double x, double y);
/* The floor of x as a 32-bit integer; the smallest integer when out of
 * range or NaN. */
int32_t c_entier(double x);
/* Decimal logarithm of x. */
double c_log10(double x);
/* The floating-point unit's examination code of x as a 4-bit number:
 * bit 0 = C0, bit 1 = C1 (the sign), bit 2 = C2, bit 3 = C3.  1 and 3 NaN,
 * 5 +infinity, 7 -infinity, 4 and 6 finite non-zero, 8 and 10 zero. */
int32_t c_xam(double x);

#ifdef __cplusplus
}
#endif

#endif
