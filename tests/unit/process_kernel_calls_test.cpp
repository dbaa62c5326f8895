// The stand-ins for the kernel's path, directory, pipe and program calls:
// path queries and removal, the current directory, pipes and duplicated
// handles, the splitting of argument texts, and programs started with the
// handles given to them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_processes.h"
#include "support/file_test_support.h"

namespace tirel::test {
namespace {

using namespace tirel::platform;

// Tells whether the handle is closed when a new program is started. The handle must be open, as
// fcntl has no flags to give for another one.
bool closed_on_start(HFILE handle) { return (fcntl(int(handle), F_GETFD) & FD_CLOEXEC) != 0; }

// Everything the handle gives until its end.
std::string read_to_end(HFILE handle) {
  // The end of a pipe comes only when its last writing handle is closed, so callers close theirs
  // first; otherwise the loop would wait without end. A read error also ends it, with what was
  // read so far.
  std::string all;
  char buffer[256];
  ULONG n;
  while (DosRead(handle, buffer, sizeof buffer, &n) == NO_ERROR && n > 0) all.append(buffer, n);
  return all;
}

// Restores the working directory at the end of a test that changes it.
class WorkingDirectory {
 public:
  // Holds the directory by an open descriptor rather than by its path, so fchdir finds it again
  // wherever the test has moved to. O_CLOEXEC keeps the descriptor out of started programs.
  WorkingDirectory() : saved_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~WorkingDirectory() {
    EXPECT_EQ(fchdir(saved_), 0);
    close(saved_);
  }

 private:
  int saved_;
};

TEST(PathKernelCalls, QueryAndDeleteByPath) {
  TempDir dir;
  write_host_file(dir.path("file"), "12345");
  ASSERT_EQ(mkdir(dir.path("sub").c_str(), 0755), 0);
  // The order matters, because each case also deletes its path. "file/below" needs "file" to be
  // there still, as it tests a plain file used as a directory.
  struct Case {
    std::string path;
    APIRET query, remove;
    ULONG attributes;
  } cases[] = {
      {dir.path("file/below"), ERROR_PATH_NOT_FOUND, ERROR_PATH_NOT_FOUND, 0},
      {dir.path("file"), NO_ERROR, NO_ERROR, 0},
      {dir.path("sub"), NO_ERROR, ERROR_ACCESS_DENIED, FILE_DIRECTORY},
      {dir.path("missing"), ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND, 0},
      {"", ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND, 0},
  };
  for (const Case &c : cases) {
    FILESTATUS3 info;
    EXPECT_EQ(DosQueryPathInfo(c.path.c_str(), FIL_STANDARD, &info, sizeof info), c.query) << c.path;
    if (c.query == NO_ERROR) EXPECT_EQ(info.attributes, c.attributes) << c.path;
    // A directory is refused with ERROR_ACCESS_DENIED and must survive, which is checked after the
    // loop.
    EXPECT_EQ(DosDelete(c.path.c_str()), c.remove) << c.path;
  }
  EXPECT_FALSE(host_file_exists(dir.path("file")));
  EXPECT_TRUE(host_file_exists(dir.path("sub")));
  FILESTATUS3 info;
  // One byte less than the structure needs is refused, even though the path is valid.
  EXPECT_EQ(DosQueryPathInfo(dir.path("sub").c_str(), FIL_STANDARD, &info, sizeof info - 1), ERROR_INVALID_PARAMETER);
}

// Three nested names of 120 characters make the path longer than 360, so the 300 bytes offered
// first cannot hold it. The reported length is then compared with what getcwd gives.
TEST(PathKernelCalls, TheCurrentDirectoryFromTheRootOfTheOneDrive) {
  WorkingDirectory keep;
  TempDir dir;
  // A path longer than the first guess of 300 bytes.
  std::string deep = dir.path(std::string(120, 'a'));
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  deep += "/" + std::string(120, 'b');
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  deep += "/" + std::string(120, 'c');
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  ASSERT_EQ(chdir(deep.c_str()), 0);
  char real[4096];
  ASSERT_NE(getcwd(real, sizeof real), nullptr);

  ULONG disk = 0, drives = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&disk, &drives), NO_ERROR);
  // Drives count from 1 for A, so 3 is C, and its bit in the drive map is 3 - 1 = 2.
  EXPECT_EQ(disk, 3u);
  EXPECT_EQ(drives, 1u << 2);
  char buffer[4096];
  ULONG length = 300;
  EXPECT_EQ(DosQueryCurrentDir(0, buffer, &length), ERROR_BUFFER_OVERFLOW);
  // The two differences cancel out: for "/ab" the result would be "ab" and a NUL, 3 bytes, the
  // same as the length of "/ab".
  EXPECT_EQ(length, std::string(real).size());  // without the leading "/", with the NUL
  length = sizeof buffer;
  // Naming the drive by its number must work like the 0 above, which stands for the current drive.
  ASSERT_EQ(DosQueryCurrentDir(disk, buffer, &length), NO_ERROR);
  EXPECT_EQ("/" + std::string(buffer), real);
  EXPECT_EQ(DosQueryCurrentDir(1, buffer, &length), ERROR_INVALID_DRIVE);

