// Number texts: a fuzzed text read as an integer and as a real, by the
// run-time conversions and by StdString's toInt and toReal, and written
// back.  Reading the written text of a read value, writing it and reading
// it again gives the same value; a written text fits its buffer.
#include <cfloat>
#include <cmath>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "tirel/compiled.hpp"
#include "tirel/numbers.h"
#include "tirel/stdlib/StdString.h"

using namespace tirel;
using namespace tirel::fuzz;

namespace {

constexpr size_t kLongestText = 512;
// convert_real_to_string's documented room, convert_int_to_string's.
constexpr size_t kRealRoom = 16, kIntRoom = 23;

std::string real_text(double x) {
  // Exactly the documented room, so that a write past it is caught.
  std::unique_ptr<char[]> buffer(new char[kRealRoom]);
  char *end = convert_real_to_string(x, buffer.get());
  FUZZ_CHECK(end >= buffer.get() && end < buffer.get() + kRealRoom && *end == 0, "real text too long");
  return std::string(buffer.get(), end);
}

std::string int_text(int32_t i) {
  std::unique_ptr<char[]> buffer(new char[kIntRoom]);
  char *end = convert_int_to_string(buffer.get(), i);
  FUZZ_CHECK(end >= buffer.get() && end < buffer.get() + kIntRoom && *end == 0, "int text too long");
  return std::string(buffer.get(), end);
}

// Reads a real from the start of text; the number of characters used.
size_t read_real(const std::string &text, double &value) {
  const char *end = convert_string_to_real(text.c_str(), &value);
  FUZZ_CHECK(end >= text.c_str() && end <= text.c_str() + text.size(), "end outside the text");
  return size_t(end - text.c_str());
}

// Reading, writing and reading again.
void check_real_round_trip(const std::string &text) {
  double first;
  size_t used = read_real(text, first);
  if (used == 0) FUZZ_CHECK(first == 0.0 && !std::signbit(first), "no number read, value %g", first);
  if (!std::isfinite(first)) {
    FUZZ_CHECK(std::isinf(first), "NaN read from \"%s\"", text.c_str());
    std::string written = real_text(first);
    FUZZ_CHECK(written == (first > 0 ? "#INF" : "-#INF"), "infinity written as \"%s\"", written.c_str());
    return;
  }
  std::string written = real_text(first);
  double second;
  FUZZ_CHECK(read_real(written, second) == written.size(), "written text \"%s\" not read whole", written.c_str());
  // Seven significant digits: within half a unit of the seventh of them,
  // or rounded to the nearest subnormal.
  double tolerance = std::max(std::fabs(first) * 5.0000001e-7, 1e-323);
  FUZZ_CHECK(std::fabs(second - first) <= tolerance || std::isinf(second), "%.17g written as \"%s\" reads as %.17g",
             first, written.c_str(), second);
  if (std::isinf(second)) return;  // the text of the largest reals rounds up beyond them
  std::string written_again = real_text(second);
  double third;
  FUZZ_CHECK(read_real(written_again, third) == written_again.size(), "\"%s\" not read whole", written_again.c_str());
  FUZZ_CHECK(same_real(second, third), "\"%s\" reads as %.17g, written as \"%s\" reads as %.17g", written.c_str(),
             second, written_again.c_str(), third);
  if (std::fabs(second) >= DBL_MIN)
    FUZZ_CHECK(written_again == written, "\"%s\" read and written is \"%s\"", written.c_str(),
               written_again.c_str());
}

// toInt's rule: an optional sign, then decimal digits and nothing else,
// modulo 2^32; else 0.
int32_t model_to_int(const std::string &text) {
  if (text.empty()) return 0;
  size_t k = text[0] == '-' || text[0] == '+' ? 1 : 0;
  uint32_t v = 0;
  for (; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return 0;
    v = v * 10 + uint32_t(text[k] - '0');
  }
  return int32_t(text[0] == '-' ? 0u - v : v);
}

// Whether toReal's scan accepts the text as a number the run-time reading
// reads whole: an optional sign, digits with at most one point, optionally
// "e" and an exponent with an optional "-".
bool plain_real_text(const std::string &text) {
  size_t k = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  int digits = 0;
  bool point = false;
  for (; k < text.size() && (std::isdigit(uint8_t(text[k])) || (text[k] == '.' && !point)); ++k) {
    if (text[k] == '.') point = true;
    else ++digits;
  }
  if (digits == 0) return false;
  if (k == text.size()) return true;
  if (text[k++] != 'e') return false;
  if (k < text.size() && text[k] == '-') ++k;
  int exponent_digits = 0;
  for (; k < text.size() && std::isdigit(uint8_t(text[k])); ++k) ++exponent_digits;
  return k == text.size() && exponent_digits >= 1;
}

// toReal's value of such a text against the run-time reading: close to it
// (toReal's scale is a product of factors 0.1, some ulps off), infinite
// where it is, and zero or tiny where it underflows.
void check_to_real(const std::string &text, double value) {
  double reference;
  read_real(text, reference);
  FUZZ_CHECK(!std::isnan(value), "toReal \"%s\" gave NaN", text.c_str());
  if (std::isinf(reference)) {
    FUZZ_CHECK(value == reference, "toReal \"%s\" gave %.17g, not infinite", text.c_str(), value);
  } else if (std::fabs(reference) < 1e-300) {
    FUZZ_CHECK(std::fabs(value) < 1e-290, "toReal \"%s\" gave %.17g, the run-time reading %.17g", text.c_str(), value,
               reference);
  } else if (std::fabs(reference) < 1e300) {
    FUZZ_CHECK(std::fabs(value - reference) <= std::fabs(reference) * 1e-12,
               "toReal \"%s\" gave %.17g, the run-time reading %.17g", text.c_str(), value, reference);
  }
}

struct InRun {
  int32_t to_int = 0;
  int32_t to_int_of_written = 0;
  std::string written_int;
  double to_real = 0;
  std::string written_real;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > kLongestText) return 0;
  std::string text(reinterpret_cast<const char *>(data), size);
  std::string c_text = text.substr(0, text.find('\0'));
  check_real_round_trip(c_text);

