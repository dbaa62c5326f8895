// The stand-ins for the kernel's file calls: open actions, sharing between
// openings, moving the file pointer and the file information.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>

#include "platform/dos.h"
#include "support/file_test_support.h"

namespace tirel::test {
namespace {

using namespace tirel::platform;

constexpr ULONG kReadDenyWrite = OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE;
constexpr ULONG kWriteDenyWrite = OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE;
constexpr ULONG kOpenExisting = OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS;
constexpr ULONG kReplace = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS;

// `taken` starts at 0, so a refused DosOpen that leaves it alone reports action 0 and not a stray
// value.
APIRET open_name(const std::string &path, ULONG flags, ULONG mode, HFILE *handle, ULONG *action = nullptr) {
  ULONG taken = 0;
  APIRET rc = DosOpen(path.c_str(), handle, &taken, 0, 0, flags, mode, nullptr);
  if (action) *action = taken;
  return rc;
}

struct ActionCase {
  const char *name;
  ULONG flags;
  bool exists;
  APIRET rc;
  // Compared only when the opening succeeds; the 0 in the refused rows is a filler.
  ULONG action;
  const char *content;  // afterwards; null: the file does not exist
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const ActionCase &c, std::ostream *os) { *os << c.name; }

class OpenActions : public ::testing::TestWithParam<ActionCase> {};

TEST_P(OpenActions, DoWhatTheFlagsSay) {
  const ActionCase &c = GetParam();
  TempDir dir;
  std::string path = dir.path("f");
  if (c.exists) write_host_file(path, "old");
  HFILE handle;
  ULONG action = 0;
  APIRET rc = open_name(path, c.flags, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYWRITE, &handle, &action);
  EXPECT_EQ(rc, c.rc);
  if (rc == NO_ERROR) {
    EXPECT_EQ(action, c.action);
    EXPECT_EQ(DosClose(handle), NO_ERROR);
  }
  // Checked after refused openings too: CreateOnlyExisting must fail and still leave "old" in
  // place. An empty string means an existing file of no bytes, which null does not.
  if (c.content) {
    EXPECT_EQ(read_host_file(path), c.content);
  } else {
    EXPECT_FALSE(host_file_exists(path));
  }
}

// The lambda turns each row's name into part of the test name, so names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    KernelCalls, OpenActions,
    ::testing::Values(
        ActionCase{"OpenExisting", kOpenExisting, true, NO_ERROR, FILE_EXISTED, "old"},
        ActionCase{"OpenMissing", kOpenExisting, false, ERROR_FILE_NOT_FOUND, 0, nullptr},
        ActionCase{"ReplaceExisting", kReplace, true, NO_ERROR, FILE_TRUNCATED, ""},
        ActionCase{"ReplaceMissing", kReplace, false, NO_ERROR, FILE_CREATED, ""},
        ActionCase{"CreateOrOpenExisting", OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS, true, NO_ERROR,
                   FILE_EXISTED, "old"},
        ActionCase{"ReplaceOnlyMissing", OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS, false,
                   ERROR_FILE_NOT_FOUND, 0, nullptr},
        ActionCase{"CreateOnlyExisting", OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS, true,
                   ERROR_OPEN_FAILED, 0, "old"},
        ActionCase{"CreateOnlyMissing", OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS, false, NO_ERROR,
                   FILE_CREATED, ""},
        ActionCase{"NoActionGiven", 0, true, ERROR_INVALID_PARAMETER, 0, "old"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(KernelCalls, ReadersShareAFileAndAWriterHasItAlone) {
  TempDir dir;
  std::string path = dir.path("f");
  write_host_file(path, "contents");
  HFILE reader1, reader2, writer;
  ASSERT_EQ(open_name(path, kOpenExisting, kReadDenyWrite, &reader1), NO_ERROR);
  // Both readers deny writing, but neither writes, so they do not get in each other's way.
  EXPECT_EQ(open_name(path, kOpenExisting, kReadDenyWrite, &reader2), NO_ERROR);
  // A refused replacing leaves the file as it was.
  EXPECT_EQ(open_name(path, kReplace, kWriteDenyWrite, &writer), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(read_host_file(path), "contents");
  DosClose(reader1);
  DosClose(reader2);
  // Needs both readers closed. The file is empty as soon as the opening returns, before anything
  // is written.
  ASSERT_EQ(open_name(path, kReplace, kWriteDenyWrite, &writer), NO_ERROR);
  EXPECT_EQ(read_host_file(path), "");
  // The reader denies writing while a writer is open, so the conflict counts in this order as
  // well.
  EXPECT_EQ(open_name(path, kOpenExisting, kReadDenyWrite, &reader1), ERROR_SHARING_VIOLATION);
  DosClose(writer);
  EXPECT_EQ(open_name(path, kOpenExisting, kReadDenyWrite, &reader1), NO_ERROR);
  DosClose(reader1);
}

TEST(KernelCalls, DirectoriesAndDevices) {
  TempDir dir;
  HFILE handle;
  EXPECT_EQ(open_name(dir.path(""), kOpenExisting, kReadDenyWrite, &handle), ERROR_ACCESS_DENIED);
  // Devices are neither locked nor emptied.
  HFILE first, second;
  ASSERT_EQ(open_name("/dev/null", kReplace, kWriteDenyWrite, &first), NO_ERROR);
  // On an ordinary file a second writer that denies writing would be a sharing violation; here
  // both openings succeed.
  ASSERT_EQ(open_name("/dev/null", kReplace, kWriteDenyWrite, &second), NO_ERROR);
  DosClose(first);
  DosClose(second);
  // A pipe is refused at once, with no writer or reader at its other end (the
  // alarm ends a run that waits).
  ASSERT_EQ(mkfifo(dir.path("pipe").c_str(), 0600), 0);
  // Set only after the assertion on mkfifo, so an early return leaves no alarm pending. The two
  // checks that follow are EXPECTs, so a failure still reaches the alarm(0) that keeps the signal
  // from ending a later test.
  alarm(20);
  EXPECT_EQ(open_name(dir.path("pipe"), kOpenExisting, kReadDenyWrite, &handle), ERROR_OPEN_FAILED);
  EXPECT_EQ(open_name(dir.path("pipe"), kReplace, kWriteDenyWrite, &handle), ERROR_OPEN_FAILED);
  alarm(0);
}

TEST(KernelCalls, MovingTheFilePointer) {
  TempDir dir;
  std::string path = dir.path("f");
  write_host_file(path, "0123456789");
  HFILE handle;
  ASSERT_EQ(open_name(path, kOpenExisting, kReadDenyWrite, &handle), NO_ERROR);
  struct Move {
    int32_t distance;
    ULONG method;
    APIRET rc;
    ULONG position;
  };
  // The rows share one handle and depend on their order. In a file of 10 bytes: the end is 10,
  // back 4 gives 6, then 3 from the start; back 4 would be -1 and is refused, so 3 stays. 5 past
  // the end gives 15, which is allowed, and the unknown method 7 leaves it there.
  const Move moves[] = {{0, FILE_END, NO_ERROR, 10},     {-4, FILE_CURRENT, NO_ERROR, 6}, {3, FILE_BEGIN, NO_ERROR, 3},
                        {-4, FILE_CURRENT, ERROR_SEEK, 3}, {-1, FILE_BEGIN, ERROR_SEEK, 3}, {5, FILE_END, NO_ERROR, 15},
                        {1, 7, ERROR_INVALID_PARAMETER, 15}};
  for (const Move &m : moves) {
    // A value that no row expects, so a query that does not fill it in shows up.
    ULONG position = 12345;
    EXPECT_EQ(DosSetFilePtr(handle, m.distance, m.method, &position), m.rc) << m.distance << " " << m.method;
    // A failed move leaves the pointer where it was.
    EXPECT_EQ(DosSetFilePtr(handle, 0, FILE_CURRENT, &position), NO_ERROR);
    EXPECT_EQ(position, m.position);
  }
  DosClose(handle);
  EXPECT_EQ(DosSetFilePtr(handle, 0, FILE_BEGIN, nullptr), ERROR_INVALID_HANDLE);
}

TEST(KernelCalls, FileInformationGivesSizeAndLastWriteTime) {
  TempDir dir;
  std::string path = dir.path("f");
  write_host_file(path, std::string(1234, 'x'));
  std::tm when = {};
  when.tm_year = 2021 - 1900, when.tm_mon = 6 - 1, when.tm_mday = 15;
  // -1 lets mktime work out whether summer time applies. The fields are local time, so the
  // expected values below hold in any time zone where that time exists.
  when.tm_hour = 13, when.tm_min = 45, when.tm_sec = 31, when.tm_isdst = -1;
  timeval times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0);
  HFILE handle;
  ASSERT_EQ(open_name(path, kOpenExisting, kReadDenyWrite, &handle), NO_ERROR);
  FILESTATUS3 info;
  ASSERT_EQ(DosQueryFileInfo(handle, FIL_STANDARD, &info, sizeof info), NO_ERROR);
  EXPECT_EQ(info.file_size, 1234u);
  // Year since 1980, month and day packed into 16 bits: 41 << 9 | 6 << 5 | 15 is 21199.
  EXPECT_EQ(info.fdateLastWrite, (2021 - 1980) << 9 | 6 << 5 | 15);
  // Seconds are kept in steps of two, so 31 becomes 15 and the odd second is lost: 13 << 11 | 45
  // << 5 | 15 is 28079.
  EXPECT_EQ(info.ftimeLastWrite, 13 << 11 | 45 << 5 | 15);
  // One byte less than the structure needs is refused.
  EXPECT_EQ(DosQueryFileInfo(handle, FIL_STANDARD, &info, sizeof info - 1), ERROR_INVALID_PARAMETER);
  DosClose(handle);
}

}  // namespace
}  // namespace tirel::test
