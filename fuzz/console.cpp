// Console input: the reading functions of standard input (characters,
// integers, reals, text, and stdio's strings and lines) in a fuzzed order
// over fuzzed input, checked against a model: the input without carriage
// returns, where every reader stops in front of the character it did not
// use.
//
// Input: a count n, n operation bytes, then standard input.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/text_model.h"
#include "tirel/console.h"
#include "tirel/files.h"

using namespace tirel;
using namespace tirel::fuzz;

namespace {

// An operation byte modulo kOpCount picks the reader and the quotient gives its length, so
// kOpCount must stay last.
enum Op { kChar, kInt, kReal, kText, kString, kLine, kOpCount };

// The console's view of standard input.
class ConsoleModel {
 public:
  explicit ConsoleModel(const std::string &input) {
    for (char c : input)
      if (c != '\r') chars_ += c;
  }
  // The cast through uint8_t keeps byte 0xff at 255, apart from the -1 that marks the end.
  int32_t peek() const { return at_ < chars_.size() ? uint8_t(chars_[at_]) : -1; }
  // At the end this returns -1 and leaves at_ alone, so it can be called there again and again.
  int32_t next() {
    int32_t c = peek();
    if (c >= 0) ++at_;
    return c;
  }
  // Both functions capture this, so a number reader working on the stream moves the model's own
  // position, and the stream must not outlive the model.
  CharStream stream() {
    return {[this] { return peek(); }, [this] { next(); }};
  }

 private:
  std::string chars_;
  size_t at_ = 0;
};

// Makes bytes printable for failure messages: a line feed becomes \x0a, a letter stays itself. The
// unsigned loop variable keeps bytes from 128 up from turning into negative numbers.
std::string show(const std::string &s) {
  std::string out;
  for (unsigned char c : s) {
    char hex[8];
    std::snprintf(hex, sizeof hex, c >= 32 && c < 127 ? "%c" : "\\x%02x", c);
    out += hex;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Bytes bytes(data, size);
  // At most 63 operations, taken before rest() hands what remains to standard input.
  std::string ops = bytes.take(bytes.byte() % 64);
  RunSetup setup;
  setup.input = bytes.rest();
  ConsoleModel model(setup.input);

  // One model serves the whole run, so a reader that uses a character too many or too few also
  // upsets the comparisons of later operations.
  RunResult run = run_machine(
      [&] {
        for (size_t i = 0; i < ops.size(); ++i) {
          uint8_t op = uint8_t(ops[i]);
          // Byte 27, for example, gives 27 % 6 = 3, a text read, with n = 27 / 6 = 4.
          int32_t n = op / kOpCount;  // 0 … 42
          switch (op % kOpCount) {
            case kChar: {
              int32_t c = w_get_char();
              int32_t expected = model.next();
              FUZZ_CHECK(c == expected, "op %zu: character %d, expected %d", i, c, expected);
              break;
            }
            case kInt: {
              // The start value shows up when the reader leaves the variable unwritten, since the
              // value is compared after a failed read too.
              int32_t value = 12345;
              int32_t read = w_get_int(&value);
              CharStream s = model.stream();
              ModelInt expected = model_read_int(s);
              // Success is -1 here, not 1 as for the reals below.
              FUZZ_CHECK(read == (expected.read ? -1 : 0) && value == expected.value,
                         "op %zu: integer %d (%d), expected %d (%d)", i, value, read, expected.value, expected.read);
              break;
            }
            case kReal: {
              double value = 12345;
              int32_t read = w_get_real(&value);
              CharStream s = model.stream();
              ModelReal expected = model_read_real(s);
              FUZZ_CHECK(read == (expected.read ? 1 : 0), "op %zu: real read %d, expected \"%s\"", i, read,
                         show(expected.text).c_str());
              // A failed read must have replaced 12345 with 0.0.
              FUZZ_CHECK(read ? close_to_text(value, expected.text) : value == 0.0,
                         "op %zu: real %.17g from \"%s\"", i, value, show(expected.text).c_str());
              break;
            }
            case kText: {
              // One byte more than asked for, so that the check of buffer[n] below notices a write
              // past the end.
              std::vector<char> buffer(size_t(n) + 1, '\x7f');
              int32_t got = w_get_text(buffer.data(), n);
              std::string expected;
              while (int32_t(expected.size()) < n && model.peek() >= 0) expected += char(model.next());
              // The count is compared first: a negative got ends the condition before size_t could
              // turn it into a huge length.
              FUZZ_CHECK(got == int32_t(expected.size()) && std::string(buffer.data(), size_t(got)) == expected,
                         "op %zu: text of %d: \"%s\", expected \"%s\"", i, n,
                         show(std::string(buffer.data(), size_t(std::max(got, 0)))).c_str(), show(expected).c_str());
              FUZZ_CHECK(buffer[size_t(n)] == '\x7f', "op %zu: text written beyond %d characters", i, n);
              break;
            }
            case kString: {
              // stdio's strings: n characters, the end of input as 255.
              std::vector<uint32_t> record(1 + (size_t(n) + 3) / 4 + 1, 0x7f7f7f7f);
              // Entry 1 has to read on from where the w_get functions stopped, as the model has a
              // single position for both.
              int32_t got = file_read_string(1, n, record.data());
              std::string expected;
              // With "ab" left and n = 4 the model expects a, b, 255, 255, so the count is n even
              // past the end.
              for (int32_t k = 0; k < n; ++k) expected += char(model.peek() >= 0 ? model.next() : 255);
              std::string text(reinterpret_cast<const char *>(&record[1]), size_t(std::max(got, 0)));
              FUZZ_CHECK(got == n && record[0] == uint32_t(n) && text == expected, "op %zu: string \"%s\", expected \"%s\"",
                         i, show(text).c_str(), show(expected).c_str());
              break;
            }
            case kLine: {
              // stdio's lines: up to and with a line feed; -1 when n
              // characters came without one.
              std::vector<char> buffer(size_t(n) + 1, '\x7f');
              int32_t got = file_read_line(1, n, buffer.data());
              std::string expected;
              int32_t expected_count = -1;
              while (int32_t(expected.size()) < n) {
                int32_t c = model.next();
                if (c < 0) break;
                expected += char(c);
                if (c == '\n') break;
              }
              // With n = 3, "ab\n" counts 3, "ab" at the end of input counts 2 and "abc" gives -1.
              // With n = 0 nothing is read and the count is -1 as well.
              if (int32_t(expected.size()) < n || (!expected.empty() && expected.back() == '\n'))
                expected_count = int32_t(expected.size());
              // A result of -1 carries no length, though n characters were stored, so all n are
              // compared.
              std::string text(buffer.data(), got < 0 ? size_t(n) : size_t(got));
              FUZZ_CHECK(got == expected_count && text == expected, "op %zu: line of %d: %d \"%s\", expected %d \"%s\"", i,
                         n, got, show(text).c_str(), expected_count, show(expected).c_str());
              FUZZ_CHECK(buffer[size_t(n)] == '\x7f', "op %zu: line written beyond %d characters", i, n);
              break;
            }
          }
        }
      },
      setup);
  FUZZ_CHECK(run.status == 0 && !run.failed, "run failed: %s", run.err.c_str());
  return 0;
}
