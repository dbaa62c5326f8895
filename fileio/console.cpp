// Console streams over the standard handles 0, 1 and 2, unbuffered.  Output
// writes each "\n" as carriage return and line feed; input drops carriage
// returns and keeps one push-back character for the readers that stop on a
// character they do not use.
#include "tirel/console.h"

#include <cstring>

#include "fileio/number_scan.h"
#include "platform/dos.h"
#include "runtime/state.h"
#include "tirel/numbers.h"

using namespace tirel;
using namespace tirel::platform;

namespace {

constexpr HFILE kStdIn = 0;
constexpr HFILE kStdOut = 1;
constexpr HFILE kStdErr = 2;

void write_raw(HFILE handle, const char *bytes, uint32_t n) {
  if (n == 0) return;
  ULONG written;
  DosWrite(handle, bytes, n, &written);  // write errors are ignored
}

// Writes n bytes; each "\n" is preceded by a carriage return.  The bytes
// between line ends go out with one call each.
void write_text(HFILE handle, const char *text, int32_t n) {
  int32_t start = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (text[i] != '\n') continue;
    write_raw(handle, text + start, uint32_t(i - start));
    write_raw(handle, "\r", 1);
    start = i;
  }
  write_raw(handle, text + start, uint32_t(n - start));
}

void write_char(HFILE handle, int32_t c) {
  if (c == '\n') {
    write_raw(handle, "\r\n", 2);
  } else {
    char ch = char(c);
    write_raw(handle, &ch, 1);
  }
}

// Decimal text of a 32-bit integer, without translation.
void write_int(HFILE handle, int32_t i) {
  char buffer[24];
  char *end = convert_int_to_string(buffer, i);
  write_raw(handle, buffer, uint32_t(end - buffer));
}

// The text of a real, without translation.
void write_real(HFILE handle, double x) {
  char buffer[16];
  char *end = convert_real_to_string(x, buffer);
  write_raw(handle, buffer, uint32_t(end - buffer));
}

// The character a reader of standard input stopped on, or kNoCharacter.
// Every run starts without one.
int32_t push_back_char = kNoCharacter;
RunStartHook forget_push_back([] { push_back_char = kNoCharacter; });

// Removes the carriage returns from n bytes in place; returns the count kept.
uint32_t drop_carriage_returns(char *bytes, uint32_t n) {
  uint32_t kept = 0;
  for (uint32_t i = 0; i < n; ++i)
    if (bytes[i] != '\r') bytes[kept++] = bytes[i];
  return kept;
}

}  // namespace

extern "C" {

void w_print_char(int32_t c) { write_char(kStdOut, c); }
void w_print_text(const char *text, int32_t n) { write_text(kStdOut, text, n); }
void w_print_string(const char *s) { write_text(kStdOut, s, int32_t(std::strlen(s))); }
void w_print_int(int32_t i) { write_int(kStdOut, i); }
void w_print_real(double x) { write_real(kStdOut, x); }

void ew_print_char(int32_t c) { write_char(kStdErr, c); }
void ew_print_text(const char *text, int32_t n) { write_text(kStdErr, text, n); }
void ew_print_string(const char *s) { write_text(kStdErr, s, int32_t(std::strlen(s))); }
void ew_print_int(int32_t i) { write_int(kStdErr, i); }
void ew_print_real(double x) { write_real(kStdErr, x); }

// The pushed-back character, else the next byte of handle 0 that is not a
// carriage return, one byte per read; -1 at the end of input (or on a read
// error).
int32_t w_get_char() {
  if (push_back_char != kNoCharacter) {
    int32_t c = push_back_char;
    push_back_char = kNoCharacter;
    return c;
  }
  for (;;) {
    unsigned char byte;
    ULONG got = 0;
    if (DosRead(kStdIn, &byte, 1, &got) != NO_ERROR || got == 0) return kNoCharacter;
    if (byte != '\r') return byte;
  }
}

// Reads an integer: -1 when one was read, 0 (and the value 0) when no digit
// came.  The character after the number is pushed back.
int32_t w_get_int(int32_t *result) {
  IntScan scan = scan_int(w_get_char);
  push_back_char = scan.stop;
  *result = scan.value;
  return scan.read ? -1 : 0;
}

// Reads a real: 1 when one was read, 0 (and the value 0.0) when not.  The
// character after the number is pushed back.
int32_t w_get_real(double *result) {
  RealScan scan = scan_real(w_get_char);
  push_back_char = scan.stop;
  *result = scan.value;
  return scan.read ? 1 : 0;
}

// Reads up to n bytes: the pushed-back character first, then what handle 0
// delivers, without carriage returns.  A read that fills the request is
// followed by another into the room the dropped carriage returns freed; a
// shorter one (a console read returns one line) ends the call.
int32_t w_get_text(char *buffer, int32_t n) {
  int32_t stored = 0;
  if (n <= 0) return 0;
  if (push_back_char != kNoCharacter) {
    buffer[stored++] = char(push_back_char);
    push_back_char = kNoCharacter;
  }
  while (stored < n) {
    ULONG request = ULONG(n - stored), got = 0;
    if (DosRead(kStdIn, buffer + stored, request, &got) != NO_ERROR) break;
    stored += int32_t(drop_carriage_returns(buffer + stored, got));
    if (got < request) break;
  }
  return stored;
}

}  // extern "C"

namespace tirel {
void write_out(const char *text) { w_print_string(text); }
void write_err(const char *text) { ew_print_string(text); }
void write_out_int(int32_t v) { w_print_int(v); }
void write_err_int(int32_t v) { ew_print_int(v); }
}  // namespace tirel
