// Reading and writing unique files: characters, integers, reals, strings and
// lines in text and data modes, line ends across buffers, the end and error
// tests, positions, seeking, the console files and every message.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "support/file_test_support.h"
#include "support/test_support.h"

namespace tirel::test {
namespace {

// Every character up to and including the end (-1).
std::vector<int32_t> read_chars(int32_t file) {
  std::vector<int32_t> chars;
  int32_t c;
  // The -1 is stored before the loop tests it, so the result always holds at least one element and
  // compares directly with what codes() builds.
  do chars.push_back(c = file_read_char(file));
  while (c >= 0);
  return chars;
}

std::vector<int32_t> codes(std::string_view text) {
  std::vector<int32_t> out;
  // The cast through uint8_t gives byte 255 the code 255. A plain char may be signed, and the byte
  // would then become -1, the same as the end mark added below.
  for (char c : text) out.push_back(uint8_t(c));
  out.push_back(-1);
  return out;
}

// Runs `body` on the file `path` opened in `mode`; fails the test on any
// message.
void with_file(const std::string &path, int32_t mode, const std::function<void(int32_t)> &body) {
  // The body runs inside run_machine, so callers pass results out through variables captured by
  // reference and check them once the run is over. A message in the body would end the run early
  // and leave its text in out.err.
  auto out = run_machine([&] {
    int32_t file = open_path(path, mode);
    // A failed ASSERT leaves only this lambda, so the body is skipped while the calling test goes
    // on with the starting values of its variables. Numbers below 3 are not accepted for a file
    // opened by path.
    ASSERT_GE(file, 3);
    body(file);
    close_file(file);
  });
  EXPECT_EQ(out.err, "");
}

// --- Characters and line ends ---------------------------------------------------

struct CharCase {
  // Becomes the suffix of the test's name, so it must be unique in the suite and made of letters,
  // digits and underscores.
  const char *name;
  // A std::string rather than a C string, so that the content can hold zero bytes.
  std::string content;
  // Modes 0 and 3 read, 1 and 4 write from an empty start, 2 and 5 append; 0 to 2 are text and 3
  // to 5 are data.
  int32_t mode;
  std::string expected;  // the characters read, before the end
};

void PrintTo(const CharCase &c, std::ostream *os) { *os << c.name; }

class ReadChars : public ::testing::TestWithParam<CharCase> {};

TEST_P(ReadChars, TextModeJoinsCarriageReturnAndLineFeed) {
  const CharCase &c = GetParam();
  TempDir dir;
  write_host_file(dir.path("f"), c.content);
  std::vector<int32_t> read;
  with_file(dir.path("f"), c.mode, [&](int32_t file) { read = read_chars(file); });
  EXPECT_EQ(read, codes(c.expected));
}

// 4095 bytes put the carriage return last in the first buffer.
const std::string kBoundary = std::string(4095, 'x') + "\r\ny";

// Only a carriage return directly before a line feed disappears: "a\r\r\nb" keeps its first one
// and reads as "a\r\nb". Byte 255 must come back as 255 and not end the reading. The strings with
// a zero byte are built with an explicit length of 3, since a plain literal would stop at the
// zero. In kBoundary the carriage return is at offset 4095 and the line feed at 4096.
INSTANTIATE_TEST_SUITE_P(
    FileIO, ReadChars,
    ::testing::Values(CharCase{"CrLfInText", "a\r\nb", 0, "a\nb"}, CharCase{"CrLfInData", "a\r\nb", 3, "a\r\nb"},
                      CharCase{"LoneCr", "a\rb", 0, "a\rb"}, CharCase{"CrCr", "a\r\r\nb", 0, "a\r\nb"},
                      CharCase{"CrAtEnd", "a\r", 0, "a\r"}, CharCase{"Byte255IsACharacter", std::string("\xff\x00z", 3), 0, std::string("\xff\x00z", 3)},
                      CharCase{"Empty", "", 0, ""},
                      CharCase{"CrLfAcrossBuffers", kBoundary, 0, std::string(4095, 'x') + "\ny"},
                      CharCase{"CrLfAcrossBuffersInData", kBoundary, 3, kBoundary}),
    [](const auto &info) { return std::string(info.param.name); });

// The buffer boundary seen by every reading function, also after a seek that
// starts a short buffer ending on the carriage return.
TEST(FileIO, CarriageReturnEndingABufferAndLineFeedStartingTheNextReadAsOneLineEnd) {
  TempDir dir;
  write_host_file(dir.path("f"), kBoundary);
  Record body = Record::with_room(5000);
  // Filled with a character the file does not contain, so room left unwritten would show up in the
  // comparison.
  std::string line(5000, '?');
  int32_t string_count = 0, line_count = 0, after_seek = 0;
  std::vector<int32_t> from_4094;
  with_file(dir.path("f"), 0, [&](int32_t file) {
    string_count = file_read_string(file, 5000, body.get());
    // The string read took the whole file, so the line read needs the position back at the start
    // to meet the same boundary.
    file_seek(file, 0, 0);
    line_count = file_read_line(file, 5000, line.data());
    after_seek = file_seek(file, 4000, 0);
    // From offset 4000, 94 single bytes lead to offset 4094. What is left is one 'x', the line end
    // split at 4095 and 4096, and the 'y'.
    for (int i = 0; i < 94; ++i) file_read_char(file);
    from_4094 = read_chars(file);
  });
  // The 4098 bytes of the file count as 4097 characters, because the line end is one. The line
  // read stops after that line end and so counts 4096.
  EXPECT_EQ(string_count, 4097);
  EXPECT_TRUE(body.text() == std::string(4095, 'x') + "\ny");
  EXPECT_EQ(line_count, 4096);
  EXPECT_TRUE(line.substr(0, 4096) == std::string(4095, 'x') + "\n");
  EXPECT_EQ(after_seek, 1);
  EXPECT_EQ(from_4094, codes("x\ny"));
}

// --- Integers and reals as text -------------------------------------------------

struct IntCase {
  const char *content;
  // `result` is 1 for a number read and 0 for none; `next` is the character the following read
  // must deliver, or -1 at the end.
  int32_t result, value, next;
};

void PrintTo(const IntCase &c, std::ostream *os) { *os << '"' << c.content << '"'; }

class ReadIntText : public ::testing::TestWithParam<IntCase> {};

TEST_P(ReadIntText, StopsBeforeTheFirstCharacterNotUsed) {
  const IntCase &c = GetParam();
  TempDir dir;
  write_host_file(dir.path("f"), c.content);
  // No case expects -5, so a value left unset by the call fails the comparison.
  int32_t result = -5, value = -5, next = -5, error = -5;
  with_file(dir.path("f"), 0, [&](int32_t file) {
    result = file_read_int(file, &value);
    // The flag is taken before the next character is read, so that it tells only of the number.
    error = file_error(file);
    next = file_read_char(file);
  });
  EXPECT_EQ(result, c.result);
  // A failed read must store 0 too, not leave the old value: the failing cases expect 0 where the
  // variable began as -5.
  EXPECT_EQ(value, c.value);
  EXPECT_EQ(next, c.next);
  EXPECT_EQ(error, c.result ? 0 : 1);
}

// White space before a number is skipped, line ends included, but what follows stays unread.
// Values wrap modulo 2 to the 32nd: 4294967297 is that plus 1 and reads as 1. A sign is used up
// even when no digit follows, so "-x" fails with 'x' next, while "x1" fails without taking
// anything.
INSTANTIATE_TEST_SUITE_P(FileIO, ReadIntText,
                         ::testing::Values(IntCase{"12x", 1, 12, 'x'}, IntCase{" \t\r\n-42 ", 1, -42, ' '},
                                           IntCase{"+7", 1, 7, -1}, IntCase{"4294967297", 1, 1, -1},
                                           IntCase{"-2147483648;", 1, std::numeric_limits<int32_t>::min(), ';'},
                                           IntCase{"12\r\nz", 1, 12, '\n'}, IntCase{"x1", 0, 0, 'x'},
                                           IntCase{"-x", 0, 0, 'x'}, IntCase{"", 0, 0, -1}));

struct RealCase {
  const char *content;
  int32_t result;
  double value;
  int32_t next;
};

void PrintTo(const RealCase &c, std::ostream *os) { *os << '"' << c.content << '"'; }

class ReadRealText : public ::testing::TestWithParam<RealCase> {};

TEST_P(ReadRealText, ReadsTheRealFormAndStopsBeforeTheRest) {
  const RealCase &c = GetParam();
  TempDir dir;
  write_host_file(dir.path("f"), c.content);
  int32_t result = -5, next = -5, error = -5;
  double value = -5;
  with_file(dir.path("f"), 0, [&](int32_t file) {
    result = file_read_real(file, &value);
    error = file_error(file);
    next = file_read_char(file);
  });
  EXPECT_EQ(result, c.result);
  // Exact comparison is meant here: the text must give the same double as the literal in the case,
  // and a failed read must give 0.0.
  EXPECT_EQ(value, c.value);
  EXPECT_EQ(next, c.next);
  EXPECT_EQ(error, c.result ? 0 : 1);
}

// The second point in "1.2.3" ends the number, giving 1.2 with '.' next. Once an exponent has
// begun it must have digits: "1.5e+x" fails as a whole, gives 0 rather than 1.5, and leaves only
// 'x' because "1.5e+" has been used up. Digits before the point are optional, as in ".5", and so
// is the point itself.
INSTANTIATE_TEST_SUITE_P(FileIO, ReadRealText,
                         ::testing::Values(RealCase{"1.5e+3 ", 1, 1500.0, ' '}, RealCase{".5", 1, 0.5, -1},
                                           RealCase{"\r\n\t 3;", 1, 3.0, ';'}, RealCase{"1.2.3", 1, 1.2, '.'},
                                           RealCase{"-2.5e-1x", 1, -0.25, 'x'}, RealCase{"+4e2", 1, 400.0, -1},
                                           RealCase{"abc", 0, 0.0, 'a'}, RealCase{"1.5e+x", 0, 0.0, 'x'},
                                           RealCase{"-", 0, 0.0, -1}));

// A carriage return that ends a number and is not followed by a line feed is
// the next character read: also when it is the last byte of a block (what
// follows it is in the next one) or of the file.  Followed by a line feed
// in the next block, both are given back: the position stays just past the
// number and the two read as one line end.
struct StopCase {
  const char *name;
  std::string content;
  // Chooses between the real and the integer reader.
  bool real;
  int32_t position;           // after the number
  std::vector<int32_t> next;  // the characters read after the number, up to the end
};

void PrintTo(const StopCase &c, std::ostream *os) { *os << c.name; }

class CarriageReturnEndingANumber : public ::testing::TestWithParam<StopCase> {};

TEST_P(CarriageReturnEndingANumber, IsReadNext) {
  const StopCase &c = GetParam();
  TempDir dir;
  write_host_file(dir.path("f"), c.content);
  // Both kinds of file must agree. For a shared file the caller holds the position in `p` and
  // passes it to each call; a unique file keeps its own, which file_position reports.
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "unique");
    int32_t result = 0, position = -5;
    std::vector<int32_t> next;
    auto out = run_machine([&] {
      int32_t file = shared ? open_s_path(dir.path("f"), 0) : open_path(dir.path("f"), 0);
      int32_t value, p = 0;
      double x;
      if (shared)
        result = c.real ? file_read_s_real(file, &x, &p) : file_read_s_int(file, &value, &p);
      else
        result = c.real ? file_read_real(file, &x) : file_read_int(file, &value);
      // Must be taken before the loop below, which moves the position on to the end of the file.
      position = shared ? p : file_position(file);
      int32_t ch;
      do next.push_back(ch = shared ? file_read_s_char(file, &p) : file_read_char(file));
      while (ch >= 0);
    });
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(position, c.position);
    EXPECT_EQ(next, c.next);
  }
}

