// The file entries for compiled code: the register and BC stack rule of
// their arguments and results, the edge cases of each group of entries,
// strings and lines read straight into the heap (the heap words used, a
// line longer than the free heap, a line longer than the heap, the 4096-byte
// buffer boundaries).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/file_test_support.h"
#include "support/test_support.h"
#include "tirel/console.h"
#include "tirel/file_entries.h"

using namespace tirel;
using namespace tirel::test;

namespace {

using Entry = void (*)();

// Calls an entry with the basic arguments placed by the rule (one in B0;
// else B1, B0, the rest on the BC stack with the third on top) and gives
// back its `results` basic results read by the same rule.  The BC stack is
// where it was once the results are taken off.
std::vector<int32_t> call_entry(Entry entry, std::vector<int32_t> args, size_t results) {
  uint32_t bc_before = bsp;
  for (size_t i = args.size(); i-- > 2;) push_b(args[i]);
  if (args.size() == 1) B0 = args[0];
  if (args.size() >= 2) B1 = args[0], B0 = args[1];
  entry();
  std::vector<int32_t> r;
  if (results == 1) r.push_back(B0);
  if (results >= 2) r = {B1, B0};
  for (size_t i = 2; i < results; ++i) r.push_back(pop_b());
  EXPECT_EQ(bsp, bc_before) << "BC stack left unbalanced";
  return r;
}

// A string node in A0 for the entries that take a name or a string.
void name_in_a0(const std::string &text) { A0 = make_string(text); }

std::string text_of_a0() {
  EXPECT_EQ(word(A0), _STRING__ + 2);
  return std::string(string_text(A0));
}

bool stress_on() {
  const char *s = std::getenv("TIREL_GC_STRESS");
  return s && std::atoi(s) > 0;
}

TEST(FileEntries, OpeningMissingFilesAndTheConsole) {
  TempDir dir;
  std::string missing = dir.path("missing.txt");
  RunOutput r = run_checked([&] {
    name_in_a0(missing);
    std::vector<int32_t> opened = call_entry(openF, {TIREL_FILE_READ_TEXT}, 3);
    EXPECT_EQ(opened[0], 0);
    EXPECT_LT(opened[1], 0);
    EXPECT_EQ(opened[2], -1);
    EXPECT_EQ(call_entry(errorF, {opened[1], -1}, 3), (std::vector<int32_t>{1, opened[1], -1}));
    name_in_a0(missing);
    std::vector<int32_t> shared = call_entry(openSF, {TIREL_FILE_READ_DATA}, 3);
    EXPECT_EQ(shared[0], 0);
    EXPECT_LT(shared[1], 0);
    EXPECT_EQ(call_entry(stdioF, {}, 2), (std::vector<int32_t>{1, -1}));
    EXPECT_EQ(call_entry(stderrF, {}, 2), (std::vector<int32_t>{0, -1}));
  });
  EXPECT_EQ(r.err, "");
}

// Writing every kind of value, then reading each back through the entries.
TEST(FileEntries, WritingAndReadingUniqueFiles) {
  TempDir dir;
  std::string path = dir.path("values.txt");
  RunOutput r = run_checked([&] {
    name_in_a0(path);
    std::vector<int32_t> opened = call_entry(openF, {TIREL_FILE_WRITE_TEXT}, 3);
    ASSERT_EQ(opened[0], 1);
    int32_t f = opened[1];
    EXPECT_EQ(call_entry(writeFC, {'x', f, -1}, 2), (std::vector<int32_t>{f, -1}));
    EXPECT_EQ(call_entry(writeFI, {-42, f, -1}, 2), (std::vector<int32_t>{f, -1}));
    EXPECT_EQ(call_entry(writeFC, {' ', f, -1}, 2), (std::vector<int32_t>{f, -1}));
    F0 = 2.5;
    EXPECT_EQ(call_entry(writeFR, {f, -1}, 2), (std::vector<int32_t>{f, -1}));
    name_in_a0(" line\nlast");
    EXPECT_EQ(call_entry(writeFS, {f, -1}, 2), (std::vector<int32_t>{f, -1}));
    EXPECT_EQ(call_entry(positionF, {f, -1}, 3), (std::vector<int32_t>{19, f, -1}));
    EXPECT_EQ(call_entry(reopenF, {f, -1, TIREL_FILE_READ_TEXT}, 3), (std::vector<int32_t>{1, f, -1}));

    EXPECT_EQ(call_entry(readFC, {f, -1}, 4), (std::vector<int32_t>{1, 'x', f, -1}));
    EXPECT_EQ(call_entry(readFI, {f, -1}, 4), (std::vector<int32_t>{1, -42, f, -1}));
    F0 = 0;
    EXPECT_EQ(call_entry(readFR, {f, -1}, 3), (std::vector<int32_t>{1, f, -1}));
    EXPECT_EQ(F0, 2.5);
    EXPECT_EQ(call_entry(readLineF, {f, -1}, 2), (std::vector<int32_t>{f, -1}));
    EXPECT_EQ(text_of_a0(), " line\n");
    EXPECT_EQ(call_entry(endF, {f, -1}, 3), (std::vector<int32_t>{0, f, -1}));
    EXPECT_EQ(call_entry(errorF, {f, -1}, 3), (std::vector<int32_t>{0, f, -1}));
    EXPECT_EQ(call_entry(readFI, {f, -1}, 4), (std::vector<int32_t>{0, 0, f, -1}));  // sets the error flag
    EXPECT_EQ(call_entry(errorF, {f, -1}, 3), (std::vector<int32_t>{1, f, -1}));
    EXPECT_EQ(call_entry(seekF, {f, -1, 4, TIREL_SEEK_END}, 3), (std::vector<int32_t>{1, f, -1}));
    EXPECT_EQ(call_entry(readLineF, {f, -1}, 2), (std::vector<int32_t>{f, -1}));
    EXPECT_EQ(text_of_a0(), "last");
    EXPECT_EQ(call_entry(endF, {f, -1}, 3), (std::vector<int32_t>{1, f, -1}));
    EXPECT_EQ(call_entry(readFC, {f, -1}, 4), (std::vector<int32_t>{0, 0, f, -1}));
    EXPECT_EQ(call_entry(readLineF, {f, -1}, 2), (std::vector<int32_t>{f, -1}));
    EXPECT_EQ(text_of_a0(), "");
    EXPECT_EQ(call_entry(closeF, {f, -1}, 1), (std::vector<int32_t>{0}));  // after the error
  });
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_host_file(path), "x-42 2.5 line\r\nlast");
}

