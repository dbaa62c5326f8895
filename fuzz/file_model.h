// A model of a file for the fuzz targets of the file layer: its bytes, and
// what each reading function gives from a byte position in text mode
// (carriage return and line feed read as one line feed) and in data mode.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/text_model.h"

namespace tirel::fuzz {

// A reader of the model at a position; an error sets `error`, as a failed
// read sets a file's error flag.
struct ModelReader {
  const std::string &bytes;
  bool text;
  size_t &pos;
  bool &error;

  size_t size() const { return bytes.size(); }
  // The character at pos and its width in bytes (0 at the end).
  int32_t char_at(size_t at, size_t &width) const {
    if (at >= size()) return width = 0, -1;
    if (text && bytes[at] == '\r' && at + 1 < size() && bytes[at + 1] == '\n') return width = 2, '\n';
    return width = 1, uint8_t(bytes[at]);
  }
  int32_t read_char() {
    size_t width;
    int32_t c = char_at(pos, width);
    pos += width;
    return c;
  }
  CharStream stream() {
    return {[this] {
              size_t width;
              return char_at(pos, width);
            },
            [this] { read_char(); }};
  }
  // Data: n bytes, or every byte left and the error flag.
  bool read_bytes(size_t n, std::string &out) {
    out = bytes.substr(std::min(pos, size()), n);
    pos += out.size();
    if (out.size() < n) error = true;
    return out.size() == n;
  }
  ModelInt read_int() {
    if (!text) {
      std::string b;
      if (!read_bytes(4, b)) return {false, 0};
      int32_t v;
      std::memcpy(&v, b.data(), 4);
      return {true, v};
    }
    CharStream s = stream();
    ModelInt r = model_read_int(s);
    if (!r.read) error = true;
    return r;
  }
  // Data: the value's bytes in `text`.
  ModelReal read_real() {
    if (!text) {
      std::string b;
      if (!read_bytes(8, b)) return {false, ""};
      return {true, b};
    }
    CharStream s = stream();
    ModelReal r = model_read_real(s);
    if (!r.read) error = true;
    return r;
  }
  std::string read_string(int32_t n) {
    std::string out;
    while (int32_t(out.size()) < n) {
      int32_t c = read_char();
      if (c < 0) break;
      out += char(c);
    }
    return out;
  }
  // Up to and with a line feed; count -1 when n characters came without one.
  std::string read_line(int32_t n, int32_t &count) {
    std::string out;
    while (int32_t(out.size()) < n) {
      int32_t c = read_char();
      if (c < 0) return count = int32_t(out.size()), out;
      out += char(c);
      if (c == '\n') return count = int32_t(out.size()), out;
    }
    return count = -1, out;
  }
  // A seek to target: within the file it moves there, else it fails and
  // sets the error flag.
  bool seek(int64_t target) {
    if (target < 0 || target > int64_t(size())) return error = true, false;
    pos = size_t(target);
    return true;
  }
};

// Whether a real read matches the model's: the same bytes in data mode,
// close to the text's value in text mode.
inline bool real_matches(double value, const ModelReal &expected, bool text) {
  if (!expected.read) return value == 0.0;
  if (!text) {
    double v;
    std::memcpy(&v, expected.text.data(), 8);
    return std::memcmp(&v, &value, 8) == 0;
  }
  return close_to_text(value, expected.text);
}

// A directory of the process's own for the files of the runs, removed at
// exit.  Its name is kept in plain characters, which outlive every
// destructor run at exit.
inline const char *scratch_dir() {
  static char dir[] = "/tmp/tirel-fuzz-XXXXXX";
  static bool made = [] {
    if (!mkdtemp(dir)) fail("mkdtemp failed");
    std::atexit([] { std::filesystem::remove_all(dir); });
    return true;
  }();
  (void)made;
  return dir;
}

// A {32-bit length, characters} record: a file name or a string body.
class Record {
 public:
  explicit Record(std::string_view text) : words_(1 + (text.size() + 3) / 4 + 1) {
    words_[0] = uint32_t(text.size());
    std::memcpy(&words_[1], text.data(), text.size());
  }
  static Record with_room(int32_t n) {
    Record r("");
    r.words_.assign(1 + (size_t(n) + 3) / 4 + 1, 0x7f7f7f7f);
    return r;
  }
  uint32_t *get() { return words_.data(); }
  std::string text() const { return {reinterpret_cast<const char *>(&words_[1]), words_[0]}; }
  // The word after the room asked for, untouched by a read within it.
  uint32_t guard() const { return words_.back(); }

 private:
  std::vector<uint32_t> words_;
};

inline std::string show_bytes(const std::string &s) {
  std::string out;
  for (unsigned char c : s.substr(0, 64)) {
    char hex[8];
    std::snprintf(hex, sizeof hex, c >= 32 && c < 127 ? "%c" : "\\x%02x", c);
    out += hex;
  }
  return s.size() > 64 ? out + "..." : out;
}

}  // namespace tirel::fuzz