// Leading spaces are skipped by the number readers, so they only serve to move the number. 4092 of
// them and three characters fill offsets 0 to 4094, which leaves the carriage return at 4095, the
// last byte of a 4096-byte block.
const std::string kToBlockEnd(4092, ' ');

// In "1.5\r\r\n" the first carriage return stands alone and is read as itself, while the second,
// which opens the next block, joins the line feed. In the last case position 4095 lies before the
// carriage return although the line feed had to be looked up in the following block.
INSTANTIATE_TEST_SUITE_P(
    FileIO, CarriageReturnEndingANumber,
    ::testing::Values(StopCase{"IntegerAtTheEndOfABlock", kToBlockEnd + "123\rx", false, 4095, {'\r', 'x', -1}},
                      StopCase{"IntegerAtTheEndOfTheFile", "12\r", false, 2, {'\r', -1}},
                      StopCase{"RealAtTheEndOfABlock", kToBlockEnd + "1.5\r\r\n", true, 4095, {'\r', '\n', -1}},
                      StopCase{"RealAtTheEndOfTheFile", kToBlockEnd + "2.5\r", true, 4095, {'\r', -1}},
                      StopCase{"LineEndAcrossBlocks", kToBlockEnd + "123\r\nx", false, 4095, {'\n', 'x', -1}}),
    [](const auto &info) { return std::string(info.param.name); });