// readFS and readSFS reserve n characters and keep only what was read.
TEST(FileEntries, ReadingStringsUsesOnlyTheWordsRead) {
  TempDir dir;
  std::string path = dir.path("four.bin");
  write_host_file(path, "abcd");
  struct Way {
    Entry open, read;
    int32_t n, heap_bytes;
    const char *text;
  };
  for (const Way &w : {Way{openF, readFS, 10, 12, "abcd"}, Way{openSF, readSFS, 10, 12, "abcd"},
                       Way{openF, readFS, 3, 12, "abc"}, Way{openSF, readSFS, 0, 8, ""},
                       Way{openF, readFS, -5, 8, ""}}) {
    RunOutput r = run_checked([&] {
      name_in_a0(path);
      std::vector<int32_t> opened = call_entry(w.open, {TIREL_FILE_READ_DATA}, 3);
      ASSERT_EQ(opened[0], 1);
      uint32_t hp_before = hp;
      std::vector<int32_t> file = call_entry(w.read, {opened[1], opened[2], w.n}, 2);
      EXPECT_EQ(text_of_a0(), w.text);
      if (!stress_on()) {
        EXPECT_EQ(A0, hp_before);
        EXPECT_EQ(hp - hp_before, uint32_t(w.heap_bytes)) << w.n;
      }
      EXPECT_EQ(file[0], opened[1]);
      EXPECT_EQ(file[1], w.open == openSF ? int32_t(std::string(w.text).size()) : -1);
    });
    EXPECT_EQ(r.err, "") << w.n;
  }
}

