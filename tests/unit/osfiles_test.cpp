// osfiles: the file and process services as C functions and through the
// Tirel module's wrappers: existence, removal and modification times, the
// current directory, the temporary name, sessions, and a child's output
// read back in pieces of 16 bytes.
#include "tirel/osfiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "support/delay_module.h"
#include "support/file_test_support.h"
#include "support/library_calls.h"
#include "support/test_support.h"

namespace tirel::test {
namespace {

// The first word holds the byte count and the characters follow it, so a NUL inside the text does
// not end it. The result is a copy and stays valid whatever later happens to the record.
std::string text_of(const uint32_t *record) { return {reinterpret_cast<const char *>(record + 1), record[0]}; }

// F_GETFD fails on a closed descriptor and changes nothing on an open one. The system gives freed
// numbers out again, so the answer is only meaningful before anything else is opened.
bool handle_is_open(int32_t handle) { return fcntl(handle, F_GETFD) >= 0; }

// Sets a file's last write to a local date and time.
void set_modified(const std::string &path, int year, int month, int day, int hours, int minutes, int seconds) {
  struct tm local {};
  // tm_year counts from 1900 and tm_mon from 0: June 2021 is stored as 121 and 5.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hours;
  local.tm_min = minutes;
  local.tm_sec = seconds;
  // With -1, mktime works out itself whether summer time applies; a fixed 0 would put a June time
  // an hour off in a zone that has it.
  local.tm_isdst = -1;
  // The first entry is the access time, the second the modification time that the tests read back.
  struct timeval times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0);
}

// Waits until every writer of the pipes has gone (the child has ended), so
// that all its output is in the pipes before the first read.
void wait_for_child_end(std::vector<int32_t> handles) {
  // Nothing is read here, so the child's whole output must fit in the pipes: a child blocked on a
  // full pipe would never end. Use this for small outputs only.
  for (int32_t h : handles) {
    pollfd p{h, POLLIN, 0};
    for (;;) {
      // poll gives 0 after 10 seconds with nothing to report and -1 on an error; both fail here
      // and leave the helper, not the calling test.
      ASSERT_GE(poll(&p, 1, 10000), 1) << "the child does not end";
      // POLLHUP is reported without being asked for, and may come together with POLLIN, so unread
      // bytes do not hide the end.
      if (p.revents & POLLHUP) break;
      usleep(1000);  // bytes without the end yet: the child is still writing
    }
  }
}

// A file that a program started in a session of its own writes: its
// contents once it is there, "" after 10 seconds.
std::string wait_for_file(const std::string &path) {
  // 1000 tries with a pause of 10 ms make the 10 seconds.
  for (int i = 0; i < 1000; ++i) {
    if (host_file_exists(path)) return read_host_file(path);
    usleep(10000);
  }
  return "";
}

// What one read call gave: whether to go on reading, and the text from each pipe. A read of a
// single pipe leaves error empty.
struct Piece {
  int32_t more;
  std::string output, error;
  // Lets EXPECT_EQ compare whole lists, so the places where the output was cut are checked as well
  // as its characters.
  bool operator==(const Piece &) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it to show the pieces of a failed
// comparison as text.
void PrintTo(const Piece &p, std::ostream *os) { *os << "(" << p.more << ", \"" << p.output << "\", \"" << p.error << "\")"; }

std::vector<Piece> read_all(int32_t handle) {
  std::vector<Piece> pieces;
  // Starting from 1 forces a first read, and the closing piece with more 0 is stored too: 40 bytes
  // give four pieces, not three. The cap ends the loop if a read never reports the end.
  for (int32_t more = 1; more && pieces.size() < 100000;) {
    const uint32_t *text;
    int32_t same;
    OSFileReadString(handle, &more, &text, &same);
    EXPECT_EQ(same, handle);
    // text_of copies the characters before the next read, so an earlier piece does not depend on
    // its record staying unchanged.
    pieces.push_back({more, text_of(text), ""});
  }
  return pieces;
}

std::vector<Piece> read_all_2(int32_t output, int32_t error) {
  std::vector<Piece> pieces;
  // One flag serves both pipes, so the loop runs until both have ended; a pipe that ends sooner
  // adds empty texts meanwhile.
  for (int32_t more = 1; more && pieces.size() < 100000;) {
    const uint32_t *output_text, *error_text;
    int32_t output_out, error_out;
    OSFileReadString2(output, error, &more, &output_text, &error_text, &output_out, &error_out);
    EXPECT_EQ(output_out, output);
    EXPECT_EQ(error_out, error);
    pieces.push_back({more, text_of(output_text), text_of(error_text)});
  }
  return pieces;
}

// The alphabet over and over, the pattern the tests expect from the child's "out n" and "err n". A
// shorter result is a prefix of a longer one, and since 16 is no multiple of 26, neighbouring full
// pieces differ.
std::string letters(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += char('a' + i % 26);
  return s;
}

// --- Files and the directory --------------------------------------------------

TEST(OsFiles, ExistsAndRemove) {
  TempDir dir;
  write_host_file(dir.path("file"), "x");
  ASSERT_EQ(mkdir(dir.path("sub").c_str(), 0755), 0);
  struct Case {
    std::string path;
    int32_t exists, removed, exists_after;
  } cases[] = {
      {dir.path("file"), 1, 1, 0},
      {dir.path("sub"), 1, 0, 1},  // a directory is not removed
      {dir.path("missing"), 0, 0, 0},
      {"", 0, 0, 0},
  };
  // The order of the calls matters: the third shows what the removal really did. "file" gives 1,
  // 1, 0; "sub" gives 1, 0, 1 because it is refused and stays.
  for (const Case &c : cases) {
    Record name(c.path);
    EXPECT_EQ(OSFileExists(name.get()), c.exists) << c.path;
    EXPECT_EQ(OSFileRemove(name.get()), c.removed) << c.path;
    EXPECT_EQ(OSFileExists(name.get()), c.exists_after) << c.path;
  }
}

TEST(OsFiles, ModifiedInTwoSecondUnits) {
  TempDir dir;
  struct Case {
    int year, month, day, hours, minutes, seconds;
    // The seconds halved with the remainder dropped: 31 gives 15, 59 gives 29 and 2 gives 1.
    int32_t two_seconds;
  } cases[] = {
      {2021, 6, 15, 10, 20, 31, 15},
      {1999, 12, 31, 23, 59, 59, 29},
      {1980, 1, 2, 0, 0, 0, 0},
      {2024, 2, 29, 12, 1, 2, 1},
  };
  for (const Case &c : cases) {
    std::string path = dir.path("f");
    write_host_file(path, "x");
    // This has to follow the write, which itself sets the modification time to the present.
    set_modified(path, c.year, c.month, c.day, c.hours, c.minutes, c.seconds);
    int32_t v[7];
    EXPECT_EQ(OSFileModified(Record(path).get(), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), 1);
    // The first value repeats the function's result, 1 for a file that exists. The times were set
    // as local time and are expected back as local time, whatever the zone.
    EXPECT_EQ(std::vector<int32_t>(v, v + 7),
              (std::vector<int32_t>{1, c.year, c.month, c.day, c.hours, c.minutes, c.two_seconds}))
        << c.year << "-" << c.month << "-" << c.day << " " << c.hours << ":" << c.minutes << ":" << c.seconds;
  }
  // A missing file: exists 0, the other results not written.
  int32_t v[7] = {-7, -7, -7, -7, -7, -7, -7};
  // None of the results could properly be -7, so a value still at -7 was not touched.
  EXPECT_EQ(OSFileModified(Record(dir.path("missing")).get(), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), 0);
  EXPECT_EQ(std::vector<int32_t>(v, v + 7), (std::vector<int32_t>{0, -7, -7, -7, -7, -7, -7}));
}

TEST(OsFiles, TheStartUpDirectoryIsTheCurrentOneAsAPosixPath) {
  // An open descriptor leads back to the old directory whatever chdir does in between.
  int saved = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  TempDir dir;
  // One name may usually have up to 255 bytes, so a path this long has to be built from two nested
  // directories of 200 each.
  std::string deep = dir.path(std::string(200, 'd'));
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  deep += "/" + std::string(200, 'e');  // beyond the kernel's 300 bytes
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  for (const std::string &path : {std::string("/"), dir.path(""), deep}) {
    ASSERT_EQ(chdir(path.c_str()), 0);
    char real[4096];
    // getcwd gives the resolved path, so a symbolic link or a trailing slash in the path given to
    // chdir does not upset the comparison.
    ASSERT_NE(getcwd(real, sizeof real), nullptr);
    EXPECT_EQ(text_of(OSFileStartUpDir(0)), real);
  }
  // Go back before dir is destroyed at the end of the test, so that the process is not left
  // standing in a removed directory.
  ASSERT_EQ(fchdir(saved), 0);
  close(saved);
}

TEST(OsFiles, TheTemporaryNameComesBackUnchanged) {
  for (const char *name : {"", "tmp/work.$$$"}) {
    Record record(name);
    // This compares pointers: the caller gets its own record back, not a copy with equal text.
    EXPECT_EQ(OSFileTempFileName(record.get()), record.get());
    EXPECT_EQ(record.text(), name);
  }
}

TEST(OsFiles, ANewApplicationRunsInASessionOfItsOwn) {
  TempDir dir;
  for (int32_t pm : {0, 1}) {
    // Each value of pm gets its own file name; otherwise the second wait could be satisfied by the
    // first run's file.
    std::string path = dir.path("made-" + std::to_string(pm));
    std::string arguments = "file " + path + " \"two words\" x";
    EXPECT_EQ(OSFileStartNewApplication(pm, Record(TIREL_TEST_CHILD).get(), Record(arguments).get()), 0);
    // The quoted words arrive as one argument, and the child joins what follows the path with "|".
    EXPECT_EQ(wait_for_file(path), "two words|x");
  }
  EXPECT_NE(OSFileStartNewApplication(0, Record(dir.path("missing")).get(), Record("").get()), 0);
}

// --- A child's output ------------------------------------------------------

TEST(OsFiles, AChildsOutputComesInPiecesOfSixteen) {
  // Starting values of -1 make sure that a result the call did not write cannot pass for a zero or
  // an open handle.
  int32_t start = -1, code = -1, handle = -1;
  EXPECT_EQ(OSFileStartSubApplicationAndReturnStdOut(Record(TIREL_TEST_CHILD).get(), Record("out 40").get(), &start,
                                                     &code, &handle),
            0);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(code, 0);
  std::string all = letters(40);
  // 40 bytes are 16 + 16 + 8. The short third piece still says more 1; the end is a piece of its
  // own, empty and with more 0.
  EXPECT_EQ(read_all(handle), (std::vector<Piece>{{1, all.substr(0, 16), ""},
                                                  {1, all.substr(16, 16), ""},
                                                  {1, all.substr(32, 8), ""},
                                                  {0, "", ""}}));
  // The read that reports the end also closes the handle, so the caller must not close it again.
  EXPECT_FALSE(handle_is_open(handle));
}

TEST(OsFiles, OutputAndErrorTogether) {
  int32_t start, code, output, error;
  EXPECT_EQ(OSFileStartSubApplicationAndReturnStdOutAndStdError(Record(TIREL_TEST_CHILD).get(),
                                                                Record("out 40 err 20").get(), &start, &code, &output,
                                                                &error),
            0);
  EXPECT_EQ(code, 0);
  // How much each read finds in the two pipes depends on timing while the child writes. Once it
  // has ended, the cuts are exact; 40 and 20 bytes fit in the pipes, so it can end unread.
  wait_for_child_end({output, error});
  std::string out = letters(40), err = letters(20);
  // The error text runs out after 16 + 4 bytes, but more stays 1 in the third piece because 8
  // bytes of output are left.
  EXPECT_EQ(read_all_2(output, error), (std::vector<Piece>{{1, out.substr(0, 16), err.substr(0, 16)},
                                                           {1, out.substr(16, 16), err.substr(16, 4)},
                                                           {1, out.substr(32, 8), ""},
                                                           {0, "", ""}}));
  EXPECT_FALSE(handle_is_open(output));
  EXPECT_FALSE(handle_is_open(error));
}

// The child fills its error pipe (more than the host's 64 KiB) before it
// writes any output: reading both in turn must not wait on the output alone.
TEST(OsFiles, AFullErrorPipeDoesNotStallTheReading) {
  // The default action of SIGALRM ends the whole test process, so alarm(0) has to cancel it once
  // the reading is done.
  alarm(60);  // a stall ends the test instead of hanging it
  int32_t start, code, output, error;
  OSFileStartSubApplicationAndReturnStdOutAndStdError(Record(TIREL_TEST_CHILD).get(),
                                                      Record("err 70000 out 5").get(), &start, &code, &output, &error);
  ASSERT_EQ(start, 0);
  std::string out, err;
  // Only the size limit and the joined texts are checked, as the cuts depend on timing here. 70000
  // bytes need at least 4375 pieces, far below the cap in read_all_2.
  for (const Piece &p : read_all_2(output, error)) {
    EXPECT_LE(p.output.size(), 16u);
    EXPECT_LE(p.error.size(), 16u);
    out += p.output;
    err += p.error;
  }
  alarm(0);
  EXPECT_EQ(out, letters(5));
  EXPECT_EQ(err, letters(70000));
}

TEST(OsFiles, AMissingProgramFailsToStartAndItsHandlesAreClosed) {
  TempDir dir;
  Record missing(dir.path("no-such-program"));
  // start begins at 0 and code at -1, the opposite of what is expected, so both must have been
  // written by the failing call.
  int32_t start = 0, code = -1, handle = -1;
  EXPECT_NE(OSFileStartSubApplicationAndReturnStdOut(missing.get(), Record("a b").get(), &start, &code, &handle), 0);
  EXPECT_NE(start, 0);
  EXPECT_EQ(code, 0);
  // A number is still handed out after a failed start, but it is already closed: check start
  // before reading from the handle.
  EXPECT_GE(handle, 0);
  EXPECT_FALSE(handle_is_open(handle));

  int32_t output = -1, error = -1;
  EXPECT_NE(OSFileStartSubApplicationAndReturnStdOutAndStdError(missing.get(), Record("").get(), &start, &code,
                                                                &output, &error),
            0);
  EXPECT_FALSE(handle_is_open(output));
  EXPECT_FALSE(handle_is_open(error));
}

// The arguments a child sees, and that it gets no handle of this process
// beyond its standard ones.
TEST(OsFiles, TheChildSeesItsArgumentsAsTheTextGroupsThem) {
  // The first word chooses what the child does and is not in seen; the other arguments come back
  // in angle brackets. Double quotes group and vanish, even inside a word, and an empty pair makes
  // an empty argument. Single quotes are ordinary characters. For "fds" an empty answer means no
  // extra handles.
  struct Case {
    const char *arguments, *seen;
  } cases[] = {
      {"args a \"b c\"  d", "<a><b c><d>"},
      {"args \"\" x", "<><x>"},
      {"args a\"b c\"d", "<ab cd>"},
      {"args 'q' $HOME ;echo `x`", "<'q'><$HOME><;echo><`x`>"},  // no shell
      {"fds", ""},
  };
  for (const Case &c : cases) {
    int32_t start, code, handle;
    OSFileStartSubApplicationAndReturnStdOut(Record(TIREL_TEST_CHILD).get(), Record(c.arguments).get(), &start, &code,
                                             &handle);
    ASSERT_EQ(start, 0) << c.arguments;
    std::string all;
    // The cuts at 16 bytes mean nothing here: the 24 characters of the fourth case do not fit in
    // one piece, so the texts are joined first.
    for (const Piece &p : read_all(handle)) all += p.output;
    EXPECT_EQ(all, c.seen) << c.arguments;
  }
}

// While the child runs, this process's standard output is its own: what it
// writes goes where it went before, and the pipe carries the child's bytes
// only.
TEST(OsFiles, TheProcessesOwnStandardOutputIsUntouched) {
  TempDir dir;
  std::string path = dir.path("stdout");
  int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(file, 0);
  // Text still in the stdio buffer would otherwise be written to the file after descriptor 1 is
  // switched.
  fflush(stdout);
  int saved = dup(1);
  ASSERT_EQ(dup2(file, 1), 1);
  struct stat before, during, after;
  // Device and inode identify the file behind descriptor 1, so comparing them later shows whether
  // it was exchanged.
  ASSERT_EQ(fstat(1, &before), 0);

  int32_t start, code, handle;
  // The sleep holds back the child's text, leaving time for the parent's check and write before
  // it.
  OSFileStartSubApplicationAndReturnStdOut(Record(TIREL_TEST_CHILD).get(), Record("sleep 200 text child").get(), &start,
                                           &code, &handle);
  ASSERT_EQ(fstat(1, &during), 0);
  // A direct write skips the stdio buffer, so the bytes go at this moment to whatever descriptor 1
  // refers to.
  ASSERT_EQ(write(1, "parent", 6), 6);
  std::string piped;
  for (const Piece &p : read_all(handle)) piped += p.output;
  ASSERT_EQ(fstat(1, &after), 0);

  // Descriptor 1 is put back before the expectations, since GoogleTest reports failures on
  // standard output and they would land in the file.
  dup2(saved, 1);
  close(saved);
  close(file);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(piped, "child");
  EXPECT_EQ(read_host_file(path), "parent");
  for (const struct stat *s : {&during, &after}) {
    EXPECT_EQ(s->st_dev, before.st_dev);
    EXPECT_EQ(s->st_ino, before.st_ino);
  }
}

// --- Through the Tirel module ----------------------------------------------

// A string argument node (an ARRAY box, as a String value is passed).
void push_string(const std::string &text) {
  addr_t s = make_string(text);
  push_a(make_constructor(ARRAY, {s}));
}

// Component i (1-based) of a tuple of n, as text: a Bool or Int as a
// number, a String as its characters.
std::string component(addr_t tuple, int n, int i) {
  addr_t c = constructor_arg(tuple, n, i);
  // The node's first word tells the type. A String in a result is a bare string node, without the
  // ARRAY box that push_string puts around an argument.
  if (word(c) == _STRING__ + 2) return std::string(string_text(c));
  if (word(c) == BOOL + 2) return std::to_string(int(bool_value(c)));
  EXPECT_EQ(word(c), INT + 2);
  return std::to_string(int_value(c));
}
std::vector<std::string> components(addr_t tuple, int n) {
  // The first word also carries the arity, so a tuple of the wrong size is reported here before
  // its components are read.
  EXPECT_EQ(word(tuple), hnf_word(_Tuple, n));
  std::vector<std::string> all;
  for (int i = 1; i <= n; ++i) all.push_back(component(tuple, n, i));
  return all;
}

using Texts = std::vector<std::string>;

// The three ways of calling f on the arguments that `push` puts on the A
// stack: the node entry (arguments delayed), apply and the strict entry;
// `check` gets the outcome of each.
template <class Push, class Check>
void each_way(const char *name, Push push, Check check) {
  const LibraryFunction &f = library_function("osfiles", name);
  // The arguments are pushed afresh for each call, so push and check both run three times, in the
  // order node entry, apply, strict entry. A function with a lasting effect feels it three times.
  push();
  check(outcome_of_node(f.result_kind, via_node_entry(f, e__TestSupport__nsame)), "node entry");
  push();
  check(outcome_of_node(f.result_kind, via_apply(f)), "apply");
  push();
  via_strict_entry(f);
  // The strict entry leaves its result in the registers, not in a node to be evaluated, so it is
  // fetched differently.
  check(outcome_of_registers(f.result_kind), "strict entry");
}

TEST(OsFilesModule, FilesAndTheDirectory) {
  RunOutput r = run_checked([] {
    TempDir dir;
    std::string file = dir.path("file");
    write_host_file(file, "x");
    set_modified(file, 2021, 6, 15, 10, 20, 31);
    each_way("OSFileExists", [&] { push_string(file); }, [](Outcome o, const char *way) { EXPECT_EQ(o.value, 1) << way; });
    each_way("OSFileModified", [&] { push_string(file); }, [](Outcome o, const char *way) {
      EXPECT_EQ(components(o.node, 7), (Texts{"1", "2021", "6", "15", "10", "20", "15"})) << way;
    });
    each_way("OSFileModified", [&] { push_string(dir.path("missing")); }, [](Outcome o, const char *way) {
      // The wrapper gives zeros for a missing file, whereas the C function leaves those six
      // results unwritten.
      EXPECT_EQ(components(o.node, 7), (Texts{"0", "0", "0", "0", "0", "0", "0"})) << way;
    });
    for (const std::string name : {"", "name.tmp"})
      each_way("OSFileTempFileName", [&] { push_string(name); }, [&](Outcome o, const char *way) {
        EXPECT_EQ(string_text(o.node), name) << way;
      });
    char real[4096];
    ASSERT_NE(getcwd(real, sizeof real), nullptr);
    each_way("OSFileStartUpDir", [] { push_a(delayed(nil_node())); },
             [&](Outcome o, const char *way) { EXPECT_EQ(string_text(o.node), real) << way; });
    // Removed once, then there is nothing left to remove.
    int32_t expected = 1;
    // All three calls name the same file, so only the first removes it. expected is captured by
    // reference and drops to 0 after that first check.
    each_way("OSFileRemove", [&] { push_string(file); }, [&](Outcome o, const char *way) {
      EXPECT_EQ(o.value, expected) << way;
      expected = 0;
    });
    EXPECT_FALSE(host_file_exists(file));
  });
  // The body should print nothing on the machine's output.
  EXPECT_EQ(r.out, "");
}

TEST(OsFilesModule, AChildsOutputInPieces) {
  RunOutput r = run_checked([] {
    const LibraryFunction &start = library_function("osfiles", "OSFileStartSubApplicationAndReturnStdOut");
    const LibraryFunction &read = library_function("osfiles", "OSFileReadString");
    // Arguments are pushed in the order of the C function's parameters: the program first, then
    // its argument text.
    push_string(TIREL_TEST_CHILD);
    push_string("out 40");
    Texts started = components(via_node_entry(start, e__TestSupport__nsame), 3);
    ASSERT_EQ(started[0], "0");
    EXPECT_EQ(started[1], "0");
    int32_t handle = std::stoi(started[2]);
    std::string all = letters(40);
    // The last component is the handle again, the same number even in the piece that reports the
    // end.
    std::vector<Texts> expected = {{"1", all.substr(0, 16), started[2]},
                                   {"1", all.substr(16, 16), started[2]},
                                   {"1", all.substr(32, 8), started[2]},
                                   {"0", "", started[2]}};
    for (const Texts &piece : expected) {
      push_a(make_int(handle));
      EXPECT_EQ(components(via_apply(read), 3), piece);
    }
    EXPECT_FALSE(handle_is_open(handle));

    // A missing program: a non-zero start result, the handle already closed.
    push_string("/no/such/program");
    push_string("");
    via_strict_entry(start);
    // After the strict entry the tuple is in A0: start result, code and handle.
    Texts failed = components(A0, 3);
    EXPECT_NE(failed[0], "0");
    EXPECT_FALSE(handle_is_open(std::stoi(failed[2])));
  });
  EXPECT_EQ(r.out, "");
}

TEST(OsFilesModule, OutputAndErrorInPieces) {
  RunOutput r = run_checked([] {
    const LibraryFunction &start = library_function("osfiles", "OSFileStartSubApplicationAndReturnStdOutAndStdError");
    const LibraryFunction &read = library_function("osfiles", "OSFileReadString2");
    push_string(TIREL_TEST_CHILD);
    push_string("out 20 err 3");
    via_strict_entry(start);
    // Four components here: start result, code, output handle and error handle.
    Texts started = components(A0, 4);
    ASSERT_EQ(started[0], "0");
    int32_t output = std::stoi(started[2]), error = std::stoi(started[3]);
    wait_for_child_end({output, error});
    std::string out = letters(20);
    // 20 bytes of output are cut as 16 + 4, while the 3 bytes of error all come with the first
    // piece.
    std::vector<Texts> expected = {{"1", out.substr(0, 16), letters(3), started[2], started[3]},
                                   {"1", out.substr(16, 4), "", started[2], started[3]},
                                   {"0", "", "", started[2], started[3]}};
    for (const Texts &piece : expected) {
      push_a(make_int(output));
      push_a(make_int(error));
      EXPECT_EQ(components(via_node_entry(read, e__TestSupport__nsame), 5), piece);
    }
    EXPECT_FALSE(handle_is_open(output));
    EXPECT_FALSE(handle_is_open(error));

    const LibraryFunction &session = library_function("osfiles", "OSFileStartNewApplication");
    TempDir dir;
    std::string made = dir.path("made");
    push_a(make_int(1));
    push_string(TIREL_TEST_CHILD);
    push_string("file " + made + " \"a b\"");
    // The result only tells that the start succeeded; the child's work shows in the file waited
    // for next.
    EXPECT_EQ(outcome_of_node(session.result_kind, via_apply(session)).value, 0);
    EXPECT_EQ(wait_for_file(made), "a b");
  });
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace tirel::test
