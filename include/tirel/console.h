/* Console streams: standard output and error written without buffering, each
 * "\n" as carriage return plus line feed; standard input read with one
 * push-back character and carriage returns dropped.  Compiles as C and C++. */
#ifndef TIREL_CONSOLE_H
#define TIREL_CONSOLE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void w_print_char(int32_t c);
void w_print_text(const char *text, int32_t n);
void w_print_string(const char *s);
void w_print_int(int32_t i);
void w_print_real(double x);

void ew_print_char(int32_t c);
void ew_print_text(const char *text, int32_t n);
void ew_print_string(const char *s);
void ew_print_int(int32_t i);
void ew_print_real(double x);

int32_t w_get_char(void);
int32_t w_get_int(int32_t *result);
int32_t w_get_real(double *result);
int32_t w_get_text(char *buffer, int32_t n);

#ifdef __cplusplus
}
#endif

#endif
