// Reading characters, strings and lines from a file's buffer, and the
// reading functions of unique files, which send stdio to the console.
#include <algorithm>
#include <cstring>

#include "fileio/file_transfer.h"
#include "tirel/console.h"
#include "tirel/files.h"
#include "tirel/runtime.h"

using namespace tirel;
using namespace tirel::files;

namespace tirel::files {

int32_t read_char(FileRecord &r) {
  int32_t c = next_byte(r);
  if (c != '\r' || !is_text_input(r)) return c;
  int32_t next = next_byte(r);
  if (next == '\n') return '\n';
  if (next >= 0) put_back(r);
  return '\r';
}

int32_t read_string(FileRecord &r, int32_t n, char *characters) {
  int32_t count = 0;
  if (!is_data(r)) {
    for (int32_t c; count < n && (c = read_char(r)) >= 0;) characters[count++] = char(c);
    return count;
  }
  // Data: whole runs of the buffer at a time.
  while (count < n) {
    if (r.read_pointer == r.buffer_end) {
      int32_t c = read_buffer(r);
      if (c < 0) break;
      characters[count++] = char(c);
      continue;
    }
    uint32_t run = std::min(uint32_t(n - count), r.buffer_end - r.read_pointer);
    std::memcpy(characters + count, host(r.read_pointer), run);
    r.read_pointer += run;
    count += int32_t(run);
  }
  return count;
}

int32_t read_line(FileRecord &r, int32_t n, char *characters) {
  for (int32_t count = 0; count < n;) {
    int32_t c = read_char(r);
    if (c < 0) return count;
    characters[count++] = char(c);
    if (c == '\n') return count;
  }
  return -1;
}

}  // namespace tirel::files

namespace {

struct ReadMessages {
  const char *from_stderr;
  const char *not_open;
  const char *from_output;
};

constexpr ReadMessages kReadChar = {"freadc: can't read from stderr", "freadc: can't open this file",
                                    "freadc: read from an output file"};
constexpr ReadMessages kReadInt = {"freadi: can't read from stderr", "freadi: can't open this file",
                                   "freadi: read from an output file"};
constexpr ReadMessages kReadReal = {"freadr: can't read from stderr", "freadr: can't open this file",
                                    "freadr: read from an output file"};
constexpr ReadMessages kReadString = {"freads: can't read from stderr", "freads: can't open this file",
                                      "freads: read from an output file"};
constexpr ReadMessages kReadLine = {"freadline: can't read from stderr", "freadline: can't open this file",
                                    "freadline: read from an output file"};

// The entry of an open input file; stderr, numbers of no open file and
// output files end the run.  stdio is the caller's to handle first.
FileRecord &input_entry(int32_t file, const ReadMessages &messages) {
  if (file == kStderr) IO_error(messages.from_stderr);
  FileRecord *r = open_entry(file);
  if (!r) IO_error(messages.not_open);
  if (!is_input(*r)) IO_error(messages.from_output);
  return *r;
}

// Console characters for strings and lines; the end of the input reads as
// the character 255.
char console_char() { return char(w_get_char()); }

}  // namespace

extern "C" {

int32_t file_read_char(int32_t file) {
  if (file == kStdio) return w_get_char();
  return read_char(input_entry(file, kReadChar));
}

int32_t file_read_int(int32_t file, int32_t *result) {
  if (file == kStdio) return w_get_int(result);
  return read_int(input_entry(file, kReadInt), result);
}

int32_t file_read_real(int32_t file, double *result) {
  if (file == kStdio) return w_get_real(result);
  return read_real(input_entry(file, kReadReal), result);
}

int32_t file_read_string(int32_t file, int32_t n, uint32_t *string) {
  char *characters = reinterpret_cast<char *>(string + 1);
  int32_t count = 0;
  if (file == kStdio) {
    for (; count < n; ++count) characters[count] = console_char();
  } else {
    count = read_string(input_entry(file, kReadString), n, characters);
  }
  string[0] = uint32_t(count);
  return count;
}

int32_t file_read_line(int32_t file, int32_t n, char *buffer) {
  if (file == kStdio) {
    for (int32_t count = 0; count < n;) {
      int32_t c = w_get_char();
      if (c < 0) return count;
      buffer[count++] = char(c);
      if (c == '\n') return count;
    }
    return -1;
  }
  FileRecord &r = input_entry(file, kReadLine);
  if (is_data(r)) IO_error("freadline: read from a data file");
  return read_line(r, n, buffer);
}

}  // extern "C"
