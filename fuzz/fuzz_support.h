// Support of the fuzz targets: reading the fuzzer's bytes as a program of
// operations, running a body as the start rule of a run of the machine with
// standard input fed from memory and the console output captured, and
// failing a check loudly.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "tirel/machine.h"
#include "tirel/runtime.h"

extern "C" void __sanitizer_set_report_fd(void *fd) __attribute__((weak));

namespace tirel::fuzz {

// Reads the fuzzer's bytes front to back; past the end every read gives 0.
class Bytes {
 public:
  Bytes(const uint8_t *data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ == size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t word() {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w |= uint32_t(byte()) << (8 * i);
    return w;
  }
  // Up to n bytes.
  std::string take(size_t n) {
    n = std::min(n, size_ - at_);
    std::string s(reinterpret_cast<const char *>(data_ + at_), n);
    at_ += n;
    return s;
  }
  std::string rest() { return take(size_ - at_); }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t at_ = 0;
};

// The standard error the process started with: the console's own standard
// error is captured while a run lasts, reports of failed checks and of the
// sanitizers go here.
inline int report_fd() {
  static int fd = [] {
    int saved = dup(2);
    if (__sanitizer_set_report_fd) __sanitizer_set_report_fd(reinterpret_cast<void *>(intptr_t(saved)));
    return saved;
  }();
  return fd;
}

[[noreturn]] inline void fail(const char *format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n > 0) {
    ssize_t ignored = write(report_fd(), text, std::min(size_t(n), sizeof text - 1));
    ignored = write(report_fd(), "\n", 1);
    (void)ignored;
  }
  std::abort();
}

#define FUZZ_CHECK(condition, ...) \
  do {                             \
    if (!(condition)) ::tirel::fuzz::fail("check failed: " #condition ": " __VA_ARGS__); \
  } while (0)

// An in-memory file standing in for a standard descriptor while a run lasts.
class MemoryFile {
 public:
  explicit MemoryFile(const char *name) : fd_(memfd_create(name, 0)) {
    if (fd_ < 0) fail("memfd_create failed");
  }
  void fill(std::string_view bytes) {
    clear();
    if (!bytes.empty() && write(fd_, bytes.data(), bytes.size()) != ssize_t(bytes.size())) fail("memfd write failed");
    lseek(fd_, 0, SEEK_SET);
  }
  void clear() {
    if (ftruncate(fd_, 0) != 0) fail("memfd truncate failed");
    lseek(fd_, 0, SEEK_SET);
  }
  std::string contents() const {
    std::string s;
    char buffer[4096];
    for (off_t at = 0;;) {
      ssize_t n = pread(fd_, buffer, sizeof buffer, at);
      if (n <= 0) return s;
      s.append(buffer, size_t(n));
      at += n;
    }
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Points a standard descriptor at another one for the lifetime of the object.
class Redirect {
 public:
  Redirect(int standard, int to) : standard_(standard), saved_(dup(standard)) { dup2(to, standard); }
  ~Redirect() {
    dup2(saved_, standard_);
    close(saved_);
  }
  Redirect(const Redirect &) = delete;
  Redirect &operator=(const Redirect &) = delete;

 private:
  int standard_, saved_;
};

struct RunSetup {
  int heap_size = 256 << 10;
  int flags = 0;
  int stack_size = 16 << 10;
  std::string input;                // standard input
  std::vector<std::string> args;    // after the program name
};

struct RunResult {
  int status;        // what tirel_main returned
  bool failed;       // the run ended through halt
  std::string out;   // standard output
  std::string err;   // standard error
};

inline std::function<void()> &current_body() {
  static std::function<void()> body;
  return body;
}

inline void body_start_rule() { current_body()(); }

// Runs body as the start rule of a run.
inline RunResult run_machine(const std::function<void()> &body, const RunSetup &setup) {
  static MemoryFile in("fuzz-stdin"), out("fuzz-stdout"), err("fuzz-stderr");
  report_fd();
  in.fill(setup.input);
  out.clear();
  err.clear();
  current_body() = body;
  std::vector<std::string> storage = {"fuzz"};
  storage.insert(storage.end(), setup.args.begin(), setup.args.end());
  std::vector<char *> argv;
  for (auto &s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  RunResult result{};
  {
    Redirect r0(0, in.fd()), r1(1, out.fd()), r2(2, err.fd());
    result.status = tirel_main(setup.heap_size, setup.flags, setup.stack_size, body_start_rule,
                               int(storage.size()), argv.data());
  }
  result.failed = tirel_run_failed() != 0;
  result.out = out.contents();
  result.err = err.contents();
  return result;
}

// Whether two doubles are the same value, bit for bit up to the sign of zero.
inline bool same_real(double a, double b) { return a == b || (a != a && b != b); }

}  // namespace tirel::fuzz