// --- Lines ----------------------------------------------------------------------

TEST(FileIO, ALineLongerThanTheRoomIsReadInPieces) {
  TempDir dir;
  write_host_file(dir.path("f"), "abcdefgh\r\nabcd\r\nlast");
  std::vector<std::pair<int32_t, std::string>> pieces;
  with_file(dir.path("f"), 0, [&](int32_t file) {
    for (int i = 0; i < 5; ++i) {
      // Exactly as large as the room passed on, with no place for a terminator; the count alone
      // tells how much was filled.
      char room[5];
      int32_t count = file_read_line(file, 5, room);
      // A count of -1 means that the room filled up before a line end came, so all 5 characters
      // are valid.
      pieces.emplace_back(count, std::string(room, count < 0 ? 5 : count));
    }
  });
  using P = std::pair<int32_t, std::string>;
  // The line "abcd" and its line end fit the room exactly and count 5, not -1. The last line has
  // no line end and counts just its 4 characters; after it a count of 0 marks the end of the file.
  EXPECT_EQ(pieces, (std::vector<P>{{-1, "abcde"}, {4, "fgh\n"}, {5, "abcd\n"}, {4, "last"}, {0, ""}}));
}

// --- Data mode ------------------------------------------------------------------

TEST(FileIO, IntegersAndRealsInDataModeReadBackExactly) {
  std::vector<int32_t> ints = {0, -1, 1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  // The last value is a NaN with every bit but the sign set. It and -0.0 are why the values are
  // compared as bit patterns further down: a NaN differs from itself, and -0.0 equals 0.0.
  std::vector<double> reals = {0.0, -0.0, 1.0 / 3, std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::max(), std::bit_cast<double>(0x7FFFFFFFFFFFFFFFull)};
  // A fixed seed gives the same values in each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int i = 0; i < 4000; ++i) ints.push_back(int32_t(random()));
  for (int i = 0; i < 2500; ++i) reals.push_back(std::bit_cast<double>((uint64_t(random()) << 32) | random()));
  TempDir dir;
  std::string path = dir.path("f");
  // One odd byte first, so that no value lies on a 4-byte boundary.
  with_file(path, 4, [&](int32_t file) {
    file_write_char('!', file);
    // Integers and reals alternate until the shorter list runs out. After the odd first byte each
    // value starts at an offset of the form 4k + 1, so every 4096-byte boundary inside the file
    // cuts through a value. The reading loop below must keep this same order.
    for (size_t i = 0; i < std::max(ints.size(), reals.size()); ++i) {
      if (i < ints.size()) file_write_int(ints[i], file);
      if (i < reals.size()) file_write_real(reals[i], file);
    }
  });
  // In data mode an integer takes 4 bytes and a real 8, with nothing between them and no line feed
  // byte expanded.
  EXPECT_EQ(read_host_file(path).size(), 1 + 4 * ints.size() + 8 * reals.size());
  std::vector<int32_t> ints_read;
  std::vector<uint64_t> real_bits_read;
  int32_t failures = 0, at_end = 0, end_result = -5, end_error = -5;
  with_file(path, 3, [&](int32_t file) {
    file_read_char(file);
    for (size_t i = 0; i < std::max(ints.size(), reals.size()); ++i) {
      int32_t v;
      double x;
      // A successful read returns 1 and adds 0 here, so `failures` ends as the number of reads
      // that returned 0.
      if (i < ints.size()) failures += 1 - file_read_int(file, &v), ints_read.push_back(v);
      if (i < reals.size()) failures += 1 - file_read_real(file, &x), real_bits_read.push_back(std::bit_cast<uint64_t>(x));
    }
    // The end is reported right after the last value, before any read has failed.
    at_end = file_end(file);
    int32_t v = 5;
    end_result = file_read_int(file, &v) + 10 * v;
    end_error = file_error(file);
  });
  std::vector<uint64_t> real_bits;
  for (double x : reals) real_bits.push_back(std::bit_cast<uint64_t>(x));
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(ints_read == ints);
  EXPECT_TRUE(real_bits_read == real_bits);
  EXPECT_EQ(at_end, 1);
  EXPECT_EQ(end_result, 0);
  EXPECT_EQ(end_error, 1);
}

TEST(FileIO, AValueCutShortByTheEndOfADataFileFails) {
  TempDir dir;
  write_host_file(dir.path("f"), "abcde");
  int32_t int_result = -5, real_result = -5, value = -5;
  double x = -5;
  with_file(dir.path("f"), 3, [&](int32_t file) {
    file_read_char(file);
    file_read_char(file);
    real_result = file_read_real(file, &x);  // 3 bytes left
    // Goes back to offset 2 whatever the failed real read took, so that the integer also meets 3
    // bytes, one fewer than it needs.
    file_seek(file, 2, 0);
    int_result = file_read_int(file, &value);  // 3 bytes left
  });
  EXPECT_EQ(real_result, 0);
  // The values began as -5, so zeros show that a failed read in data mode clears its result
  // instead of leaving it or storing the bytes it found.
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(int_result, 0);
  EXPECT_EQ(value, 0);
}

TEST(FileIO, IntegersAndRealsInTextModeAreWrittenAsText) {
  TempDir dir;
  std::string path = dir.path("f");
  with_file(path, 1, [&](int32_t file) {
    // Written as a subtraction because 2147483648 does not fit an int and so cannot simply be
    // negated.
    file_write_int(-2147483647 - 1, file);
    file_write_char(' ', file);
    file_write_int(0, file);
    file_write_char('\n', file);
    for (double x : {1.0, 0.5, -2.5, 12345678.0, 1e100}) {
      file_write_real(x, file);
      file_write_char(' ', file);
    }
  });
  // Reals are written with up to seven significant digits, which rounds 12345678 to 1.234568e+07,
  // and without a zero before the point. The line feed reaches the file as two bytes.
  EXPECT_EQ(read_host_file(path), "-2147483648 0\r\n1 .5 -2.5 1.234568e+07 1e+100 ");
  std::vector<int32_t> ints;
  with_file(path, 0, [&](int32_t file) {
    int32_t v;
    while (file_read_int(file, &v)) ints.push_back(v);
  });
  // The real 1 was written without a point and reads back as an integer. The loop then stops at
  // ".5", which cannot begin an integer.
  EXPECT_EQ(ints, (std::vector<int32_t>{std::numeric_limits<int32_t>::min(), 0, 1}));
}

// --- Large files ----------------------------------------------------------------

// Files of several buffers read back byte for byte, in pieces of awkward
// sizes by every reading function that fits the mode.
struct LargeCase {
  int32_t mode;
  bool in_strings;
};

void PrintTo(const LargeCase &c, std::ostream *os) { *os << "mode " << c.mode << (c.in_strings ? ", strings" : ", characters"); }

class LargeFiles : public ::testing::TestWithParam<LargeCase> {};

TEST_P(LargeFiles, ReadBackByteForByte) {
  const LargeCase c = GetParam();
  std::string bytes = random_bytes(5 * 4096 + 123, 11);
  TempDir dir;
  std::string path = dir.path("f");
  // In text mode each line feed is stored as a carriage return and a line feed, which reading
  // undoes. A carriage return already before a line feed survives, since only the added one is
  // dropped.
  write_host_file(path, c.mode == 0 ? with_crlf(bytes) : bytes);
  std::string read;
  with_file(path, c.mode, [&](int32_t file) {
    if (!c.in_strings) {
      for (int32_t ch; (ch = file_read_char(file)) >= 0;) read += char(ch);
      return;
    }
    // The sizes run 1, 8, 57, 400, 2801, 1602 and so on, always between 1 and 3001, so requests
    // start and end at many different places in the buffer.
    for (int32_t n = 1;; n = n * 7 % 3001 + 1) {
      Record body = Record::with_room(n);
      int32_t count = file_read_string(file, n, body.get());
      read += body.text();
      // A count below the request means that the file ended. Should the file end exactly with a
      // request, the next one returns 0 and stops the loop.
      if (count < n) break;
    }
  });
  EXPECT_EQ(read.size(), bytes.size());
  EXPECT_TRUE(read == bytes);
}

INSTANTIATE_TEST_SUITE_P(FileIO, LargeFiles,
                         ::testing::Values(LargeCase{0, false}, LargeCase{0, true}, LargeCase{3, false},
                                           LargeCase{3, true}));

// What text mode reads from the bytes of a file.
std::string without_crlf(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Dropping the carriage return alone is enough, as the next round copies the line feed. One
    // that is the last byte has no line feed after it and stays.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out += bytes[i];
  }
  return out;
}

