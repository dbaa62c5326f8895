// A fuzzed sequence of operations on one file, checked against a model of
// its bytes and positions: opening and reopening in every mode, closing,
// writing characters, integers, reals and strings (short and longer than the
// buffer) in text and data modes, reading them back with every reading
// function as a unique file and as a shared file with two values reading it
// at positions of their own, sharing a unique file, seeks, positions, the
// end and error tests.  At every close, and at the end, the file on disk is
// compared with the model's bytes.
//
// Input: the first contents of the file (a length byte and the bytes), then
// operations of two bytes (the operation and a parameter), each followed by
// the bytes it writes.
#include <cstring>
#include <fstream>
#include <sstream>

#include "fuzz/file_model.h"
#include "tirel/files.h"
#include "tirel/numbers.h"

using namespace tirel;
using namespace tirel::fuzz;

namespace {

enum Op {
  kOpen, kOpenShared, kClose, kReopen,
  kWriteChar, kWriteInt, kWriteReal, kWriteString, kWriteLong,
  kReadChar, kReadInt, kReadReal, kReadString, kReadLine,
  kSeek, kPosition, kEnd, kError, kShare, kCloseAndCompare, kOpCount
};

bool is_text_mode(int32_t mode) { return mode == TIREL_FILE_READ_TEXT || mode == TIREL_FILE_WRITE_TEXT || mode == TIREL_FILE_APPEND_TEXT; }
bool is_input_mode(int32_t mode) { return mode == TIREL_FILE_READ_TEXT || mode == TIREL_FILE_READ_DATA; }

std::string host_contents(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class FileOps {
 public:
  FileOps(const std::string &path, std::string first_contents) : path_(path), bytes_(std::move(first_contents)) {}

  void run(Bytes &input) {
    for (step_ = 0; !input.empty(); ++step_) {
      uint8_t kind = input.byte(), parameter = input.byte();
      int value = (kind / kOpCount) & 1;  // which shared value reads
      apply(Op(kind % kOpCount), parameter, value, input);
    }
    if (open_) close(true);
  }

 private:
  void apply(Op op, uint8_t parameter, int value, Bytes &input) {
    int32_t n = int32_t(parameter) * 37;
    switch (op) {
      case kOpen: return open_unique(parameter % 6);
      case kOpenShared: return open_shared(parameter % 2 ? TIREL_FILE_READ_DATA : TIREL_FILE_READ_TEXT);
      case kClose:
        if (open_) close(false);
        return;
      case kCloseAndCompare:
        if (open_) close(true);
        return;
      case kReopen: return reopen(parameter % 6);
      case kWriteChar: return write(std::string(1, char(parameter)), [&] { file_write_char(parameter, file_); });
      case kWriteInt: {
        int32_t i = int32_t(input.word());
        char text[24];
        std::string bytes = text_ ? std::string(text, convert_int_to_string(text, i)) : std::string(reinterpret_cast<char *>(&i), 4);
        return write(bytes, [&] { file_write_int(i, file_); }, false);
      }
      case kWriteReal: {
        double x;
        uint64_t bits = uint64_t(input.word()) | uint64_t(input.word()) << 32;
        std::memcpy(&x, &bits, 8);
        char text[32];
        std::string bytes = text_ ? std::string(text, convert_real_to_string(x, text)) : std::string(reinterpret_cast<char *>(&x), 8);
        return write(bytes, [&] { file_write_real(x, file_); }, false);
      }
      case kWriteString: {
        std::string s = input.take(parameter);
        return write(s, [&] { file_write_string(Record(s).get(), file_); });
      }
      case kWriteLong: {
        // Longer than the buffer: line ends, carriage returns and letters.
        static const char kPattern[] = "ab\ncd\r\n\refgh";
        std::string s;
        for (int32_t k = 0; k < int32_t(parameter) * 53; ++k) s += kPattern[(k * 7 + parameter) % (sizeof kPattern - 1)];
        return write(s, [&] { file_write_string(Record(s).get(), file_); });
      }
      case kReadChar:
      case kReadInt:
      case kReadReal:
      case kReadString:
      case kReadLine: return read(op, n, value);
      case kSeek: return seek(parameter, value);
      case kPosition: {
        if (!open_) return;
        int32_t p = shared_ ? file_s_position(file_, values_[value]) : file_position(file_);
        size_t expected = shared_ ? value_pos_[value] : pos_;
        FUZZ_CHECK(p == int32_t(expected), "step %zu: position %d, expected %zu", step_, p, expected);
        return;
      }
      case kEnd: {
        if (!open_ || !is_input_mode(mode_)) return;
        int32_t end = shared_ ? file_s_end(file_, values_[value]) : file_end(file_);
        size_t at = shared_ ? value_pos_[value] : pos_;
        FUZZ_CHECK((end != 0) == (at >= bytes_.size()), "step %zu: end %d at %zu of %zu", step_, end, at, bytes_.size());
        return;
      }
      case kError: {
        if (!open_) return;
        FUZZ_CHECK((file_error(file_) != 0) == error_, "step %zu: error flag, expected %d", step_, error_);
        return;
      }
      case kShare: {
        if (!open_ || shared_ || !is_input_mode(mode_)) return;
        FUZZ_CHECK(file_share(file_) == file_, "step %zu: share", step_);
        shared_ = true;
        // A value made by sharing stands where the file was.
        values_[0] = values_[1] = -1;
        value_pos_[0] = value_pos_[1] = pos_;
        return;
      }
      case kOpCount: return;
    }
  }

  void open_unique(int32_t mode) {
    if (open_) close(false);
    int32_t f = open_file(Record(path_).get(), mode);
    FUZZ_CHECK(f >= 3, "step %zu: open in mode %d gave %d", step_, mode, f);
    file_ = f;
    start(mode);
    shared_ = false;
  }

  void open_shared(int32_t mode) {
    if (open_) close(false);
    int32_t f = open_s_file(Record(path_).get(), mode);
    FUZZ_CHECK(f >= 3, "step %zu: shared open in mode %d gave %d", step_, mode, f);
    file_ = f;
    start(mode);
    shared_ = true;
    values_[0] = values_[1] = 0;
    value_pos_[0] = value_pos_[1] = 0;
  }

  void reopen(int32_t mode) {
    if (file_ < 0 || shared_) return;
    FUZZ_CHECK(re_open_file(file_, mode) == 1, "step %zu: reopen in mode %d", step_, mode);
    start(mode);
  }

  // The model of an opening in mode: written files start empty, appended
  // ones at their end, read ones at their start.
  void start(int32_t mode) {
    open_ = true;
    mode_ = mode;
    text_ = is_text_mode(mode);
    error_ = false;
    if (mode == TIREL_FILE_WRITE_TEXT || mode == TIREL_FILE_WRITE_DATA) bytes_.clear();
    pos_ = mode == TIREL_FILE_APPEND_TEXT || mode == TIREL_FILE_APPEND_DATA ? bytes_.size() : 0;
  }

  void close(bool compare) {
    int32_t result = close_file(file_);
    FUZZ_CHECK((result != 0) == !error_, "step %zu: close gave %d with the error flag %d", step_, result, error_);
    open_ = false;
    if (!compare) return;
    std::string on_disk = host_contents(path_);
    FUZZ_CHECK(on_disk == bytes_, "step %zu: the file holds \"%s\" (%zu bytes), the model \"%s\" (%zu bytes)", step_,
               show_bytes(on_disk).c_str(), on_disk.size(), show_bytes(bytes_).c_str(), bytes_.size());
  }

  // Writes characters (translated in text mode when `characters`) at the
  // position, over what is there and beyond.
  template <class Write>
  void write(const std::string &what, Write &&do_write, bool characters = true) {
    if (!open_ || is_input_mode(mode_)) return;
    std::string bytes;
    for (char c : what) {
      if (characters && text_ && c == '\n') bytes += '\r';
      bytes += c;
    }
    do_write();
    if (pos_ > bytes_.size()) bytes_.resize(pos_, '\0');
    bytes_.replace(pos_, std::min(bytes.size(), bytes_.size() - pos_), bytes);
    pos_ += bytes.size();
  }

  void read(Op op, int32_t n, int value) {
    if (!open_ || !is_input_mode(mode_) || (op == kReadLine && !text_)) return;
    int32_t *position = &values_[value];
    size_t &model_pos = shared_ ? value_pos_[value] : pos_;
    ModelReader model{bytes_, text_, model_pos, error_};
    switch (op) {
      case kReadChar: {
        int32_t c = shared_ ? file_read_s_char(file_, position) : file_read_char(file_);
        int32_t expected = model.read_char();
        FUZZ_CHECK(c == expected, "step %zu: character %d, expected %d", step_, c, expected);
        break;
      }
      case kReadInt: {
        int32_t v = 777;
        int32_t read = shared_ ? file_read_s_int(file_, &v, position) : file_read_int(file_, &v);
        ModelInt expected = model.read_int();
        FUZZ_CHECK(read == (expected.read ? 1 : 0) && v == expected.value, "step %zu: integer %d (%d), expected %d (%d)",
                   step_, v, read, expected.value, expected.read);
        break;
      }
      case kReadReal: {
        double v = 777;
        int32_t read = shared_ ? file_read_s_real(file_, &v, position) : file_read_real(file_, &v);
        ModelReal expected = model.read_real();
        FUZZ_CHECK(read == (expected.read ? 1 : 0) && real_matches(v, expected, text_),
                   "step %zu: real %.17g (%d), expected \"%s\"", step_, v, read, show_bytes(expected.text).c_str());
        break;
      }
      case kReadString: {
        Record s = Record::with_room(n);
        int32_t got = shared_ ? file_read_s_string(file_, n, s.get(), position) : file_read_string(file_, n, s.get());
        std::string expected = model.read_string(n);
        FUZZ_CHECK(got == int32_t(expected.size()) && s.text() == expected && s.guard() == 0x7f7f7f7f,
                   "step %zu: string of %d: %d \"%s\", expected \"%s\"", step_, n, got, show_bytes(s.text()).c_str(),
                   show_bytes(expected).c_str());
        break;
      }
      default: {
        std::vector<char> buffer(size_t(n) + 1, '\x7f');
        int32_t got = shared_ ? file_read_s_line(file_, n, buffer.data(), position) : file_read_line(file_, n, buffer.data());
        int32_t expected_count;
        std::string expected = model.read_line(n, expected_count);
        std::string line(buffer.data(), got < 0 ? size_t(n) : size_t(got));
        FUZZ_CHECK(got == expected_count && line == expected && buffer[size_t(n)] == '\x7f',
                   "step %zu: line of %d: %d \"%s\", expected %d \"%s\"", step_, n, got, show_bytes(line).c_str(),
                   expected_count, show_bytes(expected).c_str());
        break;
      }
    }
    if (shared_)
      FUZZ_CHECK(*position == int32_t(model_pos), "step %zu: shared value at %d, expected %zu", step_, *position,
                 model_pos);
  }

  void seek(uint8_t parameter, int value) {
    if (!open_) return;
    int32_t mode = parameter % 3;
    int32_t offset = int32_t(parameter / 3) * 29 - 1200;
    size_t &model_pos = shared_ ? value_pos_[value] : pos_;
    int64_t target = mode == TIREL_SEEK_SET   ? offset
                     : mode == TIREL_SEEK_CUR ? int64_t(model_pos) + offset
                     : shared_                ? int64_t(bytes_.size()) + offset
                                              : int64_t(bytes_.size()) - offset;
    int32_t moved = shared_ ? file_s_seek(file_, offset, mode, &values_[value]) : file_seek(file_, offset, mode);
    bool expected = target >= 0 && target <= int64_t(bytes_.size());
    FUZZ_CHECK((moved != 0) == expected, "step %zu: seek to %lld of %zu gave %d", step_, (long long)target,
               bytes_.size(), moved);
    if (expected) {
      model_pos = size_t(target);
    } else {
      error_ = true;
      // A shared value that could not move is dropped for a new one.
      if (shared_) values_[value] = 0, model_pos = 0;
    }
  }

  std::string path_;
  std::string bytes_;
  size_t step_ = 0;
  int32_t file_ = -1;  // the entry, kept after a close for reopening
  bool open_ = false, shared_ = false, text_ = false, error_ = false;
  int32_t mode_ = 0;
  size_t pos_ = 0;              // of the unique file
  int32_t values_[2] = {0, 0};  // shared values' positions as the library keeps them
  size_t value_pos_[2] = {0, 0};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Bytes input(data, size);
  std::string first = input.take(input.byte());
  std::string path = std::string(scratch_dir()) + "/ops";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << first;
  RunResult run = run_machine(
      [&] {
        FileOps ops(path, first);
        ops.run(input);
      },
      RunSetup{});
  FUZZ_CHECK(run.status == 0 && !run.failed, "run failed: %s%s", run.out.c_str(), run.err.c_str());
  return 0;
}
