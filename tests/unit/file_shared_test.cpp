// Shared read-only files: values with their own positions reading through
// one entry, sharing a unique file, the end, position and seek of shared
// values, and every message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "support/file_test_support.h"
#include "support/test_support.h"

namespace tirel::test {
namespace {

// Drives the shared-file calls, where the caller holds the position and passes it to each read
// while one table entry serves all positions. with_shared writes a host file, opens it inside
// run_machine and expects no message; the bodies collect results in variables outside the run,
// which are compared once it is over. The message cases go the other way: file_for produces a file
// in a named state, the body makes one call on it, and the run must end with one exact message.
std::string pattern(size_t n) {
  std::string s(n, '\0');
  // The bytes repeat every 251, which does not divide 4096, so the same offset in two neighbouring
  // blocks holds different bytes and a read from the wrong block is noticed. The bytes include
  // carriage returns and line feeds, so the content suits data mode.
  for (size_t i = 0; i < n; ++i) s[i] = char(i * 7 % 251);
  return s;
}

// Runs `body` on `content` opened as a shared file in `mode`; fails the test
// on any message.
void with_shared(const std::string &content, int32_t mode, const std::function<void(int32_t)> &body) {
  TempDir dir;
  write_host_file(dir.path("f"), content);
  auto out = run_machine([&] {
    int32_t file = open_s_path(dir.path("f"), mode);
    // Opened files are numbered from 3, and a failed open gives a negative number. The assertion
    // leaves only this lambda, so the body never runs on a file that did not open.
    ASSERT_GE(file, 3);
    body(file);
    close_file(file);
  });
  // A message ends the run and lands in err, so this also shows that the body ran to its end.
  EXPECT_EQ(out.err, "");
}

TEST(SharedFiles, TwoValuesOfOneFileReadIndependently) {
  std::vector<int32_t> trace;
  with_shared("0123456789abcdef", 0, [&](int32_t file) {
    // Only these variables carry the positions. `old` still holds 0 after the other two have moved
    // on, so it must read '0' again.
    int32_t first = 0, second = 10, old = 0;
    for (int i = 0; i < 2; ++i) {
      trace.push_back(file_read_s_char(file, &first));
      trace.push_back(first);
      trace.push_back(file_read_s_char(file, &second));
      trace.push_back(second);
    }
    trace.push_back(file_read_s_char(file, &old));  // the old value reads from where it was
    trace.push_back(old);
  });
  EXPECT_EQ(trace, (std::vector<int32_t>{'0', 1, 'a', 11, '1', 2, 'b', 12, '0', 1}));
}

TEST(SharedFiles, ValuesFarApartReadAlternatelyAcrossManyBuffers) {
  std::string bytes = pattern(20000);
  // The starts lie in blocks 0, 2, 0 and 3 of 4096 bytes, so taking turns keeps moving the one
  // entry between blocks. 4095 is the last byte of block 0, so that value crosses into the next
  // block after a single read.
  std::vector<int32_t> starts = {100, 9000, 4095, 15000};
  std::vector<std::string> read(starts.size());
  std::vector<int32_t> ends;
  with_shared(bytes, 3, [&](int32_t file) {
    std::vector<int32_t> positions = starts;
    for (int step = 0; step < 4000; ++step)
      for (size_t v = 0; v < positions.size(); ++v) {
        int32_t c = file_read_s_char(file, &positions[v]);
        // A negative result means the end, so bytes of 128 and above have to come back as positive
        // numbers to be kept.
        if (c >= 0) read[v] += char(c);
      }
    ends = positions;
  });
  for (size_t v = 0; v < starts.size(); ++v) {
    // The value that starts at 15000 ends at 19000, still inside the 20000 bytes, so all four get
    // their full 4000.
    size_t n = std::min<size_t>(4000, bytes.size() - starts[v]);
    EXPECT_TRUE(read[v] == bytes.substr(starts[v], n)) << "value " << v;
    EXPECT_EQ(ends[v], int32_t(starts[v] + n));
  }
}

TEST(SharedFiles, CarriageReturnAndLineFeedReadAsOneLineEndThatAdvancesTwo) {
  std::vector<int32_t> trace;
  // The carriage return is at offset 4095, the last byte of the first block, and the line feed at
  // 4096 opens the second.
  std::string bytes = std::string(4095, 'x') + "\r\ny";
  with_shared(bytes, 0, [&](int32_t file) {
    // Reading at 1 first puts the entry on the first block; the read at 4095 then has to fetch the
    // next block to find the line feed, and moves its value to 4097.
    for (int32_t start : {1, 4095}) {
      int32_t position = start;
      trace.push_back(file_read_s_char(file, &position));
      trace.push_back(position);
    }
  });
  // The same pair inside one block: from 1 the position goes to 3.
  with_shared("a\r\nb", 0, [&](int32_t file) {
    int32_t position = 1;
    trace.push_back(file_read_s_char(file, &position));
    trace.push_back(position);
  });
  EXPECT_EQ(trace, (std::vector<int32_t>{'x', 2, '\n', 4097, '\n', 3}));
}

TEST(SharedFiles, SharingAUniqueFileContinuesWhereItWas) {
  TempDir dir;
  write_host_file(dir.path("f"), "abcdefg");
  std::vector<int32_t> trace;
  auto out = run_machine([&] {
    int32_t file = open_path(dir.path("f"), 0);
    for (int i = 0; i < 3; ++i) file_read_char(file);
    // Sharing keeps the file's number; the entry changes its kind in place.
    trace.push_back(file_share(file) == file);
    // -1 stands for the place where the unique file was when it was shared, here 3 after three
    // reads. The first read through it turns the value into an ordinary position, 4.
    int32_t value = -1, again = -1, elsewhere = 5;
    trace.push_back(file_s_position(file, -1));
    trace.push_back(file_read_s_char(file, &value));
    trace.push_back(value);
    trace.push_back(file_read_s_char(file, &elsewhere));
    trace.push_back(file_read_s_char(file, &again));  // -1 again: the same byte
    trace.push_back(again);
    // Reading elsewhere has not moved the share start: -1 still means 3, with "defg" ahead of it.
    trace.push_back(file_s_end(file, -1));
    trace.push_back(file_s_position(file, -1));
  });
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(trace, (std::vector<int32_t>{1, 3, 'd', 4, 'f', 'd', 4, 0, 3}));
}

TEST(SharedFiles, SeekingAndTheEndTestOfSharedValues) {
  struct Step {
    int32_t offset, mode, result, position, next;  // next: the character read, or -2 for none
  };
  // Mode 0 counts from the start, 1 from the value's own position and 2 from the end. The rows
  // build on each other: 3 from the second row plus 2 gives 5 in the third, and the last goes back
  // 3 from the 6 set after a refused seek.
  std::vector<Step> steps = {
      {-1, 2, 1, 9, '9'}, {3, 0, 1, 3, '3'},  {2, 1, 1, 5, '5'},  {0, 2, 1, 10, -1},
      {1, 2, 0, 11, -2},  {-1, 0, 0, -1, -2}, {-3, 1, 1, 3, '3'},
  };
  std::vector<int32_t> results, positions, nexts, errors, ends;
  with_shared("0123456789", 0, [&](int32_t file) {
    int32_t position = 0;
    for (const Step &s : steps) {
      // A refused seek returns 0 but still stores the position it worked out, 11 or -1 here.
      results.push_back(file_s_seek(file, s.offset, s.mode, &position));
      positions.push_back(position);
      errors.push_back(file_error(file));
      ends.push_back(s.next == -2 ? -2 : file_s_end(file, position));
      // The read goes through a copy, because the next relative seek must start from where this
      // seek ended and not one character further.
      int32_t copy = position;
      nexts.push_back(s.next == -2 ? -2 : file_read_s_char(file, &copy));
      if (s.next == -2) position = 6;  // go on from a good position
    }
  });
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    EXPECT_EQ(results[i], steps[i].result);
    EXPECT_EQ(positions[i], steps[i].position);
    EXPECT_EQ(nexts[i], steps[i].next);
    // The error flag stays set once a seek has failed: the last step, number 6, succeeds and still
    // reports 1.
    EXPECT_EQ(errors[i], i >= 4 ? 1 : 0);
    // Position 10 is the end itself, a place a value may stand on; the end test gives 1 there and
    // the read gives -1.
    if (steps[i].next != -2) EXPECT_EQ(ends[i], steps[i].position == 10 ? 1 : 0);
  }
}

// A shared value's end test looks where a read would: when the file has
// been made shorter, reading ends where it now ends, for the value that was
// reading and for another one.
TEST(SharedFiles, TheEndFollowsAFileThatShrinksWhileItIsRead) {
  TempDir dir;
  std::string path = dir.path("f");
  write_host_file(path, std::string(10000, 'a'));
  // Bounds the loop in case the end test never turns true; it is twice the original length, so no
  // correct run reaches it.
  constexpr int kLimit = 20000;
  std::vector<int32_t> trace;
  auto out = run_machine([&] {
    int32_t file = open_s_path(path, 3), reading = 0, early = 2;
    // The ten reads bring the first block into the buffer and leave `reading` at 10, beyond the
    // new end at 5.
    for (int i = 0; i < 10; ++i) file_read_s_char(file, &reading);
    std::filesystem::resize_file(path, 5);
    // `reading` goes first, while the old block is still buffered, and gets the 4096 - 10 = 4086
    // bytes left in it. `early` comes after the entry has tried to go on past that block, and
    // finds only the bytes at 2, 3 and 4.
    for (int32_t *value : {&reading, &early}) {
      int reads = 0;
      while (!file_s_end(file, *value) && reads < kLimit) file_read_s_char(file, value), ++reads;
      // A braced list is evaluated from left to right, so the position is taken before the extra
      // read at the end, and the end test comes after it.
      trace.insert(trace.end(), {reads, *value, file_read_s_char(file, value), file_s_end(file, *value)});
    }
    close_file(file);
  });
  EXPECT_EQ(out.err, "");
  // The rest of the first block was buffered before the file shrank.
  EXPECT_EQ(trace, (std::vector<int32_t>{4086, 4096, -1, 1, 3, 5, -1, 1}));
}

TEST(SharedFiles, IntegersRealsStringsAndLinesOfSharedValues) {
  std::vector<int32_t> trace;
  double real = 0;
  std::string line, string;
  // Offsets for following the trace: the space is at 2, the first line end at 5, "line two" at 7,
  // 3.5 at 17, the x at 20, the 7 at 21 and the 8 at 24.
  with_shared("12 34\r\nline two\r\n3.5x7\r\n8", 0, [&](int32_t file) {
    int32_t p = 0, q, value;
    trace.push_back(file_read_s_int(file, &value, &p));
    trace.push_back(value);
    trace.push_back(p);  // the space is not used
    // p stays at 2, so that the 34 can be read a second time further down, after q has gone on to
    // other lines.
    q = p;
    trace.push_back(file_read_s_int(file, &value, &q));
    trace.push_back(value);
    char room[20];
    int32_t count = file_read_s_line(file, 20, room, &q);  // the rest of the line
    trace.push_back(count);
    // The count includes the line feed that the line end was turned into: 9 for "line two", with
    // the position going from 7 to 17.
    count = file_read_s_line(file, 20, room, &q);
    line.assign(room, count);
    trace.push_back(q);
    // The number ends at the x, which is not used, so q stands at 20.
    trace.push_back(file_read_s_real(file, &real, &q));
    trace.push_back(q);
    Record body = Record::with_room(5);
    int32_t start = 0;
    trace.push_back(file_read_s_string(file, 5, body.get(), &start));
    string = body.text();
    trace.push_back(start);
    trace.push_back(file_read_s_int(file, &value, &p));  // the first value again
    trace.push_back(value);
    // Reading a number skips blanks and line ends before it, but not a letter.
    q += 1;  // past the x
    trace.push_back(file_read_s_int(file, &value, &q));
    trace.push_back(value);
    trace.push_back(file_read_s_int(file, &value, &q));
    trace.push_back(value);
  });
  // The line end that ends the 34 is given back whole: the line read from
  // there is just that line end.  The one after the 7 is skipped before the 8.
  EXPECT_EQ(trace, (std::vector<int32_t>{1, 12, 2, 1, 34, 1, 17, 1, 20, 5, 5, 1, 34, 1, 7, 1, 8}));
  EXPECT_EQ(line, "line two\n");
  EXPECT_EQ(real, 3.5);
  EXPECT_EQ(string, "12 34");
}

// The position after a number read from a text file stands just past the
// number, on its terminator, whichever line end it is and wherever it falls
// against the 4096-byte blocks: a read from there sees that line end once,
// both straight on and after the entry has moved elsewhere.
struct NumberEndCase {
  const char *name;
  // Chooses file_read_s_real over file_read_s_int, and which of the two results is checked.
  bool real;
  const char *number;
  const char *terminator;
  // The number is placed to end right before this offset, with spaces filling the file up to it.
  size_t terminator_at;  // file offset of the terminator's first byte
  // A carriage return with its line feed reads as '\n'; one that stands alone stays '\r'.
  int32_t end_char;      // what the terminator reads as
};

void PrintTo(const NumberEndCase &c, std::ostream *os) { *os << c.name; }

class SharedNumberEnd : public ::testing::TestWithParam<NumberEndCase> {};

// Reads the number, then its terminator twice: once going straight on, and once from the saved
// position after a read at the start of the file.
TEST_P(SharedNumberEnd, LeavesThePositionJustPastTheNumber) {
  const NumberEndCase &c = GetParam();
  // For IntCrLfAcrossBlocks: 4095 - 2 puts the "17" at 4093, the carriage return at 4095, the line
  // feed at 4096 and the z at 4097.
  size_t number_at = c.terminator_at - std::strlen(c.number);
  std::string content = std::string(number_at, ' ') + c.number + c.terminator + "z";
  const int32_t past_number = int32_t(c.terminator_at);
  const int32_t past_terminator = past_number + int32_t(std::strlen(c.terminator));
  // -5 is neither a character, the end nor a position that the cases expect, so a step that never
  // ran cannot pass for a good one.
  int32_t read = -5, position = -5, straight = -5, after_straight = -5, moved = -5, after_moved = -5, last = -5;
  int32_t value = 0;
  double real = 0;
  with_shared(content, 0, [&](int32_t file) {
    position = 0;
    read = c.real ? file_read_s_real(file, &real, &position) : file_read_s_int(file, &value, &position);
    // Saved before the reads below, so that the second visit starts from exactly what the number
    // read gave back.
    int32_t again = position, elsewhere = 0;
    after_straight = position;
    straight = file_read_s_char(file, &after_straight);
    // Getting the z right after the terminator shows that the line feed of a pair does not turn up
    // as a second line end.
    last = file_read_s_char(file, &after_straight);
    file_read_s_char(file, &elsewhere);  // the entry moves to the start
    after_moved = again;
    moved = file_read_s_char(file, &after_moved);
  });
  EXPECT_EQ(read, 1);
  if (c.real)
    EXPECT_EQ(real, std::strtod(c.number, nullptr));
  else
    EXPECT_EQ(value, std::atoi(c.number));
  EXPECT_EQ(position, past_number);
  EXPECT_EQ(straight, c.end_char);
  EXPECT_EQ(after_straight, past_terminator + 1);
  EXPECT_EQ(last, 'z');
  EXPECT_EQ(moved, c.end_char);
  EXPECT_EQ(after_moved, past_terminator);
}

// 4095: the terminator starts on the last byte of the first block (a line
// end straddles the blocks); 4096: it starts the second block.
INSTANTIATE_TEST_SUITE_P(
    SharedFiles, SharedNumberEnd,
    ::testing::Values(NumberEndCase{"IntCrLf", false, "17", "\r\n", 5, '\n'},
                      NumberEndCase{"IntLoneCr", false, "17", "\r", 5, '\r'},
                      NumberEndCase{"IntLf", false, "17", "\n", 5, '\n'},
                      NumberEndCase{"IntCrLfAcrossBlocks", false, "17", "\r\n", 4095, '\n'},
                      NumberEndCase{"IntLoneCrAtBlockEnd", false, "17", "\r", 4095, '\r'},
                      NumberEndCase{"IntLfAtBlockEnd", false, "17", "\n", 4095, '\n'},
                      NumberEndCase{"IntCrLfStartingABlock", false, "-17", "\r\n", 4096, '\n'},
                      NumberEndCase{"RealCrLf", true, "2.5", "\r\n", 5, '\n'},
                      NumberEndCase{"RealLoneCr", true, "2.5", "\r", 5, '\r'},
                      NumberEndCase{"RealLf", true, "2.5", "\n", 5, '\n'},
                      NumberEndCase{"RealCrLfAcrossBlocks", true, "2.5", "\r\n", 4095, '\n'},
                      NumberEndCase{"RealLoneCrAtBlockEnd", true, "2.5", "\r", 4095, '\r'},
                      NumberEndCase{"RealLfAtBlockEnd", true, "2.5", "\n", 4095, '\n'},
                      NumberEndCase{"RealCrLfStartingABlock", true, "-2.5e1", "\r\n", 4096, '\n'}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SharedFiles, DataFilesShareIntegers) {
  std::string bytes;
  // Each integer is stored as its four bytes in the machine's own order, the form in which a data
  // file holds it.
  for (int32_t i = 0; i < 3000; ++i) bytes.append(reinterpret_cast<const char *>(&i), 4);
  std::vector<int32_t> values;
  with_shared(bytes, 3, [&](int32_t file) {
    // Positions count bytes, not integers, so integer 2000 is at 8000. After 1000 reads `high`
    // stands at 12000, exactly the end of the file.
    int32_t low = 0, high = 4 * 2000, v;
    for (int i = 0; i < 1000; ++i) {
      file_read_s_int(file, &v, &low);
      values.push_back(v);
      file_read_s_int(file, &v, &high);
      values.push_back(v);
    }
  });
  bool all_right = values.size() == 2000;
  // Stops at the first wrong pair, and the size test before it keeps the indexes in range.
  for (int i = 0; all_right && i < 1000; ++i) all_right = values[2 * i] == i && values[2 * i + 1] == 2000 + i;
  EXPECT_TRUE(all_right);
}

// A failed open is no message: the run goes on, and the negative number can still be asked for its
// error flag.
TEST(SharedFiles, OpeningAMissingFileGivesANegativeNumber) {
  TempDir dir;
  int32_t file = 0, error = 0;
  auto out = run_machine([&] {
    file = open_s_path(dir.path("missing"), 3);
    error = file_error(file);
  });
  EXPECT_EQ(out.err, "");
  EXPECT_LT(file, 0);
  EXPECT_EQ(error, 1);
}

TEST(SharedFiles, UniqueFilesAnswerTheSharedEndAndPositionAsUniqueOnes) {
  TempDir dir;
  write_host_file(dir.path("f"), "ab");
  std::vector<int32_t> trace;
  auto out = run_machine([&] {
    int32_t file = open_path(dir.path("f"), 0);
    for (int i = 0; i < 3; ++i) {
      // 77 lies far beyond the two bytes. For a unique file the position passed in is ignored and
      // the file's own counts, so the answers go 0, 1, 2.
      trace.push_back(file_s_end(file, 77));
      trace.push_back(file_s_position(file, 77));
      file_read_char(file);
    }
  });
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(trace, (std::vector<int32_t>{0, 0, 0, 1, 1, 2}));
}

// --- Messages -------------------------------------------------------------------

struct MessageCase {
  std::string name;
  std::function<void(int32_t)> body;  // gets the file the case names
  // The state that file_for is to produce, and not a file name.
  std::string file;
  std::string message;
};

void PrintTo(const MessageCase &c, std::ostream *os) { *os << c.name; }

// Has to run inside run_machine, because for "huge" and "too-many" the message already comes from
// the open in here. It expects that "present" has been written to `dir`.
int32_t file_for(const std::string &which, const TempDir &dir) {
  if (which == "stdio") return open_stdio();
  if (which == "stderr") return open_stderr();
  if (which == "failed") return open_s_path(dir.path("missing"), 0);
  // Opens hand out numbers from 3, so no file opened by name ever stands behind 2.
  if (which == "entry2") return 2;
  if (which == "closed") {
    int32_t f = open_s_path(dir.path("present"), 0);
    close_file(f);
    // The number is kept after the closing, to be used on an entry that is no longer open.
    return f;
  }
  if (which == "unique") return open_path(dir.path("present"), 0);
  // Mode 1 opens for writing, and sharing such a file does not make it a shared one.
  if (which == "shared-output") return file_share(open_path(dir.path("written"), 1));
  if (which == "shared-reopened-for-writing") {
    int32_t f = open_s_path(dir.path("present"), 0);
    // Reopening turns a shared entry back into a unique one, now for output.
    re_open_file(f, 1);
    return f;
  }
  if (which == "shared-data") return open_s_path(dir.path("present"), 3);
  if (which == "unique-output") return open_path(dir.path("written"), 1);
  if (which == "huge") {
    write_host_file(dir.path("huge"), "");
    // A sparse file of 2^32 + 10 bytes, a length that does not fit in 32 bits.
    std::filesystem::resize_file(dir.path("huge"), (uintmax_t(1) << 32) + 10);
    return open_s_path(dir.path("huge"), 0);
  }
  if (which == "too-many") {
    // Fills the 17 entries from 3 to 19, so that the shared open after them finds none free.
    for (int i = 0; i < 17; ++i) open_path(dir.path("present"), 0);
    return open_s_path(dir.path("present"), 0);
  }
  // Reached for "shared" and for any name not listed above, so a new state needs its own line.
  return open_s_path(dir.path("present"), 0);
}

// Builds the checks common to the five read calls as a product, ten cases for each reader, and
// adds the messages that belong to single calls. The name of a case is the reader's prefix and the
// situation, which keeps the names apart.
std::vector<MessageCase> message_cases() {
  struct Reader {
    std::string prefix, unique_name;
    // The position comes by value, so each call works on its own copy and a case leaves nothing
    // behind for another.
    std::function<void(int32_t, int32_t)> call;  // file, position
  };
  std::vector<Reader> readers = {
      {"sfreadc", "freadc", [](int32_t f, int32_t p) { file_read_s_char(f, &p); }},
      {"sfreadi", "freadi", [](int32_t f, int32_t p) { int32_t v; file_read_s_int(f, &v, &p); }},
      {"sfreadr", "freadr", [](int32_t f, int32_t p) { double v; file_read_s_real(f, &v, &p); }},
      {"sfreads", "freads", [](int32_t f, int32_t p) { file_read_s_string(f, 4, Record::with_room(4).get(), &p); }},
      {"sfreadline", "freadline", [](int32_t f, int32_t p) { char b[4]; file_read_s_line(f, 4, b, &p); }},
  };
  std::vector<MessageCase> cases;
  for (const Reader &r : readers) {
    // Copies the call and the position into the case. A reference to `r` would dangle, since the
    // cases run after this function has returned.
    auto at = [call = r.call](int32_t position) { return [call, position](int32_t f) { call(f, position); }; };
    cases.push_back({r.prefix + "Stderr", at(0), "stderr", r.prefix + ": can't read from stderr"});
    cases.push_back({r.prefix + "Stdio", at(0), "stdio", r.prefix + ": can't read from stdio, use " + r.unique_name});
    for (std::string which : {"failed", "entry2", "closed"})
      cases.push_back({r.prefix + "NotOpen_" + which, at(0), which, r.prefix + ": can't open this file"});
    cases.push_back({r.prefix + "Unique", at(0), "unique", r.prefix + ": can't read from a unique file"});
    // -1 means the share start only for a file that has been shared; on a unique one it gets the
    // same refusal as 0.
    cases.push_back({r.prefix + "UniqueAtShareStart", at(-1), "unique", r.prefix + ": can't read from a unique file"});
    // Sharing leaves an output file unique: its buffer holds unwritten bytes.
    cases.push_back({r.prefix + "SharedOutput", at(0), "shared-output", r.prefix + ": can't read from a unique file"});
    // "present" has 8 bytes. A value may stand at 8, the end; 9 is the first position that is
    // refused.
    cases.push_back({r.prefix + "BeyondTheEnd", at(9), "shared", r.prefix + ": seek failed"});
    // -5, because -1 has a meaning of its own.
    cases.push_back({r.prefix + "Negative", at(-5), "shared", r.prefix + ": seek failed"});
  }
  cases.push_back({"sfreadcSharedReopenedForWriting", [](int32_t f) { int32_t p = 0; file_read_s_char(f, &p); },
                   "shared-reopened-for-writing", "sfreadc: can't read from a unique file"});
  cases.push_back({"sfseekSharedReopenedForWriting", [](int32_t f) { int32_t p = 0; file_s_seek(f, 0, 0, &p); },
                   "shared-reopened-for-writing", "sfseek: can't seek on a unique file"});
  cases.push_back({"sfreadlineData", [](int32_t f) { char b[4]; int32_t p = 0; file_read_s_line(f, 4, b, &p); },
                   "shared-data", "sfreadline: read from a data file"});

  auto open_mode = [](int32_t mode) {
    // The file passed in is not used. The name opened here does not exist, which alone would only
    // give a negative number, so the message must come from the mode.
    return [mode](int32_t) {
      TempDir elsewhere;
      open_s_path(elsewhere.path("x"), mode);
    };
  };
  // For the cases where file_for itself has to end the run.
  auto nothing = [](int32_t) {};
  auto end = [](int32_t f) { file_s_end(f, 0); };
  auto position = [](int32_t f) { file_s_position(f, 0); };
  auto seek = [](int32_t f) { int32_t p = 0; file_s_seek(f, 0, 0, &p); };
  // Modes go from 0 to 2. On stdio and stderr the expected message is the one about the mode, so
  // the mode is tested before the kind of file.
  auto seek_mode3 = [](int32_t f) { int32_t p = 0; file_s_seek(f, 0, 3, &p); };
  cases.insert(cases.end(), {
      {"sfopenMode1", open_mode(1), "stdio", "sfopen: invalid file mode"},
      {"sfopenMode2", open_mode(2), "stdio", "sfopen: invalid file mode"},
      {"sfopenMode4", open_mode(4), "stdio", "sfopen: invalid file mode"},
      {"sfopenMode5", open_mode(5), "stdio", "sfopen: invalid file mode"},
      {"sfopenMode6", open_mode(6), "stdio", "sfopen: invalid file mode"},
      {"sfopenTooManyFiles", nothing, "too-many", "sfopen: too many files"},
      {"sfopenHuge", nothing, "huge", "sfopen: can't get eof"},
      {"sfendStdio", end, "stdio", "sfend: not allowed for stdio and stderr"},
      {"sfendStderr", end, "stderr", "sfend: not allowed for stdio and stderr"},
      {"sfendNotOpen", end, "failed", "sfend: can't open file"},
      {"sfendClosed", end, "closed", "sfend: can't open file"},
      {"sfendUniqueOutput", end, "unique-output", "sfend: not allowed for output files"},
      {"sfpositionStdio", position, "stdio", "sfposition: not allowed for stdio and stderr"},
      {"sfpositionStderr", position, "stderr", "sfposition: not allowed for stdio and stderr"},
      {"sfpositionNotOpen", position, "failed", "sfposition: can't open file"},
      {"sfseekStdio", seek, "stdio", "sfseek: can't seek on stdio"},
      {"sfseekStderr", seek, "stderr", "sfseek: can't seek on stderr"},
      {"sfseekStdioBadMode", seek_mode3, "stdio", "sfseek: invalid mode"},
      {"sfseekStderrBadMode", seek_mode3, "stderr", "sfseek: invalid mode"},
      {"sfseekNotOpen", seek, "failed", "sfseek: can't open file"},
      {"sfseekUnique", seek, "unique", "sfseek: can't seek on a unique file"},
      {"sfseekBadMode", seek_mode3, "shared", "sfseek: invalid mode"},
  });
  return cases;
}

class SharedMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(SharedMessages, EndTheRunThroughIOError) {
  const MessageCase &c = GetParam();
  TempDir dir;
  write_host_file(dir.path("present"), "12345678");
  // Stays false only if the call, or the open before it, never comes back; a message printed by a
  // call that then returned would fail the test.
  bool returned = false;
  auto out = run_machine([&] {
    c.body(file_for(c.file, dir));
    returned = true;
  });
  EXPECT_FALSE(returned);
  EXPECT_EQ(out.err, "IO error: " + c.message + "\r\n");
}

// ValuesIn copies the cases, so the vector returned here need not outlive the registration.
INSTANTIATE_TEST_SUITE_P(SharedFiles, SharedMessages, ::testing::ValuesIn(message_cases()),
                         [](const auto &info) { return info.param.name; });

}  // namespace
}  // namespace tirel::test