// Requests longer than the buffer, from unaligned starts, with carriage
// returns at the ends of 64 KB pieces and of the file.
class LongReads : public ::testing::TestWithParam<int32_t> {};

TEST_P(LongReads, DeliverWhatShortReadsDeliver) {
  const int32_t mode = GetParam();
  std::string bytes = random_bytes(200000, 3);
  // Offsets 65535 and 131071 are the last bytes of the first two 64 KB pieces. The first carriage
  // return is followed by an 'x' and must stay; the second is followed by a line feed and must go
  // in text mode. Each replacement keeps the length at 200000.
  bytes.replace(65535, 2, "\rx");
  bytes.replace(131071, 2, "\r\n");
  bytes.back() = '\r';
  TempDir dir;
  write_host_file(dir.path("f"), bytes);
  // `from` is a byte offset in the file, as file_seek takes it, not a count of characters already
  // converted.
  auto expected = [&](size_t from) { return mode == 0 ? without_crlf(bytes.substr(from)) : bytes.substr(from); };
  std::string whole, from_seek;
  std::vector<int32_t> ends;
  with_file(dir.path("f"), mode, [&](int32_t file) {
    // One character first, so that none of the long requests starts at the beginning of a block.
    whole += char(file_read_char(file));
    // Together the requests ask for 244633 characters, more than the file holds, so the last one
    // is cut short by the end.
    for (int32_t n : {5000, 70000, 65536, 4097, 100000}) {
      Record body = Record::with_room(n);
      file_read_string(file, n, body.get());
      whole += body.text();
    }
    // A braced list is evaluated from left to right, so the end test comes before the position.
    ends = {file_end(file), file_position(file)};
    file_seek(file, 100, 0);
    Record body = Record::with_room(300000);
    ends.push_back(file_read_string(file, 300000, body.get()));
    from_seek = body.text();
  });
  EXPECT_TRUE(whole == expected(0));
  EXPECT_TRUE(from_seek == expected(100));
  // The position is 200000 in both modes because it counts bytes of the file. The count returned
  // by the string read is in characters and is smaller in text mode for each line end joined.
  EXPECT_EQ(ends, (std::vector<int32_t>{1, 200000, int32_t(expected(100).size())}));
}

