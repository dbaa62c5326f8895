// Writing characters and strings into a file's buffer, and the writing
// functions of unique files, which send stdio and stderr to the console.
#include <algorithm>
#include <cstring>

#include "fileio/file_transfer.h"
#include "fileio/text_copy.h"
#include "tirel/console.h"
#include "tirel/files.h"
#include "tirel/runtime.h"

using namespace tirel;
using namespace tirel::files;

namespace tirel::files {
namespace {

// Copies n bytes unchanged: in runs as long as the buffer allows, and the
// whole blocks of a request longer than the buffer straight to the file.
void write_bytes(FileRecord &r, const char *bytes, uint32_t n) {
  while (n > 0) {
    if (r.write_pointer < r.buffer_end) {
      uint32_t run = std::min(n, r.buffer_end - r.write_pointer);
      std::memcpy(host(r.write_pointer), bytes, run);
      r.write_pointer += run;
      bytes += run;
      n -= run;
      continue;
    }
    flush_file(r);
    if (uint32_t span = direct_span(r, n)) {
      write_direct(r, bytes, span);
      bytes += span;
      n -= span;
    } else if (!start_output_buffer(r)) {
      return;  // at the largest position: the rest is not written
    }
  }
}

}  // namespace

void write_char(FileRecord &r, int32_t c) {
  if (c == '\n' && is_text_output(r)) put_byte(r, '\r');
  put_byte(r, uint8_t(c));
}

void write_string(FileRecord &r, const char *characters, uint32_t n) {
  if (!is_text_output(r)) return write_bytes(r, characters, n);
  // Text longer than the buffer: translated through the window, whose whole
  // blocks then go straight to the file.
  if (n > kBufferSize) {
    while (n > 0) {
      TextExpansion expanded = expand_line_ends(characters, n, text_window, kTextWindow);
      write_bytes(r, reinterpret_cast<const char *>(text_window), expanded.stored);
      characters += expanded.used;
      n -= expanded.used;
    }
    return;
  }
  // Shorter text: translated straight into the buffer.
  while (n > 0) {
    TextExpansion expanded = {0, 0};
    if (r.write_pointer < r.buffer_end)
      expanded = expand_line_ends(characters, n, host(r.write_pointer), r.buffer_end - r.write_pointer);
    r.write_pointer += expanded.stored;
    characters += expanded.used;
    n -= expanded.used;
    // The buffer is full, or has room for the carriage return of a line end
    // but not for its line feed.
    if (n > 0 && expanded.used == 0) {
      write_char(r, uint8_t(*characters++));
      --n;
    }
  }
}

}  // namespace tirel::files

namespace {

struct WriteMessages {
  const char *not_open;
  const char *to_input;
};

constexpr WriteMessages kWriteChar = {"fwritec: can't open this file", "fwritec: write to an input file"};
constexpr WriteMessages kWriteInt = {"fwritei: can't open this file", "fwritei: write to an input file"};
constexpr WriteMessages kWriteReal = {"fwriter: can't open this file", "fwriter: write to an input file"};
constexpr WriteMessages kWriteString = {"fwrites: can't open this file", "fwrites: write to an input file"};

// The entry of an open output file; numbers of no open file and input files
// end the run.  stdio and stderr are the caller's to handle first.
FileRecord &output_entry(int32_t file, const WriteMessages &messages) {
  FileRecord *r = open_entry(file);
  if (!r) IO_error(messages.not_open);
  if (is_input(*r)) IO_error(messages.to_input);
  return *r;
}

}  // namespace

extern "C" {

void file_write_char(int32_t c, int32_t file) {
  if (file == kStderr) return ew_print_char(c);
  if (file == kStdio) return w_print_char(c);
  write_char(output_entry(file, kWriteChar), c);
}

void file_write_int(int32_t i, int32_t file) {
  if (file == kStderr) return ew_print_int(i);
  if (file == kStdio) return w_print_int(i);
  write_int(output_entry(file, kWriteInt), i);
}

void file_write_real(double x, int32_t file) {
  if (file == kStderr) return ew_print_real(x);
  if (file == kStdio) return w_print_real(x);
  write_real(output_entry(file, kWriteReal), x);
}

void file_write_string(const uint32_t *string, int32_t file) {
  const char *characters = reinterpret_cast<const char *>(string + 1);
  if (file == kStderr) return ew_print_text(characters, int32_t(string[0]));
  if (file == kStdio) return w_print_text(characters, int32_t(string[0]));
  write_string(output_entry(file, kWriteString), characters, string[0]);
}

}  // extern "C"
