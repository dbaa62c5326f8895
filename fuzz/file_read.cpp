// Reading a fuzzed file: the file opened in text mode and in data mode, as a
// unique file and as a shared file with two values reading it at positions
// of their own, read in a fuzzed order with every reading function, the end
// and error tests, positions and seeks; every result is checked against a
// model of the file's bytes.
//
// Input: a count n, n operations of two bytes (the function and the reader,
// a parameter), then the file's bytes.
#include <fstream>

#include "fuzz/file_model.h"
#include "tirel/files.h"

using namespace tirel;
using namespace tirel::fuzz;

namespace {

// kOpCount is the modulus that decodes an operation byte and must stay last.
enum Op { kChar, kInt, kReal, kString, kLine, kEnd, kPosition, kSeek, kError, kOpCount };
// Also the length of the readers array in run_operations, whose order this comment gives.
constexpr int kReaders = 3;  // the unique file, shared values 0 and 1

// Operations are decoded before the run, so that the text pass and the data pass go through the
// same sequence.
struct Operation {
  Op op;
  int reader;
  // The length of a string or line, or the mode and offset of a seek; the other operations ignore
  // it.
  uint8_t parameter;
};

// The entry a reader goes through and its position in the model.
struct Reader {
  int32_t file;
  bool shared;
  // Passed by address to reads and seeks, which move it, and by value to the end and position
  // tests.
  int32_t value_position;  // of a shared value
  // Points to a position of the reader's own, while error below is one flag for both shared
  // values.
  size_t *pos;
  bool *error;
};

// Runs the operations in one mode, with both entries open on the same file at once. The file is
// only read, so bytes stays a true picture of it throughout.
void run_operations(const std::string &bytes, bool text, const std::vector<Operation> &ops, const std::string &path) {
  int32_t mode = text ? TIREL_FILE_READ_TEXT : TIREL_FILE_READ_DATA;
  Record name(path);
  int32_t unique = open_file(name.get(), mode);
  int32_t shared = open_s_file(name.get(), mode);
  FUZZ_CHECK(unique >= 3 && shared >= 3 && unique != shared, "open gave %d and %d", unique, shared);

  size_t unique_pos = 0, shared_pos[2] = {0, 0};
  bool unique_error = false, shared_error = false;
  // Shared values 0 and 1 go through one entry: each keeps its position when the other reads, but
  // a failed read by one shows in the error test of both.
  Reader readers[kReaders] = {{unique, false, 0, &unique_pos, &unique_error},
                              {shared, true, 0, &shared_pos[0], &shared_error},
                              {shared, true, 0, &shared_pos[1], &shared_error}};
  for (size_t i = 0; i < ops.size(); ++i) {
    const Operation &o = ops[i];
    Reader &r = readers[o.reader];
    // The model holds references to the position and the flag, so its reads update the reader's
    // state directly.
    ModelReader model{bytes, text, *r.pos, *r.error};
    // From 0 to 255 * 37 = 9435 characters.
    int32_t n = int32_t(o.parameter) * 37;
    const char *how = text ? "text" : "data";
    switch (o.op) {
      case kChar: {
        int32_t c = r.shared ? file_read_s_char(r.file, &r.value_position) : file_read_char(r.file);
        int32_t expected = model.read_char();
        FUZZ_CHECK(c == expected, "%s op %zu reader %d: character %d, expected %d", how, i, o.reader, c, expected);
        break;
      }
      case kInt: {
        int32_t value = 777;
        int32_t read = r.shared ? file_read_s_int(r.file, &value, &r.value_position) : file_read_int(r.file, &value);
        ModelInt expected = model.read_int();
        // In data mode a 6-byte file gives one integer from 4 bytes; the next read finds only 2,
        // so it must return 0, store 0, move to the end and set the error flag.
        FUZZ_CHECK(read == (expected.read ? 1 : 0) && value == expected.value,
                   "%s op %zu reader %d: integer %d (%d), expected %d (%d)", how, i, o.reader, value, read,
                   expected.value, expected.read);
        break;
      }
      case kReal: {
        double value = 777;
        int32_t read =
            r.shared ? file_read_s_real(r.file, &value, &r.value_position) : file_read_real(r.file, &value);
        ModelReal expected = model.read_real();
        // Data reals are compared byte by byte, so a NaN matches itself; text reals only have to
        // be close.
        FUZZ_CHECK(read == (expected.read ? 1 : 0) && real_matches(value, expected, text),
                   "%s op %zu reader %d: real %.17g (%d), expected \"%s\"", how, i, o.reader, value, read,
                   show_bytes(expected.text).c_str());
        break;
      }
      case kString: {
        Record s = Record::with_room(n);
        int32_t got = r.shared ? file_read_s_string(r.file, n, s.get(), &r.value_position)
                               : file_read_string(r.file, n, s.get());
        // The end of the file just shortens the string and sets no error flag. In text mode a
        // carriage return and line feed count as one of the n characters but move the position by
        // two.
        std::string expected = model.read_string(n);
        FUZZ_CHECK(got == int32_t(expected.size()) && s.text() == expected && s.guard() == 0x7f7f7f7f,
                   "%s op %zu reader %d: string of %d: %d \"%s\", expected \"%s\"", how, i, o.reader, n, got,
                   show_bytes(s.text()).c_str(), show_bytes(expected).c_str());
        break;
      }
      case kLine: {
        if (!text) break;  // a data file has no lines
        std::vector<char> buffer(size_t(n) + 1, '\x7f');
        int32_t got = r.shared ? file_read_s_line(r.file, n, buffer.data(), &r.value_position)
                               : file_read_line(r.file, n, buffer.data());
        int32_t expected_count;
        std::string expected = model.read_line(n, expected_count);
        // A count of -1 means n characters came without a line feed, so all n are compared.
        std::string line(buffer.data(), got < 0 ? size_t(n) : size_t(got));
        FUZZ_CHECK(got == expected_count && line == expected && buffer[size_t(n)] == '\x7f',
                   "%s op %zu reader %d: line of %d: %d \"%s\", expected %d \"%s\"", how, i, o.reader, n, got,
                   show_bytes(line).c_str(), expected_count, show_bytes(expected).c_str());
        break;
      }
      case kEnd: {
        int32_t end = r.shared ? file_s_end(r.file, r.value_position) : file_end(r.file);
        // An empty file is at its end before the first read.
        bool expected = *r.pos >= bytes.size();
        FUZZ_CHECK((end != 0) == expected, "%s op %zu reader %d: end %d at %zu of %zu", how, i, o.reader, end,
                   *r.pos, bytes.size());
        break;
      }
      case kPosition: {
        int32_t position = r.shared ? file_s_position(r.file, r.value_position) : file_position(r.file);
        // Positions count bytes of the file, not characters read, in text mode too.
        FUZZ_CHECK(position == int32_t(*r.pos), "%s op %zu reader %d: position %d, expected %zu", how, i, o.reader,
                   position, *r.pos);
        break;
      }
      case kSeek: {
        int32_t seek_mode = o.parameter % 3;
        // Offsets run from -1000 to 85 * 97 - 1000 = 7245, so targets fall before, inside and
        // beyond the file.
        int32_t offset = int32_t(o.parameter / 3) * 97 - 1000;
        // From the end, a shared file adds the offset and a unique file subtracts it. In a file of
        // 100 bytes, offset -30 leads a shared value to 70 but the unique file to 130, which
        // fails.
        int64_t target = seek_mode == TIREL_SEEK_SET   ? offset
                         : seek_mode == TIREL_SEEK_CUR ? int64_t(*r.pos) + offset
                         : r.shared                     ? int64_t(bytes.size()) + offset
                                                        : int64_t(bytes.size()) - offset;
        int32_t moved = r.shared ? file_s_seek(r.file, offset, seek_mode, &r.value_position)
                                 : file_seek(r.file, offset, seek_mode);
        // A target equal to the size is still valid. A failing one leaves the model's position
        // alone and sets the error flag.
        bool expected = model.seek(target);
        FUZZ_CHECK((moved != 0) == expected, "%s op %zu reader %d: seek to %lld gave %d", how, i, o.reader,
                   (long long)target, moved);
        // A shared value that could not move is dropped for a new one.
        if (r.shared && !moved) r.value_position = 0, *r.pos = 0;
        break;
      }
      case kError: {
        int32_t error = file_error(r.file);
        // Nothing in the model clears the flag, so after one failure it is expected to stay set up
        // to the close.
        FUZZ_CHECK((error != 0) == *r.error, "%s op %zu reader %d: error flag %d", how, i, o.reader, error);
        break;
      }
      // The modulo in the decoding keeps this value from occurring.
      case kOpCount: break;
    }
  }
  // Closing tells whether the file's error flag was clear.
  FUZZ_CHECK((close_file(unique) != 0) == !unique_error, "close of the unique file");
  FUZZ_CHECK((close_file(shared) != 0) == !shared_error, "close of the shared file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Bytes input(data, size);
  std::vector<Operation> ops;
  for (int count = input.byte() % 64; count > 0; --count) {
    uint8_t kind = input.byte();
    // Kind 40, for example, gives 40 % 9 = 4, a line read, and (40 / 9) % 3 = 1, shared value 0.
    ops.push_back({Op(kind % kOpCount), (kind / kOpCount) % kReaders, input.byte()});
  }
  std::string bytes = input.rest();
  std::string path = std::string(scratch_dir()) + "/read";
  // The temporary stream is closed at the end of this statement, so the bytes are on disk before
  // the file is opened for reading.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

  RunResult run = run_machine(
      [&] {
        // Each pass opens the file anew and starts its readers at 0 with clear flags, so the
        // second does not depend on the first.
        run_operations(bytes, true, ops, path);
        run_operations(bytes, false, ops, path);
      },
      RunSetup{});
  FUZZ_CHECK(run.status == 0 && !run.failed, "run failed: %s%s", run.out.c_str(), run.err.c_str());
  return 0;
}