INSTANTIATE_TEST_SUITE_P(FileIO, LongReads, ::testing::Values(0, 3));

// Long text requests end where the file's blocks do, so a line end can be
// cut there: files whose every block ends in a carriage return (followed by
// a line feed or by another byte, or ending the file), files of lines long
// and short and a file without line ends, read in requests of several sizes.  Each request
// delivers what reading character by character delivers and leaves the
// position just past what it took; seeking back to where a request started
// reads the same text again.
struct TextReadCase {
  const char *name;
  std::string bytes;
};

void PrintTo(const TextReadCase &c, std::ostream *os) { *os << c.name; }

// `size` bytes of random text with a carriage return as the last byte of
// every block, followed by `after`.
std::string carriage_returns_at_block_ends(size_t size, char after) {
  std::string bytes = random_bytes(size, 8);
  for (size_t end = 4096; end <= size; end += 4096) {
    bytes[end - 1] = '\r';
    // When `size` is a multiple of 4096 the last carriage return is the last byte of the file and
    // nothing can follow it.
    if (end < size) bytes[end] = after;
  }
  return bytes;
}

std::string lines_of(size_t count, size_t length) {
  std::string text;
  // `length` includes the two bytes of the line end, so it must be at least 2; 2 gives empty
  // lines.
  for (size_t i = 0; i < count; ++i) text += std::string(length - 2, char('a' + i % 26)) + "\r\n";
  return text;
}

std::vector<TextReadCase> text_read_cases() {
  // Lines of 5 bytes do not divide a block evenly, so their line ends drift across the block ends:
  // offset 16383, the last of the fourth block, is 3 more than a multiple of 5 and holds a
  // carriage return. Lines of 2 bytes pack the text with line ends but never lie across a block
  // end.
  return {
      {"LineEndsAcrossBlockEnds", carriage_returns_at_block_ends(40 * 4096 + 100, '\n')},
      {"LoneCarriageReturnsAtBlockEnds", carriage_returns_at_block_ends(40 * 4096 + 100, 'x')},
      {"CarriageReturnEndsTheFile", carriage_returns_at_block_ends(30 * 4096, '\n')},
      {"Lines", lines_of(2500, 65)},
      {"ShortLines", lines_of(30000, 5)},
      {"EmptyLines", lines_of(40000, 2)},
      {"NoLineEnds", std::string(100000, 'q') + "\r"},
  };
}

class LongTextReads : public ::testing::TestWithParam<TextReadCase> {};

TEST_P(LongTextReads, CutNoLineEndAndKeepThePosition) {
  const std::string &bytes = GetParam().bytes;
  TempDir dir;
  write_host_file(dir.path("f"), bytes);
  // The byte offset after each character of the text.
  std::string text;
  // Indexed by the number of characters read, hence the leading 0. For "a\r\nb" the text is "a\nb"
  // and the offsets are 0, 1, 3, 4.
  std::vector<int32_t> offset_after = {0};
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Steps on to the line feed, so that the pair adds one character whose offset lies past both
    // bytes.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    text += bytes[i];
    offset_after.push_back(int32_t(i + 1));
  }
  // Sizes just above, just below and exactly at multiples of 4096, and a last one larger than any
  // of the files, which takes whatever is left. In the shorter texts some requests already start
  // at the end and must deliver nothing.
  const std::vector<int32_t> requests = {4100, 20000, 8191, 65536, 5000, 12289, 1 << 20};
  std::vector<std::string> pieces, again;
  std::vector<int32_t> positions;
  with_file(dir.path("f"), 0, [&](int32_t file) {
    for (int32_t n : requests) {
      Record body = Record::with_room(n);
      file_read_string(file, n, body.get());
      pieces.push_back(body.text());
      positions.push_back(file_position(file));
    }
    // Rereading waits until all forward reads are done, so that seeking cannot disturb them.
    // positions[i] is where request i + 1 began; the last position began no request, so the loop
    // stops one short.
    for (size_t i = 0; i + 1 < positions.size(); ++i) {
      file_seek(file, positions[i], 0);
      Record body = Record::with_room(requests[i + 1]);
      file_read_string(file, requests[i + 1], body.get());
      again.push_back(body.text());
    }
  });
  size_t taken = 0;
  for (size_t i = 0; i < requests.size(); ++i) {
    // Near the end a request delivers only what remains. This also keeps `taken` within the text,
    // so that substr and offset_after stay in range.
    size_t expected_size = std::min(size_t(requests[i]), text.size() - taken);
    EXPECT_TRUE(pieces[i] == text.substr(taken, expected_size)) << "request " << i;
    taken += expected_size;
    EXPECT_EQ(positions[i], offset_after[taken]) << "request " << i;
    if (i + 1 < requests.size()) EXPECT_TRUE(again[i] == pieces[i + 1]) << "request " << i + 1 << " again";
  }
  EXPECT_EQ(taken, text.size());
}

