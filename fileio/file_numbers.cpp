// Integers and reals in files: in data modes their bytes, least significant
// first; in text modes the decimal text of integers and the real format.
#include <bit>
#include <cstring>

#include "fileio/file_transfer.h"
#include "fileio/number_scan.h"
#include "tirel/numbers.h"

namespace tirel::files {

// The data layout is the host's own.
static_assert(std::endian::native == std::endian::little);

namespace {

// Reads n bytes into `bytes`; false (error flag set) if the file ends first.
bool read_bytes(FileRecord &r, unsigned char *bytes, int n) {
  for (int i = 0; i < n; ++i) {
    int32_t c = next_byte(r);
    if (c < 0) {
      r.error = kErrorSet;
      return false;
    }
    bytes[i] = uint8_t(c);
  }
  return true;
}

// The characters of a text scan, read with read_char.  It remembers how many
// bytes the last one took, so that the character that ends the number can
// be given back whole: a line end read from carriage return and line feed
// is two bytes.
class TextScanSource {
 public:
  explicit TextScanSource(FileRecord &r) : r_(r) {}

  int32_t operator()() {
    uint32_t before = current_position(r_);
    int32_t c = read_char(r_);
    last_width_ = current_position(r_) - before;
    return c;
  }

  // Gives back `stop`, the last character read: the read pointer then
  // stands on its first byte, also when it was a carriage return that made
  // read_char look at the next block or find the end of the file.  Only
  // the carriage return ever goes in front of a refilled buffer: a line feed
  // read with it from the new buffer is that buffer's first byte.
  void give_back(int32_t stop) {
    if (stop < 0) return;
    if (last_width_ == 2) {
      put_back(r_, '\n');
      put_back(r_, '\r');
    } else {
      put_back(r_, uint8_t(stop));
    }
  }

 private:
  FileRecord &r_;
  uint32_t last_width_ = 0;
};

}  // namespace

int32_t read_int(FileRecord &r, int32_t *result) {
  *result = 0;
  if (is_data(r)) {
    unsigned char bytes[4];
    if (!read_bytes(r, bytes, 4)) return 0;
    std::memcpy(result, bytes, 4);
    return 1;
  }
  TextScanSource source(r);
  IntScan scan = scan_int(source);
  source.give_back(scan.stop);
  if (!scan.read) {
    r.error = kErrorSet;
    return 0;
  }
  *result = scan.value;
  return 1;
}

int32_t read_real(FileRecord &r, double *result) {
  *result = 0.0;
  if (is_data(r)) {
    unsigned char bytes[8];
    if (!read_bytes(r, bytes, 8)) return 0;
    std::memcpy(result, bytes, 8);
    return 1;
  }
  TextScanSource source(r);
  RealScan scan = scan_real(source);
  source.give_back(scan.stop);
  if (!scan.read) {
    r.error = kErrorSet;
    return 0;
  }
  *result = scan.value;
  return 1;
}

void write_int(FileRecord &r, int32_t i) {
  if (is_data(r)) {
    char bytes[4];
    std::memcpy(bytes, &i, 4);
    return write_string(r, bytes, 4);
  }
  char text[24];
  char *end = convert_int_to_string(text, i);
  write_string(r, text, uint32_t(end - text));
}

void write_real(FileRecord &r, double x) {
  if (is_data(r)) {
    char bytes[8];
    std::memcpy(bytes, &x, 8);
    return write_string(r, bytes, 8);
  }
  char text[32];
  char *end = convert_real_to_string(x, text);
  write_string(r, text, uint32_t(end - text));
}

}  // namespace tirel::files
