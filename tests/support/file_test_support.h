// Test support for the file functions: a temporary directory per test, host
// files read and written directly, and the {length, characters} records the
// file functions take for names and strings.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tirel/files.h"

namespace tirel::test {

// A directory that exists for the lifetime of the object.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/tirel-files-XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  ~TempDir() { std::filesystem::remove_all(dir_); }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  std::string path(std::string_view name) const { return dir_ + "/" + std::string(name); }

 private:
  std::string dir_;
};

inline void write_host_file(const std::string &path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_host_file(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline bool host_file_exists(const std::string &path) { return std::filesystem::exists(path); }

// A {32-bit length, characters} record: a file name or a string body.
class Record {
 public:
  explicit Record(std::string_view text) : words_(1 + (text.size() + 3) / 4) {
    words_[0] = uint32_t(text.size());
    std::memcpy(&words_[1], text.data(), text.size());
  }
  // An empty body with room for n characters, for the reading functions.
  static Record with_room(int32_t n) {
    Record r("");
    r.words_.resize(1 + (size_t(n) + 3) / 4);
    return r;
  }

  uint32_t *get() { return words_.data(); }
  std::string text() const { return {reinterpret_cast<const char *>(&words_[1]), words_[0]}; }

 private:
  std::vector<uint32_t> words_;
};

inline int32_t open_path(const std::string &path, int32_t mode) { return open_file(Record(path).get(), mode); }
inline int32_t open_s_path(const std::string &path, int32_t mode) { return open_s_file(Record(path).get(), mode); }

inline void write_text(int32_t file, std::string_view text) { file_write_string(Record(text).get(), file); }

// n bytes of every value 0 … 255, with line ends and carriage returns often.
inline std::string random_bytes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (auto &b : bytes) {
    unsigned pick = random() % 16;
    b = pick == 0 ? '\r' : pick == 1 ? '\n' : char(random() % 256);
  }
  return bytes;
}

// The file form of a text written in text mode: each "\n" as CR LF.
inline std::string with_crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace tirel::test