  ASSERT_EQ(chdir("/"), 0);
  // At the root the result is empty, so one byte for the NUL is enough.
  length = 1;
  ASSERT_EQ(DosQueryCurrentDir(0, buffer, &length), NO_ERROR);
  EXPECT_STREQ(buffer, "");
}

TEST(PipeKernelCalls, APipeCarriesBytesAndEndsWhenItsWriterCloses) {
  HFILE read, write;
  ASSERT_EQ(DosCreatePipe(&read, &write, 4096), NO_ERROR);
  EXPECT_TRUE(closed_on_start(read));
  EXPECT_TRUE(closed_on_start(write));
  ULONG n;
  // The same thread writes and then reads, so the text must fit in the pipe; a larger one could
  // block here.
  ASSERT_EQ(DosWrite(write, "piped", 5, &n), NO_ERROR);
  ASSERT_EQ(DosClose(write), NO_ERROR);
  EXPECT_EQ(read_to_end(read), "piped");
  EXPECT_EQ(DosClose(read), NO_ERROR);
}

TEST(PipeKernelCalls, DuplicatedHandles) {
  HFILE read, write;
  ASSERT_EQ(DosCreatePipe(&read, &write, 4096), NO_ERROR);
  // kNewHandle asks for a handle number that is not in use, while an open handle in its place, as
  // with `target` below, is replaced.
  HFILE copy = kNewHandle;
  ASSERT_EQ(DosDupHandle(write, &copy), NO_ERROR);
  EXPECT_NE(copy, write);
  EXPECT_TRUE(closed_on_start(copy));
  // Onto a handle that is open: it is closed first and names the pipe then.
  HFILE other_read, target;
  ASSERT_EQ(DosCreatePipe(&other_read, &target, 4096), NO_ERROR);
  ASSERT_EQ(DosDupHandle(write, &target), NO_ERROR);
  EXPECT_TRUE(closed_on_start(target));
  ULONG n;
  for (HFILE h : {write, copy, target}) ASSERT_EQ(DosWrite(h, "x", 1, &n), NO_ERROR);
  // All three name the same pipe, so each must be closed before read_to_end can see its end.
  for (HFILE h : {write, copy, target}) DosClose(h);
  EXPECT_EQ(read_to_end(read), "xxx");
  EXPECT_EQ(read_to_end(other_read), "");  // its only writer was replaced
  DosClose(read);
  DosClose(other_read);

  // Source and target are the same closed handle; it must still be refused, not accepted as a copy
  // with nothing to do.
  HFILE self = read;
  EXPECT_EQ(DosDupHandle(read, &self), ERROR_INVALID_HANDLE);  // closed above
  HFILE fresh = kNewHandle;
  EXPECT_EQ(DosDupHandle(HFILE(-2), &fresh), ERROR_INVALID_HANDLE);
}