// Shared values keep their own positions; a CR LF read as "\n" counts 2.
TEST(FileEntries, SharedFilesGiveNewPositions) {
  TempDir dir;
  std::string path = dir.path("shared.txt");
  write_host_file(path, "a\r\nb 17 2.5 \r\nrest\r\n");
  RunOutput r = run_checked([&] {
    name_in_a0(path);
    std::vector<int32_t> opened = call_entry(openSF, {TIREL_FILE_READ_TEXT}, 3);
    ASSERT_EQ(opened, (std::vector<int32_t>{1, opened[1], 0}));
    int32_t f = opened[1];
    EXPECT_EQ(call_entry(readSFC, {f, 0}, 4), (std::vector<int32_t>{1, 'a', f, 1}));
    EXPECT_EQ(call_entry(readSFC, {f, 1}, 4), (std::vector<int32_t>{1, '\n', f, 3}));
    EXPECT_EQ(call_entry(readSFC, {f, 0}, 4), (std::vector<int32_t>{1, 'a', f, 1}));  // the old value again
    EXPECT_EQ(call_entry(readSFI, {f, 4}, 4), (std::vector<int32_t>{1, 17, f, 7}));
    F0 = 0;
    EXPECT_EQ(call_entry(readSFR, {f, 7}, 3), (std::vector<int32_t>{1, f, 11}));
    EXPECT_EQ(F0, 2.5);
    EXPECT_EQ(call_entry(readLineSF, {f, 11}, 2), (std::vector<int32_t>{f, 14}));
    EXPECT_EQ(text_of_a0(), " \n");
    EXPECT_EQ(call_entry(positionSF, {f, 14}, 1), (std::vector<int32_t>{14}));
    EXPECT_EQ(call_entry(endSF, {f, 14}, 1), (std::vector<int32_t>{0}));
    EXPECT_EQ(call_entry(seekSF, {f, 14, -1, TIREL_SEEK_END}, 3), (std::vector<int32_t>{1, f, 19}));
    EXPECT_EQ(call_entry(readSFC, {f, 19}, 4), (std::vector<int32_t>{1, '\n', f, 20}));
    EXPECT_EQ(call_entry(endSF, {f, 20}, 1), (std::vector<int32_t>{1}));
    EXPECT_EQ(call_entry(readSFC, {f, 20}, 4), (std::vector<int32_t>{0, 0, f, 20}));
  });
  EXPECT_EQ(r.err, "");
}

// A unique input file shared after 3 bytes: the shared value (-1) reads on
// from there.
TEST(FileEntries, SharingAUniqueFile) {
  TempDir dir;
  std::string path = dir.path("share.bin");
  write_host_file(path, "0123456");
  RunOutput r = run_checked([&] {
    name_in_a0(path);
    int32_t f = call_entry(openF, {TIREL_FILE_READ_DATA}, 3)[1];
    for (int i = 0; i < 3; ++i) call_entry(readFC, {f, -1}, 4);
    EXPECT_EQ(call_entry(shareF, {f, -1}, 2), (std::vector<int32_t>{f, -1}));
    EXPECT_EQ(call_entry(readSFC, {f, -1}, 4), (std::vector<int32_t>{1, '3', f, 4}));
  });
  EXPECT_EQ(r.err, "");
}

// --- Lines ------------------------------------------------------------------------

// Reads every line of a file through readLineF or readLineSF.
std::vector<std::string> read_all_lines(const std::string &path, bool shared) {
  std::vector<std::string> lines;
  name_in_a0(path);
  std::vector<int32_t> file = call_entry(shared ? openSF : openF, {TIREL_FILE_READ_TEXT}, 3);
  EXPECT_EQ(file[0], 1);
  file.erase(file.begin());
  for (;;) {
    file = call_entry(shared ? readLineSF : readLineF, file, 2);
    std::string line = text_of_a0();
    if (line.empty()) break;
    lines.push_back(line);
  }
  return lines;
}

