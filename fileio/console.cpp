// Console streams over the standard handles 0, 1 and 2, unbuffered.
#include "tirel/console.h"

#include <cstring>

#include "platform/dos.h"
#include "runtime/state.h"

using namespace tirel::platform;

namespace {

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
  char buffer[12];
  char *p = buffer + sizeof buffer;
  uint32_t v = i < 0 ? 0u - uint32_t(i) : uint32_t(i);
  do {
    *--p = char('0' + v % 10);
    v /= 10;
  } while (v);
  if (i < 0) *--p = '-';
  write_raw(handle, p, uint32_t(buffer + sizeof buffer - p));
}

}  // namespace

extern "C" {

void w_print_char(int32_t c) { write_char(kStdOut, c); }
void w_print_text(const char *text, int32_t n) { write_text(kStdOut, text, n); }
void w_print_string(const char *s) { write_text(kStdOut, s, int32_t(std::strlen(s))); }
void w_print_int(int32_t i) { write_int(kStdOut, i); }

void ew_print_char(int32_t c) { write_char(kStdErr, c); }
void ew_print_text(const char *text, int32_t n) { write_text(kStdErr, text, n); }
void ew_print_string(const char *s) { write_text(kStdErr, s, int32_t(std::strlen(s))); }
void ew_print_int(int32_t i) { write_int(kStdErr, i); }

}  // extern "C"

namespace tirel {
void write_out(const char *text) { w_print_string(text); }
void write_err(const char *text) { ew_print_string(text); }
void write_out_int(int32_t v) { w_print_int(v); }
void write_err_int(int32_t v) { ew_print_int(v); }
}  // namespace tirel
