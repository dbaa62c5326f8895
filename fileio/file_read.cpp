// Reading characters, strings and lines from a file's buffer, and the
// reading functions of unique files, which send stdio to the console.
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

// Reads the whole blocks of a text request (span bytes, see direct_span)
// straight into the end of the caller's `room` characters at `out` and
// translates them in place towards `out`; the number of characters stored,
// 0 at the end of the file.  The caller leaves kInPlaceGap bytes of the room
// in front of the bytes read: copy_text stores sixteen characters at a time
// and a translation only shortens, so its stores stay behind the bytes it
// has yet to read.  A carriage return that ends what was read is given back.
uint32_t read_text_direct(FileRecord &r, uint32_t span, char *out, uint32_t room) {
  auto *in = reinterpret_cast<uint8_t *>(out + room - span);
  uint32_t count = read_direct(r, in, span);
  TextCopy copied = copy_text<false>(in, count, out, room);
  if (copied.used < count) put_back(r, '\r');
  return copied.stored;
}

// Copies from the buffer as copy_text does; a carriage return left at the
// end of the buffer is read with read_char, which looks at the next block.
template <bool kLine>
TextCopy copy_text_from_buffer(FileRecord &r, char *out, uint32_t room) {
  if (r.read_pointer < r.buffer_start) {  // a character given back in front
    int32_t c = read_char(r);
    out[0] = char(c);
    return {1, 1, kLine && c == '\n'};
  }
  TextCopy copied = copy_text<kLine>(host(r.read_pointer), r.buffer_end - r.read_pointer, out, room);
  r.read_pointer += copied.used;
  if (!copied.line_end && copied.stored < room && r.read_pointer + 1 == r.buffer_end) {
    int32_t c = read_char(r);
    out[copied.stored++] = char(c);
    copied.line_end = kLine && c == '\n';
  }
  return copied;
}

int32_t read_text(FileRecord &r, int32_t n, char *characters) {
  uint32_t count = 0, wanted = uint32_t(n);
  while (count < wanted) {
    if (r.read_pointer < r.buffer_end) {
      count += copy_text_from_buffer<false>(r, characters + count, wanted - count).stored;
    } else if (uint32_t span = direct_span(r, wanted - count > kInPlaceGap ? wanted - count - kInPlaceGap : 0)) {
      uint32_t stored = read_text_direct(r, span, characters + count, wanted - count);
      if (stored == 0 && r.read_pointer == r.buffer_end) break;
      count += stored;
    } else if (!fill_buffer(r)) {
      break;
    }
  }
  return int32_t(count);
}

int32_t read_data(FileRecord &r, int32_t n, char *bytes) {
  uint32_t count = 0, wanted = uint32_t(n);
  while (count < wanted) {
    if (r.read_pointer < r.buffer_end) {
      uint32_t run = std::min(wanted - count, r.buffer_end - r.read_pointer);
      std::memcpy(bytes + count, host(r.read_pointer), run);
      r.read_pointer += run;
      count += run;
    } else if (uint32_t span = direct_span(r, wanted - count)) {
      uint32_t read = read_direct(r, bytes + count, span);
      if (read == 0) break;
      count += read;
    } else if (!fill_buffer(r)) {
      break;
    }
  }
  return int32_t(count);
}

}  // namespace

int32_t read_char(FileRecord &r) {
  int32_t c = next_byte(r);
  if (c != '\r' || !is_text_input(r)) return c;
  int32_t next = next_byte(r);
  if (next == '\n') return '\n';
  if (next >= 0) put_back(r, uint8_t(next));
  return '\r';
}

int32_t read_string(FileRecord &r, int32_t n, char *characters) {
  if (n <= 0) return 0;
  return is_data(r) ? read_data(r, n, characters) : read_text(r, n, characters);
}

int32_t read_line(FileRecord &r, int32_t n, char *characters) {
  for (uint32_t count = 0, room = uint32_t(std::max(n, 0)); count < room;) {
    if (r.read_pointer == r.buffer_end && !fill_buffer(r)) return int32_t(count);
    TextCopy copied = copy_text_from_buffer<true>(r, characters + count, room - count);
    count += copied.stored;
    if (copied.line_end) return int32_t(count);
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