// Lines that end at the 4096-byte buffer boundaries: exactly at one, one
// byte after, with the CR of a CR LF the last byte of a block and its LF the
// first of the next.
TEST(FileEntries, LinesAcrossBufferBoundaries) {
  struct Layout {
    const char *what;
    std::vector<size_t> lengths;  // of each line's text, before its CR LF
  };
  const std::vector<Layout> layouts = {
      {"LF at 4095", {4094, 10}},      // "x…x\r\n" ends exactly at 4096
      {"CR at 4095", {4095, 10}},      // CR last of the block, LF first of the next
      {"CR at 4096", {4096, 10}},      // CR LF both in the second block
      {"many", {1000, 2000, 1093, 0, 4094, 8190, 3}},
  };
  TempDir dir;
  for (const Layout &layout : layouts) {
    std::string file_bytes, expected_text;
    std::vector<std::string> expected;
    char c = 'a';
    for (size_t n : layout.lengths) {
      std::string line(n, c);
      c = c == 'z' ? 'a' : char(c + 1);
      file_bytes += line + "\r\n";
      expected.push_back(line + "\n");
    }
    std::string path = dir.path("lines.txt");
    write_host_file(path, file_bytes);
    for (bool shared : {false, true}) {
      RunOutput r = run_checked([&] {
        std::vector<std::string> lines = read_all_lines(path, shared);
        ASSERT_EQ(lines.size(), expected.size()) << layout.what;
        for (size_t i = 0; i < lines.size(); ++i)
          EXPECT_EQ(lines[i], expected[i]) << layout.what << " line " << i << (shared ? " (shared)" : "");
      });
      EXPECT_EQ(r.err, "") << layout.what;
    }
  }
}

// A line longer than the free heap when it is read, but not than the heap
// after a collection: read whole after one collection.  The heap is first
// filled with garbage (under GC stress every allocation collects, so there
// it cannot be filled).
TEST(FileEntries, LineLongerThanTheFreeHeap) {
  TempDir dir;
  std::string path = dir.path("long.txt");
  std::string line;
  for (int i = 0; line.size() < 300000; ++i) line += std::to_string(i) + ' ';
  write_host_file(path, "short\n" + line + "\nafter\n");
  for (bool shared : {false, true}) {
    RunOptions options;
    options.heap_size = 1 << 20;
    options.flags = TIREL_FLAG_SHOW_GC;
    RunOutput r = run_machine(
        [&] {
          name_in_a0(path);
          std::vector<int32_t> file = call_entry(shared ? openSF : openF, {TIREL_FILE_READ_TEXT}, 3);
          file.erase(file.begin());
          file = call_entry(shared ? readLineSF : readLineF, file, 2);
          if (text_of_a0() != "short\n") w_print_string("first line wrong\n");
          for (int i = 0; i < 200 && heap_end_after_gc - hp > 150000; ++i) make_string(std::string(4000, 'g'));
          if (!stress_on() && heap_end_after_gc - hp > 150000) w_print_string("heap not filled\n");
          if (!stress_on()) ew_print_string("-- the line\n");
          file = call_entry(shared ? readLineSF : readLineF, file, 2);
          if (text_of_a0() != line + "\n") w_print_string("long line wrong\n");
          file = call_entry(shared ? readLineSF : readLineF, file, 2);
          if (text_of_a0() != "after\n") w_print_string("last line wrong\n");
          w_print_string("done");
        },
        options);
    EXPECT_EQ(r.out, "done") << shared;
    if (!stress_on()) {
      std::string during = r.err.substr(r.err.find("-- the line"));
      size_t collections = 0;
      for (size_t at = 0; (at = during.find("Heap use after", at)) != std::string::npos; ++at) ++collections;
      EXPECT_EQ(collections, 1u) << r.err;
    }
  }
}

// A line longer than the whole heap ends the run with "Heap full.".
TEST(FileEntries, LineLongerThanTheHeap) {
  TempDir dir;
  std::string path = dir.path("huge.txt");
  write_host_file(path, std::string(3 << 20, 'h') + "\n");
  for (bool shared : {false, true}) {
    RunOptions options;
    options.heap_size = 1 << 20;
    RunOutput r = run_machine(
        [&] {
          name_in_a0(path);
          std::vector<int32_t> file = call_entry(shared ? openSF : openF, {TIREL_FILE_READ_TEXT}, 3);
          file.erase(file.begin());
          call_entry(shared ? readLineSF : readLineF, file, 2);
          w_print_string("returned");
        },
        options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "") << shared;
    EXPECT_EQ(r.err, "Heap full.\r\n") << shared;
  }
}

}  // namespace