TEST(ProgramKernelCalls, ArgumentTextsSplitAtSpacesWithQuotesGrouping) {
  using Words = std::vector<std::string>;
  // Quotes group characters and are removed, also within a word: a"b c"d is the one word "ab cd",
  // and "" alone is an empty word. A quote left open reaches to the end, and characters special to
  // a shell are kept as they are.
  struct Case {
    const char *text;
    Words words;
  } cases[] = {
      {nullptr, {}},
      {"", {}},
      {"   ", {}},
      {"one", {"one"}},
      {"  a  b\tc ", {"a", "b", "c"}},
      {"\"b c\" d", {"b c", "d"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\" x", {"", "x"}},
      {"\"open quote to the end ", {"open quote to the end "}},
      {"'single' $HOME ;echo |x", {"'single'", "$HOME", ";echo", "|x"}},
  };
  for (const Case &c : cases) EXPECT_EQ(split_program_arguments(c.text), c.words) << (c.text ? c.text : "null");
}

TEST(ProgramKernelCalls, AChildGetsTheHandlesGivenAndNothingElse) {
  HFILE read, write;
  ASSERT_EQ(DosCreatePipe(&read, &write, 4096), NO_ERROR);
  // A handle of this process that is inherited by default must not reach it.
  int inheritable = open("/dev/null", O_RDONLY);
  ASSERT_GE(inheritable, 0);
  ChildHandles handles;
  handles.output = write;
  // 77 is a marker: finding it unchanged afterwards shows that codeResult was not written.
  RESULTCODES codes{0, 77};
  char failure[100] = "";
  ASSERT_EQ(DosExecPgm(failure, sizeof failure, EXEC_ASYNC, "fds args \"x y\" z", nullptr, &codes, TIREL_TEST_CHILD,
                       &handles),
            NO_ERROR);
  // The child has its own copy of the writing end. If this one stayed open, read_to_end would not
  // finish after the child exits.
  DosClose(write);
  close(inheritable);
  EXPECT_GT(codes.codeTerminate, 0u);  // the process id
  EXPECT_EQ(codes.codeResult, 77u);    // not written for an asynchronous start
  EXPECT_EQ(read_to_end(read), "<x y><z>");
  DosClose(read);
}

TEST(ProgramKernelCalls, StartsThatFail) {
  RESULTCODES codes{0, 0};
  // Eight bytes hold seven characters of the failing name and the NUL.
  char failure[8] = "";
  TempDir dir;
  std::string missing = dir.path("no-such-program");
  EXPECT_EQ(DosExecPgm(failure, sizeof failure, EXEC_ASYNC, nullptr, nullptr, &codes, missing.c_str()),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(std::string(failure), missing.substr(0, 7));  // cut to the buffer
  EXPECT_EQ(DosExecPgm(failure, sizeof failure, EXEC_ASYNC, nullptr, nullptr, &codes, ""), ERROR_FILE_NOT_FOUND);
  // The file exists but has no execute permission, which must give a different error from a
  // missing one.
  write_host_file(dir.path("not-executable"), "#!/bin/sh\n");
  EXPECT_EQ(DosExecPgm(failure, sizeof failure, EXEC_ASYNC, nullptr, nullptr, &codes,
                       dir.path("not-executable").c_str()),
            ERROR_ACCESS_DENIED);
  // The program itself can be started, so the error comes from the mode 0 in place of EXEC_ASYNC.
  EXPECT_EQ(DosExecPgm(failure, sizeof failure, 0, nullptr, nullptr, &codes, TIREL_TEST_CHILD), ERROR_INVALID_FUNCTION);
  ChildHandles closed_output;
  // A number that is not an open handle here; the start must report it rather than run the child
  // without its output.
  closed_output.output = 1000;
  EXPECT_EQ(DosExecPgm(failure, sizeof failure, EXEC_ASYNC, nullptr, nullptr, &codes, TIREL_TEST_CHILD, &closed_output),
            ERROR_INVALID_HANDLE);
}

}  // namespace
}  // namespace tirel::test
