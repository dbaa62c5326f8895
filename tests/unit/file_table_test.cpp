// The file table: opening in every mode, the high-water rule and reuse of
// entries, the standard files, closing, reopening and their messages.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "support/file_test_support.h"
#include "support/test_support.h"

namespace tirel::test {
namespace {

// Opens, closes and reopens files through the table and checks the entry numbers, the return
// values and what ends up in the host files. The calls are made inside run_machine, which starts
// with an empty table and collects the messages; results are mostly carried out in variables and
// compared after the run. A failed open shows as a negative number or a 0 from reopening and lets
// the run go on, while misuse ends it with a message. Many expectations rest on two numbers: files
// get entries 3 to 19, and buffers follow the 4096-byte blocks of the file.
std::string read_all(int32_t file, int32_t room = 1 << 16) {
  Record body = Record::with_room(room);
  file_read_string(file, room, body.get());
  return body.text();
}

// --- Opening in every mode ------------------------------------------------------

struct OpenCase {
  // As the table below shows: 0 reads text, 1 writes it and 2 appends to it; 3, 4 and 5 do the
  // same for data. Text turns a line end of two bytes into one on reading and back on writing,
  // while data passes unchanged.
  int32_t mode;
  bool exists;                  // the file exists before the open
  bool opens;
  const char *expected_content; // after writing "new\n" (output) or as read (input)
};

void PrintTo(const OpenCase &c, std::ostream *os) {
  *os << "mode " << c.mode << (c.exists ? ", existing file" : ", missing file");
}

class OpenModes : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenModes, OpenActsAsTheModeSays) {
  const OpenCase c = GetParam();
  TempDir dir;
  std::string path = dir.path("file");
  if (c.exists) write_host_file(path, "old\r\n");
  // Decides whether the body reads or writes, and where the expected content is looked for: in
  // what was read, or in the host file after closing.
  bool input = c.mode == 0 || c.mode == 3;
  int32_t file = 0, closed = -1;
  std::string read;
  auto out = run_machine([&] {
    file = open_path(path, c.mode);
    // Leaves only the lambda; the run ends normally, and the checks for a refused open follow
    // below.
    if (file < 0) return;
    if (input) {
      read = read_all(file);
    } else {
      write_text(file, "new\n");
    }
    closed = close_file(file);
  });
  EXPECT_EQ(out.err, "");
  if (!c.opens) {
    EXPECT_LT(file, 0);
    // A read mode must not create the missing file.
    EXPECT_FALSE(host_file_exists(path));
    return;
  }
  EXPECT_EQ(file, 3);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(input ? read : read_host_file(path), c.expected_content);
}

// The second row of each pair starts without the file: the read modes 0 and 3 fail, the others
// create it. Mode 5 on an existing file keeps the old "\r\n" and adds a bare "\n", since data is
// not converted.
INSTANTIATE_TEST_SUITE_P(
    FileTable, OpenModes,
    ::testing::Values(OpenCase{0, true, true, "old\n"}, OpenCase{0, false, false, ""},
                      OpenCase{1, true, true, "new\r\n"}, OpenCase{1, false, true, "new\r\n"},
                      OpenCase{2, true, true, "old\r\nnew\r\n"}, OpenCase{2, false, true, "new\r\n"},
                      OpenCase{3, true, true, "old\r\n"}, OpenCase{3, false, false, ""},
                      OpenCase{4, true, true, "new\n"}, OpenCase{4, false, true, "new\n"},
                      OpenCase{5, true, true, "old\r\nnew\n"}, OpenCase{5, false, true, "new\n"}));

// --- The table ------------------------------------------------------------------

TEST(FileTable, SeventeenFilesOpenAndTheEighteenthEndsTheRun) {
  TempDir dir;
  std::vector<int32_t> numbers;
  bool returned = false;
  auto out = run_machine([&] {
    for (int i = 0; i < 17; ++i) numbers.push_back(open_path(dir.path("f" + std::to_string(i)), 1));
    open_path(dir.path("one-more"), 1);
    returned = true;
  });
  std::vector<int32_t> expected;
  // Seventeen numbers, 3 to 19; the ones below 3 are not given to files opened by name.
  for (int32_t entry = 3; entry <= 19; ++entry) expected.push_back(entry);
  EXPECT_EQ(numbers, expected);
  EXPECT_FALSE(returned);
  EXPECT_EQ(out.err, "IO error: fopen: too many files\r\n");
  // The full table is noticed before the host file is created.
  EXPECT_FALSE(host_file_exists(dir.path("one-more")));
}

TEST(FileTable, EntriesAreHandedOutUpToTheHighWaterCountThenReusedLowestFirst) {
  TempDir dir;
  std::vector<int32_t> numbers;
  auto out = run_machine([&] {
    // The count so far makes each file name new, so no open meets a file that is still open.
    auto open_next = [&] { numbers.push_back(open_path(dir.path("f" + std::to_string(numbers.size())), 1)); };
    for (int i = 0; i < 3; ++i) open_next();  // 3, 4, 5
    close_file(4);
    // Entry 4 is free at this point and is still passed over.
    open_next();  // 6: the high-water count goes on while below 20
    while (numbers.back() < 19) open_next();
    // 12 is closed before 9, but 9 is handed out first: the lowest number wins, not the order of
    // closing.
    close_file(12);
    close_file(9);
    open_next();  // 4, closed first of all, is the lowest free entry
    open_next();  // 9
    open_next();  // 12
  });
  EXPECT_EQ(out.err, "");
  // Without three numbers the iterator arithmetic on the next line would run off the front.
  ASSERT_GE(numbers.size(), 3u);
  std::vector<int32_t> last(numbers.end() - 3, numbers.end());
  EXPECT_EQ(numbers[3], 6);
  EXPECT_EQ(last, (std::vector<int32_t>{4, 9, 12}));
}

TEST(FileTable, AClosedEntryReopensByTheNameItKeepsUntilReused) {
  TempDir dir;
  write_host_file(dir.path("a"), "first file");
  write_host_file(dir.path("b"), "second file");
  std::string from_a, from_b;
  int32_t reused = 0;
  auto out = run_machine([&] {
    int32_t a = open_path(dir.path("a"), 0);
    // With `a` these fill all 17 entries, so the open of "b" has no fresh entry left and must
    // reuse entry 3.
    for (int i = 0; i < 16; ++i) open_path(dir.path("filler" + std::to_string(i)), 1);
    close_file(a);
    // Only the number is given; the name comes from the closed entry.
    EXPECT_EQ(re_open_file(a, 0), 1);
    from_a = read_all(a);
    close_file(a);
    reused = open_path(dir.path("b"), 0);
    close_file(reused);
    // The entry now keeps the name "b", so the same number reopens the second file.
    EXPECT_EQ(re_open_file(reused, 0), 1);
    from_b = read_all(reused);
  });
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(from_a, "first file");
  EXPECT_EQ(reused, 3);
  EXPECT_EQ(from_b, "second file");
}

TEST(FileTable, AMissingFileGivesANegativeNumberThatClosesWithOneAndReportsAnError) {
  TempDir dir;
  int32_t file = 0, closed = 0, error = 0, opened_after = 0;
  auto out = run_machine([&] {
    file = open_path(dir.path("missing"), 0);
    // Closing a failed open is allowed and returns 1, unlike closing an entry that has already
    // been closed, which ends the run.
    closed = close_file(file);
    error = file_error(file);
    opened_after = open_path(dir.path("missing"), 3);
    opened_after = open_path(dir.path("present"), 1);  // the failed opens took no entry
  });
  EXPECT_EQ(out.err, "");
  EXPECT_LT(file, 0);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(opened_after, 3);
}

// --- What cannot be opened: a failed open, at once, nothing else touched -------

// The name "victim", a zero byte and ".tmp" would name the file "victim" if
// the zero cut it short.
TEST(FileTable, ANameWithAZeroByteIsAFailedOpenInEveryModeAndTouchesNoOtherFile) {
  TempDir dir;
  std::string victim = dir.path("victim");
  // The length is given because a plain literal would end at its zero byte, leaving only the name
  // "victim".
  std::string name = victim + std::string("\0.tmp", 5);
  write_host_file(victim, "keep");
  std::vector<int32_t> numbers;
  int32_t reopened = -1, next = 0;
  auto out = run_machine([&] {
    // Modes 1 and 4 would empty the victim and 2 and 5 would open it for appending, if the name
    // were cut short.
    for (int32_t mode = 0; mode <= 5; ++mode) numbers.push_back(open_path(name, mode));
    numbers.push_back(open_s_path(name, 0));
    numbers.push_back(open_s_path(name, 3));
    // Here the zero comes last; cut short, the name would create the file "missing".
    numbers.push_back(open_path(dir.path("missing") + std::string("\0", 1), 1));
    next = open_path(victim, 0);  // the failed opens took no entry
    reopened = re_open_file(next, 1) + 10 * close_file(next);
  });
  EXPECT_EQ(out.err, "");
  for (size_t i = 0; i < numbers.size(); ++i) EXPECT_LT(numbers[i], 0) << "open " << i;
  EXPECT_EQ(next, 3);
  // Both calls gave 1: 1 + 10 * 1.
  EXPECT_EQ(reopened, 11);
  EXPECT_EQ(read_host_file(victim), "");  // emptied by the reopening, not before
  EXPECT_FALSE(host_file_exists(dir.path("missing")));
}

// A pipe waits for its other end: opening one must not.  The alarm ends a
// run that waits.
TEST(FileTable, APipeIsAFailedOpenWithoutWaitingForAWriterOrAReader) {
  TempDir dir;
  std::string pipe = dir.path("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::vector<int32_t> numbers;
  // By default the signal ends the whole test program after 20 seconds, so a waiting open cannot
  // hang it for good.
  alarm(20);
  auto out = run_machine([&] {
    for (int32_t mode = 0; mode <= 5; ++mode) numbers.push_back(open_path(pipe, mode));
    numbers.push_back(open_s_path(pipe, 0));
  });
  alarm(0);
  EXPECT_EQ(out.err, "");
  // Six modes and one shared open. The size also shows that none of them ended the run early.
  ASSERT_EQ(numbers.size(), 7u);
  for (size_t i = 0; i < numbers.size(); ++i) EXPECT_LT(numbers[i], 0) << "open " << i;
}

// Positions are signed 32-bit numbers: a file longer than 2^31 - 1 bytes is
// refused by every opening that would keep its length (sparse files, so
// they take no space).
TEST(FileTable, AFileLongerThanAPositionCanExpressIsAFailedOpen) {
  TempDir dir;
  std::string largest = dir.path("largest"), longer = dir.path("longer"), grows = dir.path("grows");
  write_host_file(largest, "");
  // 2^31 - 1 bytes: the end of this file is exactly the largest signed 32-bit position, so it must
  // still open.
  std::filesystem::resize_file(largest, (uintmax_t(1) << 31) - 1);
  std::vector<int32_t> numbers, largest_positions;
  int32_t reopened = -1, error_after = -1;
  auto out = run_machine([&] {
    // The first length too many, one in between and the largest that fits in 32 bits. As signed
    // numbers all three would be negative. From 2^32 on the open ends the run with a message,
    // which the cases at the end cover.
    for (uintmax_t size : {uintmax_t(1) << 31, (uintmax_t(3) << 30) + 5, (uintmax_t(1) << 32) - 1}) {
      write_host_file(longer, "");
      std::filesystem::resize_file(longer, size);
      // Modes 1 and 4 are left out because they empty the file, so its old length does not matter.
      for (int32_t mode : {0, 2, 3, 5}) numbers.push_back(open_path(longer, mode));
      numbers.push_back(open_s_path(longer, 3));
    }
    int32_t file = open_path(largest, 3);
    // Goes to the end, where the position is INT32_MAX and the end test gives 1.
    file_seek(file, 0, 2);
    largest_positions = {file, file_position(file), file_end(file)};
    close_file(file);
    // Opening for appending starts at the end, so the position is already the largest one before
    // any write.
    int32_t appended = open_path(largest, 5);
    largest_positions.push_back(file_position(appended));
    close_file(appended);
    int32_t small = open_path(grows, 4);
    // The file is made longer behind the back of the open entry; the length is looked at again
    // when it is reopened.
    std::filesystem::resize_file(grows, uintmax_t(1) << 31);
    reopened = re_open_file(small, 3);
    error_after = file_error(small);
  });
  EXPECT_EQ(out.err, "");
  ASSERT_EQ(numbers.size(), 15u);
  for (size_t i = 0; i < numbers.size(); ++i) EXPECT_LT(numbers[i], 0) << "open " << i;
  // The leading 3 shows that the fifteen refused opens took no entry.
  EXPECT_EQ(largest_positions, (std::vector<int32_t>{3, INT32_MAX, 1, INT32_MAX}));
  EXPECT_EQ(reopened, 0);
  EXPECT_EQ(error_after, 1);
}

// Nor does writing make a file longer than that: what would lie beyond is
// not written, and the error flag says so.
TEST(FileTable, WritingStopsAtTheLargestPosition) {
  TempDir dir;
  std::string path = dir.path("f");
  write_host_file(path, "");
  // Leaves room for exactly 9 more bytes before the largest position.
  std::filesystem::resize_file(path, (uintmax_t(1) << 31) - 10);
  std::vector<int32_t> results;
  auto out = run_machine([&] {
    // 9 bytes just fit and bring the position to INT32_MAX. The 5000 after them and then the
    // single byte find no room: the flag is set at once, the position does not move and the close
    // returns 0.
    for (size_t n : {9, 5000, 1}) {
      int32_t file = open_path(path, 5);
      write_text(file, std::string(n, 'x'));
      results.push_back(file_error(file));
      results.push_back(file_position(file));
      results.push_back(close_file(file));
    }
  });
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(results, (std::vector<int32_t>{0, INT32_MAX, 1, 1, INT32_MAX, 0, 1, INT32_MAX, 0}));
  // The refused writes have not made the file longer.
  EXPECT_EQ(std::filesystem::file_size(path), uintmax_t(INT32_MAX));
}

TEST(FileTable, AFileOpenForReadingIsNotOpenedForWritingAsWell) {
  TempDir dir;
  std::string path = dir.path("f");
  write_host_file(path, "kept");
  int32_t reader = 0, second_reader = 0, writer = 0, writer_after_close = 0;
  std::string while_read;
  auto out = run_machine([&] {
    // Two readers may be open together, one for text and one for data.
    reader = open_path(path, 0);
    second_reader = open_path(path, 3);
    // Opening for writing would empty the file, so it has to be refused before the contents are
    // touched.
    writer = open_path(path, 1);
    while_read = read_host_file(path);
    close_file(reader);
    close_file(second_reader);
    writer_after_close = open_path(path, 1);
  });
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(reader, 3);
  EXPECT_EQ(second_reader, 4);
  EXPECT_LT(writer, 0);
  EXPECT_EQ(while_read, "kept");
  // Entries 3 and 4 are free again, but the high-water count goes on to 5.
  EXPECT_EQ(writer_after_close, 5);
  EXPECT_EQ(read_host_file(path), "");
}

TEST(FileTable, EachRunStartsWithAnEmptyTableAndStdioClosed) {
  TempDir dir;
  int32_t first = 0, second = 0;
  for (int run = 0; run < 2; ++run) {
    auto out = run_machine([&] {
      (run == 0 ? first : second) = open_path(dir.path("f"), 1);
      // If the table outlived the run, the second run would get 5 for its first file, and its
      // open_stdio would end it with a message.
      open_path(dir.path("g"), 1);  // left open
      open_stdio();
    });
    EXPECT_EQ(out.err, "");
  }
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 3);
}

// --- The standard files ---------------------------------------------------------

TEST(FileTable, StdioOpensOnceUntilClosedAndStderrAlways) {
  std::vector<int32_t> results;
  auto out = run_machine([&] {
    // A braced list is evaluated from left to right, so these calls run in the order written:
    // stderr may be opened twice and closed twice, while stdio needs a close between two opens.
    results = {open_stderr(), open_stderr(), close_file(0), close_file(0),
               open_stdio(),  close_file(1), open_stdio(),  open_stdio()};
  });
  EXPECT_EQ(out.err, "IO error: stdio: already open\r\n");
  // The last open_stdio halts before the list is made.
  EXPECT_TRUE(results.empty());
  results.clear();
  // The same without the last open: the opens return the fixed numbers 0 and 1, and the closes
  // return 1.
  out = run_machine([&] { results = {open_stderr(), open_stderr(), close_file(0), open_stdio(), close_file(1), open_stdio()}; });
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(results, (std::vector<int32_t>{0, 0, 1, 1, 1, 1}));
}

// --- Closing --------------------------------------------------------------------

// Everything written before close_file is in the file, however the writes
// fall on the 4096-byte buffers.
class NothingLost : public ::testing::TestWithParam<size_t> {};

TEST_P(NothingLost, EverythingWrittenBeforeCloseIsInTheFile) {
  size_t size = GetParam();
  // The size is the seed, so each size gets the same bytes on every run.
  std::string bytes = random_bytes(size, unsigned(size));
  TempDir dir;
  int32_t closed_data = 0, closed_text = 0;
  auto out = run_machine([&] {
    for (int32_t mode : {4, 1}) {
      int32_t file = open_path(dir.path(mode == 4 ? "data" : "text"), mode);
      // Alternate strings of awkward lengths with single characters.
      for (size_t i = 0; i < bytes.size();) {
        // The lengths follow from the offset, 1 at 0 and 3 at 2, and grow up to 1500, so strings
        // start and end at many places within a buffer. min keeps the last one inside the data.
        size_t run = std::min<size_t>(bytes.size() - i, 1 + i % 1500);
        write_text(file, std::string_view(bytes).substr(i, run));
        i += run;
        if (i < bytes.size()) file_write_char(uint8_t(bytes[i++]), file);
      }
      (mode == 4 ? closed_data : closed_text) = close_file(file);
    }
  });
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(closed_data, 1);
  EXPECT_EQ(closed_text, 1);
  // Compared as a plain truth, so a failure does not print up to 50000 random bytes.
  EXPECT_TRUE(read_host_file(dir.path("data")) == bytes);
  // The text file is longer than the data by one byte for each line end, so the same input meets
  // the buffer borders at other places.
  EXPECT_TRUE(read_host_file(dir.path("text")) == with_crlf(bytes));
}

// Nothing at all, one byte, either side of a full buffer, several buffers with a rest, and a long
// file.
INSTANTIATE_TEST_SUITE_P(FileTable, NothingLost, ::testing::Values(0, 1, 4095, 4096, 4097, 3 * 4096 + 5, 50000));

// A failed write shows at the latest when the file is closed.
class FailedWrite : public ::testing::TestWithParam<size_t> {};

TEST_P(FailedWrite, MakesCloseReturnZero) {
  size_t size = GetParam();
  int32_t error_before_close = -1, closed = -1;
  auto out = run_machine([&] {
    // Opens like any file, but a write that reaches this Linux device fails for lack of space.
    int32_t file = open_path("/dev/full", 4);
    ASSERT_EQ(file, 3);
    write_text(file, std::string(size, 'x'));
    error_before_close = file_error(file);
    closed = close_file(file);
  });
  EXPECT_EQ(out.err, "");
  // Up to a buffer's worth stays unwritten until the close.
  EXPECT_EQ(error_before_close, size > 4096 ? 1 : 0);
  // Returns 0 whether the failure came from an earlier write or from the last one, made by the
  // close itself.
  EXPECT_EQ(closed, 0);
}

// 4096 bytes just fill the buffer and stay there; the next byte forces the first write, so 4097
// shows the error before the close.
INSTANTIATE_TEST_SUITE_P(FileTable, FailedWrite, ::testing::Values(1, 4096, 4097, 3 * 4096));

// --- Buffers on file blocks -----------------------------------------------------

TEST(FileTable, AppendingFillsTheRestOfTheLastBlockFirst) {
  TempDir dir;
  std::string path = dir.path("file");
  // 96 bytes short of the first block, so the buffer for appending ends where the block does.
  write_host_file(path, std::string(4000, 'a'));
  std::vector<uintmax_t> sizes;
  auto out = run_machine([&] {
    int32_t file = open_path(path, 5);
    for (int i = 0; i < 200; ++i) {
      file_write_char('b', file);
      // i counts from 0: at 95 the 96 bytes are all buffered, at 96 the next one has pushed them
      // out. At 199 the other 104 are still waiting, and the close writes them.
      if (i == 95 || i == 96 || i == 199) sizes.push_back(std::filesystem::file_size(path));
    }
    close_file(file);
  });
  EXPECT_EQ(out.err, "");
  // The first buffer holds 96 bytes: the 97th byte writes it, up to 4096.
  EXPECT_EQ(sizes, (std::vector<uintmax_t>{4000, 4096, 4096}));
  EXPECT_EQ(read_host_file(path), std::string(4000, 'a') + std::string(200, 'b'));
}

// --- Reopening ------------------------------------------------------------------

TEST(FileTable, ReopeningWritesWhatIsBufferedAndOpensInTheNewMode) {
  TempDir dir;
  std::string path = dir.path("file");
  std::string read_back;
  std::vector<int32_t> results;
  auto out = run_machine([&] {
    int32_t file = open_path(path, 1);
    write_text(file, "abc\n");
    // The four characters are still buffered here. They must be in the file before it is opened
    // for reading, or the read below would miss them.
    results.push_back(re_open_file(file, 0));  // flushes, reads from the start
    read_back = read_all(file);
    results.push_back(re_open_file(file, 2));  // appends
    write_text(file, "def");
    results.push_back(close_file(file));
    // The entry is closed but keeps its name, so it can be opened again. This time it is data, and
    // the line feed that follows stays a single byte.
    results.push_back(re_open_file(file, 5));  // a closed entry, appending data
    write_text(file, "\n");
    results.push_back(close_file(file));
    // The standard files can be reopened by number as well. stdio has not been opened in this run,
    // and the call still returns 1; stderr takes a mode for writing.
    results.push_back(re_open_file(1, 0));
    results.push_back(re_open_file(0, 1));
  });
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(read_back, "abc\n");
  EXPECT_EQ(results, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(read_host_file(path), "abc\r\ndef\n");
}

TEST(FileTable, ReopeningForWritingReplacesAnExistingFileAndRefusesAMissingOne) {
  TempDir dir;
  std::string path = dir.path("file");
  write_host_file(path, "old contents");
  int32_t replaced = -1, refused = -1, error_after = -1;
  uintmax_t size_after_replace = 99;
  auto out = run_machine([&] {
    int32_t file = open_path(path, 0);
    replaced = re_open_file(file, 4);
    // Looked at before the close: the old contents go when the file is reopened, not with the
    // first write.
    size_after_replace = std::filesystem::file_size(path);
    close_file(file);
    unlink(path.c_str());
    // open_path in mode 1 would create the missing file; reopening returns 0 and creates nothing.
    refused = re_open_file(file, 1);
    error_after = file_error(file);  // the entry stays closed
    // Adds 10 if the second try succeeds, so a total of 0 stands for two refusals.
    refused += 10 * re_open_file(file, 1);  // and can be tried again
  });
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(size_after_replace, 0u);
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(error_after, 1);
  EXPECT_FALSE(host_file_exists(path));
}

// The flag of a failed write or a failed read; nothing is left buffered, so
// the reopening itself loses nothing.
TEST(FileTable, ReopeningClearsTheErrorFlag) {
  TempDir dir;
  write_host_file(dir.path("present"), "x");
  std::vector<int32_t> before, after;
  auto out = run_machine([&] {
    int32_t full = open_path("/dev/full", 4);
    write_text(full, std::string(8192, 'x'));  // two whole blocks, written at once
    int32_t read = open_path(dir.path("present"), 3), value;
    // An integer takes four bytes and the file has one, so the read fails and sets the flag.
    file_read_int(read, &value);  // one byte of four
    for (int32_t file : {full, read}) {
      before.push_back(file_error(file));
      // Each file is reopened in its own mode, so only the flag changes. The closes then return 1,
      // as no failed write is left to report.
      re_open_file(file, file == full ? 4 : 3);
      after.push_back(file_error(file));
      after.push_back(close_file(file));
    }
  });
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(before, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(after, (std::vector<int32_t>{0, 1, 0, 1}));
}

// Bytes still buffered when a file is reopened are written first; when that
// fails they are lost, and the reopened file says so.
TEST(FileTable, AReopeningThatCannotWriteTheBufferedBytesKeepsTheErrorFlagSet) {
  std::vector<int32_t> results;
  auto out = run_machine([&] {
    // Text and data, so both ways of writing are covered.
    for (int32_t mode : {1, 4}) {
      int32_t file = open_path("/dev/full", mode);
      write_text(file, "lost\n");
      results.push_back(file_error(file));   // still buffered
      // The reopening itself succeeds and returns 1; the loss shows in the flag and, once more, in
      // the 0 from the close.
      results.push_back(re_open_file(file, mode));
      results.push_back(file_error(file));
      results.push_back(close_file(file));
    }
  });
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(results, (std::vector<int32_t>{0, 1, 1, 0, 0, 1, 1, 0}));
}

// --- Messages -------------------------------------------------------------------

// A file whose length does not fit in 32 bits: sparse, so it takes no space.
std::string make_huge_file(const TempDir &dir) {
  std::string path = dir.path("huge");
  write_host_file(path, "");
  std::filesystem::resize_file(path, (uintmax_t(1) << 32) + 10);
  return path;
}

struct MessageCase {
  const char *name;
  // Runs inside the machine with the test's own directory, where "present" holds one byte.
  std::function<void(const TempDir &)> body;
  const char *message;
};

void PrintTo(const MessageCase &c, std::ostream *os) { *os << c.name; }

class TableMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(TableMessages, EndTheRunThroughIOError) {
  const MessageCase &c = GetParam();
  TempDir dir;
  write_host_file(dir.path("present"), "x");
  bool returned = false;
  auto out = run_machine([&] {
    c.body(dir);
    returned = true;
  });
  EXPECT_FALSE(returned);
  EXPECT_EQ(out.err, std::string("IO error: ") + c.message + "\r\n");
}

// Where a case breaks two rules, the message shows which is tested first: reopening stderr in mode
// 6 reports the mode.
const MessageCase kTableMessages[] = {
    {"OpenModeAbove5", [](const TempDir &d) { open_path(d.path("present"), 6); }, "fopen: invalid file mode"},
    {"OpenNegativeMode", [](const TempDir &d) { open_path(d.path("present"), -1); }, "fopen: invalid file mode"},
    {"OpenHugeForAppending", [](const TempDir &d) { open_path(make_huge_file(d), 2); }, "fopen: can't seek to eof"},
    {"OpenHugeForReading", [](const TempDir &d) { open_path(make_huge_file(d), 3); }, "fopen: can't get eof"},
    {"StdioTwice", [](const TempDir &) { open_stdio(), open_stdio(); }, "stdio: already open"},
    {"CloseStdioNotOpen", [](const TempDir &) { close_file(1); }, "fclose: file not open (stdio)"},
    {"CloseClosedEntry",
     [](const TempDir &d) {
       // The first close is proper and frees the entry; the second one finds it closed and ends
       // the run.
       int32_t f = open_path(d.path("present"), 0);
       close_file(f);
       close_file(f);
     },
     "fclose: file not open"},
    {"CloseUnusedEntry", [](const TempDir &) { close_file(7); }, "fclose: file not open"},
    {"ReopenModeAbove5", [](const TempDir &) { re_open_file(0, 6); }, "freopen: invalid file mode"},
    {"ReopenStderrForReadingText", [](const TempDir &) { re_open_file(0, 0); },
     "freopen: stderr can't be opened for reading"},
    {"ReopenStderrForReadingData", [](const TempDir &) { re_open_file(0, 3); },
     "freopen: stderr can't be opened for reading"},
    {"ReopenFailedOpen", [](const TempDir &d) { re_open_file(open_path(d.path("missing"), 0), 0); },
     "freopen: file not open"},
    {"ReopenEntry2", [](const TempDir &) { re_open_file(2, 0); }, "freopen: file not open"},
    {"ReopenUnusedEntry", [](const TempDir &) { re_open_file(5, 0); }, "freopen: file not open"},
    {"ReopenHugeForAppending",
     [](const TempDir &d) {
       // The file starts small and is made huge while open, because an open of a huge file would
       // already end the run with a message of its own.
       int32_t f = open_path(d.path("grows"), 1);
       std::filesystem::resize_file(d.path("grows"), (uintmax_t(1) << 32) + 10);
       re_open_file(f, 5);
     },
     "freopen: can't seek to eof"},
    {"ReopenHugeForReading",
     [](const TempDir &d) {
       // Mode 4 creates the file; reopening in mode 0 then needs its length, which no longer fits.
       int32_t f = open_path(d.path("grows"), 4);
       std::filesystem::resize_file(d.path("grows"), (uintmax_t(1) << 32) + 10);
       re_open_file(f, 0);
     },
     "freopen: can't get eof"},
};

INSTANTIATE_TEST_SUITE_P(FileTable, TableMessages, ::testing::ValuesIn(kTableMessages),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tirel::test