INSTANTIATE_TEST_SUITE_P(FileIO, LongTextReads, ::testing::ValuesIn(text_read_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Long and short writes mixed, from the start of a file and from the middle
// of a block (appending), reach the file whole and in order, also when
// line ends come thick.
class LongWrites : public ::testing::TestWithParam<int32_t> {};

TEST_P(LongWrites, ReachTheFileWholeAndInOrder) {
  const int32_t mode = GetParam();
  bool appending = mode == 2 || mode == 5, text = mode == 1 || mode == 2;
  // The 4000 bytes already there leave room for 96 more in the first block, so appending starts in
  // the middle of it. They hold no line feed and need no conversion in the expected content.
  std::string before = appending ? std::string(4000, '-') : "";
  std::string written;
  TempDir dir;
  std::string path = dir.path("f");
  write_host_file(path, before);
  int32_t position = 0;
  with_file(path, mode, [&](int32_t file) {
    unsigned seed = 20;
    for (size_t n : {2, 70000, 1, 5000, 4096, 4097, 131072, 3}) {
      // A new seed for each piece makes the pieces differ, so a piece lost, repeated or out of
      // order changes the content.
      std::string piece = random_bytes(n, seed++);
      write_text(file, piece);
      written += piece;
    }
    // Long text with several line ends in every sixteen characters.
    std::string lines;
    // Three rounds give 15 characters, six of them line feeds, so in text mode the output is much
    // longer than the input.
    for (int i = 0; i < 20000; ++i) lines += i % 3 ? "ab\n\n" : "\ncdefg\n";
    write_text(file, lines);
    written += lines;
    // Asked before the file is closed, so it must count bytes still waiting to be written, as well
    // as the carriage returns added in text mode.
    position = file_position(file);
  });
  std::string expected = before + (text ? with_crlf(written) : written);
  EXPECT_TRUE(read_host_file(path) == expected);
  EXPECT_EQ(position, int32_t(expected.size()));
}

INSTANTIATE_TEST_SUITE_P(FileIO, LongWrites, ::testing::Values(1, 2, 4, 5));

TEST(FileIO, TextWrittenAndReadBackIsUnchangedWhateverItHolds) {
  // The carriage return at the end must come back as itself although the file ends right after it.
  std::string bytes = random_bytes(3 * 4096 + 77, 5) + "\r";
  TempDir dir;
  std::string path = dir.path("f");
  with_file(path, 1, [&](int32_t file) { write_text(file, bytes); });
  EXPECT_TRUE(read_host_file(path) == with_crlf(bytes));
  std::string read;
  with_file(path, 0, [&](int32_t file) {
    for (int32_t ch; (ch = file_read_char(file)) >= 0;) read += char(ch);
  });
  EXPECT_TRUE(read == bytes);
}

// --- End, position, seeking -----------------------------------------------------

TEST(FileIO, EndAndPositionFollowTheReading) {
  TempDir dir;
  write_host_file(dir.path("f"), "a\r\nb");
  write_host_file(dir.path("empty"), "");
  std::vector<int32_t> trace;
  with_file(dir.path("f"), 0, [&](int32_t file) {
    for (int i = 0; i < 4; ++i) {
      trace.push_back(file_end(file));
      trace.push_back(file_position(file));
      file_read_char(file);
    }
  });
  // The pairs are end and position before each read. The line end moves the position from 1 to 3
  // in one read, and the end is reported at 4 before a read has returned -1.
  EXPECT_EQ(trace, (std::vector<int32_t>{0, 0, 0, 1, 0, 3, 1, 4}));
  int32_t empty_end = -5;
  with_file(dir.path("empty"), 3, [&](int32_t file) { empty_end = file_end(file); });
  EXPECT_EQ(empty_end, 1);
}

// Another program may make a file shorter or longer while it is read (the
// sharing locks are advisory): the end is where reading finds it, so that a
// loop "while not at the end, read" ends.
TEST(FileIO, TheEndFollowsAFileThatShrinksOrGrowsWhileItIsRead) {
  TempDir dir;
  std::string path = dir.path("f");
  write_host_file(path, std::string(10000, 'a'));
  // Bounds the loops, so that an end never reported shows up as a wrong count instead of a test
  // that hangs.
  constexpr int kLimit = 20000;
  std::vector<int32_t> trace;
  with_file(path, 3, [&](int32_t file) {
    for (int i = 0; i < 10; ++i) file_read_char(file);
    std::filesystem::resize_file(path, 5);
    int reads = 0;
    while (!file_end(file) && reads < kLimit) file_read_char(file), ++reads;
    // The order matters: the list is evaluated from left to right, so the end is tested again
    // after a read has already returned -1.
    trace = {reads, file_read_char(file), file_end(file)};
    std::filesystem::resize_file(path, 4100);  // four more bytes past the buffer read
    reads = 0;
    while (!file_end(file) && reads < kLimit) file_read_char(file), ++reads;
    // Seeking to the end must use the size the file has now, 4100, and neither of the earlier
    // ones.
    trace.insert(trace.end(), {reads, file_position(file), file_seek(file, 0, 2), file_position(file)});
  });
  // The rest of the first block was buffered before the file shrank.
  EXPECT_EQ(trace, (std::vector<int32_t>{4086, -1, 1, 4, 4100, 1, 4100}));
}

std::string pattern(size_t n) {
  std::string s(n, '\0');
  // 251 does not divide 4096, so equal offsets in neighbouring blocks hold different bytes and a
  // seek that lands in the wrong block is noticed.
  for (size_t i = 0; i < n; ++i) s[i] = char(i % 251);
  return s;
}

TEST(FileIO, SeekingInAnInputFile) {
  TempDir dir;
  std::string bytes = pattern(10000);
  write_host_file(dir.path("f"), bytes);
  struct Step {
    int32_t offset, mode, result, next;  // next: the character read after, or -2 for none
  };
  auto at = [&](size_t i) { return int32_t(uint8_t(bytes[i])); };
  // Offsets count from the start in mode 0, from the current position in mode 1, and backwards
  // from the end in mode 2. Each read moves on by one: after byte 0 the position is 1, so 10
  // further reads byte 11, and from 12 a step of 4000 reads byte 4012. The size itself, 10000, is
  // a valid target and reads as the end; 10001 is not, nor is -1 in mode 2, which also lies past
  // the end.
  std::vector<Step> steps = {
      {100, 0, 1, at(100)},  {0, 0, 1, at(0)},      {10, 1, 1, at(11)},   {4000, 1, 1, at(4012)},
      {-4000, 1, 1, at(13)}, {1, 2, 1, at(9999)},   {0, 2, 1, -1},        {10001, 0, 0, -2},
      {-1, 0, 0, -2},        {-1, 2, 0, -2},        {5000, 0, 1, at(5000)}, {10000, 0, 1, -1},
  };
  std::vector<int32_t> results, nexts, errors;
  with_file(dir.path("f"), 3, [&](int32_t file) {
    for (const Step &s : steps) {
      results.push_back(file_seek(file, s.offset, s.mode));
      errors.push_back(file_error(file));
      // -2 stands for no read, because -1 is what a read at the end returns.
      nexts.push_back(s.next == -2 ? -2 : file_read_char(file));
    }
  });
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    EXPECT_EQ(results[i], steps[i].result);
    EXPECT_EQ(nexts[i], steps[i].next);
    // Steps 7 to 9 are the failing seeks. The two that succeed after them still see the flag set.
    EXPECT_EQ(errors[i], i >= 7 ? 1 : 0);  // the flag stays set
  }
}

TEST(FileIO, SeekingInAnOutputFileOverwritesAndExtends) {
  TempDir dir;
  std::string path = dir.path("f");
  std::vector<int32_t> results;
  with_file(path, 4, [&](int32_t file) {
    write_text(file, std::string(10000, '.'));
    results.push_back(file_position(file));
    results.push_back(file_seek(file, 0, 0));
    write_text(file, "J");
    results.push_back(file_seek(file, 5000, 0));
    write_text(file, "X");
    results.push_back(file_seek(file, 0, 1));  // already there
    results.push_back(file_position(file));
    results.push_back(file_seek(file, 0, 2));
    write_text(file, "end");
    // "end" made the size 10003, so this seek fails and sets the error flag. The next one counts
    // from the end: 2 before 10003 is 10001, where "ND" replaces the "nd" just written.
    results.push_back(file_seek(file, 10004, 0));  // beyond the size
    results.push_back(file_error(file));
    results.push_back(file_seek(file, 2, 2));  // 2 before the end
    write_text(file, "ND");
  });
  EXPECT_EQ(results, (std::vector<int32_t>{10000, 1, 1, 1, 5001, 1, 0, 1, 1}));
  std::string expected = "J" + std::string(4999, '.') + "X" + std::string(4999, '.') + "eND";
  EXPECT_TRUE(read_host_file(path) == expected);
}

TEST(FileIO, SeekingInAnAppendedFileWritesWhereItPoints) {
  TempDir dir;
  std::string path = dir.path("f");
  write_host_file(path, "0123456789");
  with_file(path, 2, [&](int32_t file) {
    write_text(file, "ab");
    file_seek(file, 3, 0);
    write_text(file, "x");
  });
  // Appending only sets where writing starts. After the seek the 'x' replaces the byte at offset 3
  // instead of going to the end.
  EXPECT_EQ(read_host_file(path), "012x456789ab");
}

// --- The console files ----------------------------------------------------------

TEST(FileIO, StdioAndStderrWriteToTheConsole) {
  auto out = run_machine([] {
    int32_t io = open_stdio(), err = open_stderr();
    file_write_char('a', io);
    file_write_char('\n', io);
    file_write_int(-42, io);
    write_text(io, " x\ny");
    file_write_real(0.5, io);
    file_write_char('\n', err);
    file_write_int(7, err);
    write_text(err, "e\n");
    file_write_real(-2.5, err);
  });
  // The console files turn line feeds into two bytes as text files do, for single characters and
  // for strings alike.
  EXPECT_EQ(out.out, "a\r\n-42 x\r\ny.5");
  EXPECT_EQ(out.err, "\r\n7e\r\n-2.5");
}

TEST(FileIO, StdioReadsFromTheConsole) {
  RunOptions options;
  options.input = "12 3.5abc\r\nxy";
  std::vector<int32_t> results;
  double real = 0;
  char line[10] = {};
  Record string = Record::with_room(4);
  auto out = run_machine(
      [&] {
        int32_t io = open_stdio(), value = 0;
        results.push_back(file_read_int(io, &value));
        results.push_back(value);
        results.push_back(file_read_real(io, &real));
        results.push_back(file_read_line(io, 10, line));
        results.push_back(file_read_string(io, 4, string.get()));
        results.push_back(file_read_char(io));
      },
      options);
  EXPECT_EQ(out.err, "");
  // The integer read from the console reports -1 with the value 12, where a read from a file
  // reports 1. The real read skips the space before 3.5, and the line read takes "abc" with its
  // line end as 4 characters. The string read reports the full 4 although only "xy" was left.
  EXPECT_EQ(results, (std::vector<int32_t>{-1, 12, 1, 4, 4, -1}));
  EXPECT_EQ(real, 3.5);
  EXPECT_EQ(std::string(line, 4), "abc\n");
  // The end of the input fills the rest of a string with the character 255.
  EXPECT_EQ(string.text(), "xy\xff\xff");
}

// --- Messages -------------------------------------------------------------------

struct MessageCase {
  std::string name;
  // Receives the file number even when opening failed, as those numbers are what some cases test.
  std::function<void(int32_t)> body;  // gets the file the case names
  std::string file;                   // "stdio", "stderr", "failed", "entry2", "closed", "input", "output", "data"
  std::string message;
};

void PrintTo(const MessageCase &c, std::ostream *os) { *os << c.name; }

// The file a case names, opened as it says.
int32_t file_for(const std::string &which, const TempDir &dir) {
  if (which == "stdio") return open_stdio();
  if (which == "stderr") return open_stderr();
  if (which == "failed") return open_path(dir.path("missing"), 0);
  if (which == "entry2") return 2;
  if (which == "unused") return 25;
  if (which == "closed") {
    // Opened and closed again, so the number once belonged to a file but no longer does.
    int32_t f = open_path(dir.path("present"), 0);
    close_file(f);
    return f;
  }
  if (which == "input") return open_path(dir.path("present"), 0);
  if (which == "data") return open_path(dir.path("present"), 3);
  // The remaining name, "append-data", gets mode 5. Both ways of opening create the file, as only
  // "present" exists beforehand.
  return open_path(dir.path("written"), which == "output" ? 1 : 5);
}

std::vector<MessageCase> message_cases() {
  std::vector<MessageCase> cases;
  struct Reader {
    std::string prefix;
    std::function<void(int32_t)> call;
  };
  // The order counts: readers[4] is used below for the message that only the line reader gives on
  // a data file.
  std::vector<Reader> readers = {
      {"freadc", [](int32_t f) { file_read_char(f); }},
      {"freadi", [](int32_t f) { int32_t v; file_read_int(f, &v); }},
      {"freadr", [](int32_t f) { double v; file_read_real(f, &v); }},
      {"freads", [](int32_t f) { file_read_string(f, 4, Record::with_room(4).get()); }},
      {"freadline", [](int32_t f) { char b[4]; file_read_line(f, 4, b); }},
  };
  for (const Reader &r : readers) {
    cases.push_back({r.prefix + "Stderr", r.call, "stderr", r.prefix + ": can't read from stderr"});
    // A failed open, a low number, a number not in use and a closed file must all give the same
    // message.
    for (std::string which : {"failed", "entry2", "unused", "closed"})
      cases.push_back({r.prefix + "NotOpen_" + which, r.call, which, r.prefix + ": can't open this file"});
    cases.push_back({r.prefix + "Output", r.call, "output", r.prefix + ": read from an output file"});
    cases.push_back({r.prefix + "AppendData", r.call, "append-data", r.prefix + ": read from an output file"});
  }
  cases.push_back({"freadlineData", readers[4].call, "data", "freadline: read from a data file"});

  std::vector<Reader> writers = {
      {"fwritec", [](int32_t f) { file_write_char('a', f); }},
      {"fwritei", [](int32_t f) { file_write_int(1, f); }},
      {"fwriter", [](int32_t f) { file_write_real(1.0, f); }},
      {"fwrites", [](int32_t f) { write_text(f, "a"); }},
  };
  for (const Reader &w : writers) {
    for (std::string which : {"failed", "entry2", "closed"})
      cases.push_back({w.prefix + "NotOpen_" + which, w.call, which, w.prefix + ": can't open this file"});
    cases.push_back({w.prefix + "Input", w.call, "input", w.prefix + ": write to an input file"});
    cases.push_back({w.prefix + "Data", w.call, "data", w.prefix + ": write to an input file"});
  }

  auto end = [](int32_t f) { file_end(f); };
  auto position = [](int32_t f) { file_position(f); };
  auto seek = [](int32_t f) { file_seek(f, 0, 0); };
  // The valid modes are 0 to 2, so 3 and -1 lie just outside on either side.
  auto seek_mode3 = [](int32_t f) { file_seek(f, 0, 3); };
  auto seek_negative_mode = [](int32_t f) { file_seek(f, 0, -1); };
  // The cases with two faults fix the order of the checks in fseek: a closed file is reported
  // before a bad mode, and a bad mode before the refusal to seek on stdio.
  cases.insert(cases.end(), {
      {"fendStdio", end, "stdio", "fend: not allowed for stdio and stderr"},
      {"fendStderr", end, "stderr", "fend: not allowed for stdio and stderr"},
      {"fendNotOpen", end, "failed", "fend: can't open file"},
      {"fendClosed", end, "closed", "fend: can't open file"},
      {"fendOutput", end, "output", "fend: not allowed for output files"},
      {"fpositionStdio", position, "stdio", "fposition: not allowed for stdio and stderr"},
      {"fpositionStderr", position, "stderr", "fposition: not allowed for stdio and stderr"},
      {"fpositionNotOpen", position, "failed", "fposition: can't open file"},
      {"fseekStdio", seek, "stdio", "fseek: can't seek on stdio and stderr"},
      {"fseekStderr", seek, "stderr", "fseek: can't seek on stdio and stderr"},
      {"fseekStdioBadMode", seek_mode3, "stdio", "fseek: invalid mode"},
      {"fseekNotOpen", seek, "failed", "fseek: can't open file"},
      {"fseekNotOpenBadMode", seek_mode3, "closed", "fseek: can't open file"},
      {"fseekBadMode", seek_mode3, "input", "fseek: invalid mode"},
      {"fseekNegativeMode", seek_negative_mode, "output", "fseek: invalid mode"},
  });
  return cases;
}

class IOMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(IOMessages, EndTheRunThroughIOError) {
  const MessageCase &c = GetParam();
  TempDir dir;
  write_host_file(dir.path("present"), "12345678");
  bool returned = false;
  auto out = run_machine([&] {
    c.body(file_for(c.file, dir));
    // Reached only if the call comes back. The message must end the run inside the body, so the
    // flag has to stay false.
    returned = true;
  });
  EXPECT_FALSE(returned);
  // The whole error output is compared, so neither opening the file nor ending the run may add a
  // message of its own.
  EXPECT_EQ(out.err, "IO error: " + c.message + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(FileIO, IOMessages, ::testing::ValuesIn(message_cases()),
                         [](const auto &info) { return info.param.name; });

}  // namespace
}  // namespace tirel::test