  InRun seen;
  RunResult run = run_machine(
      [&] {
        // toInt, then the integer written by ItoAC and read again.
        A0 = make_string(text);
        push_a(A0);
        e__StdString__stoInt_A_H();
        seen.to_int = B0;
        B0 = seen.to_int;
        ItoAC();
        seen.written_int = std::string(string_text(A0));
        e__StdString__stoInt_A_H();
        seen.to_int_of_written = B0;
        // toReal, and the real written by RtoAC.
        A0 = pop_a();
        e__StdString__stoReal_A_H();
        seen.to_real = F0;
        RtoAC();
        seen.written_real = std::string(string_text(A0));
      },
      RunSetup{});
  FUZZ_CHECK(run.status == 0 && !run.failed && run.err.empty(), "run failed: %s", run.err.c_str());
  int32_t expected = model_to_int(text);
  FUZZ_CHECK(seen.to_int == expected, "toInt gave %d, expected %d", seen.to_int, expected);
  FUZZ_CHECK(seen.written_int == int_text(expected) && seen.written_int == std::to_string(expected),
             "%d written as \"%s\"", expected, seen.written_int.c_str());
  FUZZ_CHECK(seen.to_int_of_written == expected, "\"%s\" read back as %d", seen.written_int.c_str(),
             seen.to_int_of_written);
  FUZZ_CHECK(seen.written_real == real_text(seen.to_real), "RtoAC and convert_real_to_string differ on %.17g",
             seen.to_real);
  if (plain_real_text(text)) check_to_real(text, seen.to_real);
  return 0;
}
