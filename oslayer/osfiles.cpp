// The OS layer's file and process services: whether a file exists and when
// it was last written, removing it, the current directory, starting
// programs, and reading a child's output back in pieces.
#include "tirel/osfiles.h"

#include <string>

#include "oslayer/os_strings.h"
#include "platform/dos.h"
#include "platform/dos_processes.h"
#include "tirel/image.hpp"

using namespace tirel::platform;

namespace {

// A handle that names nothing: what a child's pipe is when none could be made.
constexpr HFILE kNoHandle = HFILE(-1);
constexpr ULONG kPipeSize = 4096;
constexpr int32_t kFailureNameSize = 100;
constexpr ULONG kSessionObjectSize = 100;
// A piece of a child's output: at most 16 bytes, read into a 20-byte buffer.
constexpr ULONG kPieceSize = 16;
constexpr size_t kPieceBufferSize = 20;
// The kernel's first guess at the room for the current directory.
constexpr ULONG kDirectoryBufferSize = 300;

// A program's argument text as the kernel calls take it: a NUL-terminated
// copy of the record (os_cstring's buffer holds the program's name), null
// when it is empty.
struct ArgumentText {
  std::string text;
  explicit ArgumentText(const uint32_t *record) : text(reinterpret_cast<const char *>(record + 1), record[0]) {}
  const char *get() const { return text.empty() ? nullptr : text.c_str(); }
};

// The date and time words of the kernel's FILESTATUS3.
int32_t bits(uint16_t word, int low, int count) { return (word >> low) & ((1 << count) - 1); }

// The current directory from the root of the current drive, without its
// leading separator; false when the process has none.
bool current_directory(std::string &directory) {
  ULONG disk = 0, drives = 0;
  if (DosQueryCurrentDisk(&disk, &drives) != NO_ERROR) return false;
  // A path longer than the first guess is asked for again with the room
  // the kernel reports (the directory may change in between).
  directory.assign(kDirectoryBufferSize, '\0');
  for (;;) {
    ULONG length = ULONG(directory.size());
    APIRET rc = DosQueryCurrentDir(disk, directory.data(), &length);
    if (rc == NO_ERROR) {
      directory.resize(directory.find('\0'));
      return true;
    }
    if (rc != ERROR_BUFFER_OVERFLOW) return false;
    directory.assign(length, '\0');
  }
}

// One pipe for a standard handle of a child: this process keeps the reading
// end, the child gets the writing end.
struct Pipe {
  HFILE read = kNoHandle, write = kNoHandle;
};

// Starts the program with the writing ends of `pipes` as its standard output
// and (with two pipes) error, and closes them here; on failure the reading
// ends too.  Returns the start result; *result_code receives the result
// field of the result codes.
APIRET start_with_pipes(const uint32_t *name, const uint32_t *arguments, Pipe *pipes, int count,
                        int32_t *result_code) {
  ArgumentText argument_text(arguments);
  const char *program = os_cstring(name);
  RESULTCODES codes{0, 0};
  *result_code = 0;
  for (int i = 0; i < count; ++i) {
    if (APIRET rc = DosCreatePipe(&pipes[i].read, &pipes[i].write, kPipeSize)) {
      for (int j = 0; j < i; ++j) {
        DosClose(pipes[j].read);
        DosClose(pipes[j].write);
      }
      for (int j = 0; j < count; ++j) pipes[j] = Pipe{};
      return rc;
    }
  }
  ChildHandles handles;
  handles.output = pipes[0].write;
  if (count == 2) handles.error = pipes[1].write;
  char failure_name[kFailureNameSize];
  APIRET rc = DosExecPgm(failure_name, kFailureNameSize, EXEC_ASYNC, argument_text.get(), nullptr, &codes, program,
                         &handles);
  for (int i = 0; i < count; ++i) DosClose(pipes[i].write);
  if (rc != NO_ERROR)
    for (int i = 0; i < count; ++i) DosClose(pipes[i].read);
  *result_code = int32_t(codes.codeResult);
  return rc;
}

// Reads a piece into `buffer` and ends it with a NUL; the bytes read, 0 for
// a failed read except one that only says more is waiting.
ULONG read_piece(HFILE handle, char *buffer, bool more_data_is_success) {
  ULONG count = 0;
  APIRET rc = DosRead(handle, buffer, kPieceSize, &count);
  if (rc != NO_ERROR && !(more_data_is_success && rc == ERROR_MORE_DATA)) count = 0;
  buffer[count] = '\0';
  return count;
}

}  // namespace

extern "C" {

int32_t OSFileExists(const uint32_t *name) {
  FILESTATUS3 info;
  return DosQueryPathInfo(os_cstring(name), FIL_STANDARD, &info, sizeof info) == NO_ERROR ? 1 : 0;
}

int32_t OSFileModified(const uint32_t *name, int32_t *exists, int32_t *year, int32_t *month, int32_t *day,
                       int32_t *hours, int32_t *minutes, int32_t *two_seconds) {
  FILESTATUS3 info;
  if (DosQueryPathInfo(os_cstring(name), FIL_STANDARD, &info, sizeof info) != NO_ERROR) {
    *exists = 0;
    return 0;
  }
  *exists = 1;
  *year = 1980 + bits(info.fdateLastWrite, 9, 7);
  *month = bits(info.fdateLastWrite, 5, 4);
  *day = bits(info.fdateLastWrite, 0, 5);
  *hours = bits(info.ftimeLastWrite, 11, 5);
  *minutes = bits(info.ftimeLastWrite, 5, 6);
  *two_seconds = bits(info.ftimeLastWrite, 0, 5);
  return 1;
}

int32_t OSFileRemove(const uint32_t *name) { return DosDelete(os_cstring(name)) == NO_ERROR ? 1 : 0; }

const uint32_t *OSFileStartUpDir(int32_t /*ignored*/) {
  std::string directory;
  if (!current_directory(directory)) return os_tirel_string("");
  return os_tirel_string(("/" + directory).c_str());
}

const uint32_t *OSFileTempFileName(const uint32_t *name) { return name; }

int32_t OSFileStartNewApplication(int32_t pm, const uint32_t *name, const uint32_t *arguments) {
  ArgumentText argument_text(arguments);
  char object_buffer[kSessionObjectSize];
  STARTDATA start{};
  start.Length = sizeof start;
  start.Related = SSF_RELATED_INDEPENDENT;
  start.FgBg = SSF_FGBG_FORE;
  start.TraceOpt = SSF_TRACEOPT_NONE;
  start.PgmName = os_cstring(name);
  start.PgmInputs = argument_text.get();
  start.InheritOpt = SSF_INHERTOPT_SHELL;
  start.SessionType = pm ? SSF_TYPE_PM : SSF_TYPE_DEFAULT;
  start.PgmControl = SSF_CONTROL_MAXIMIZE;
  start.ObjectBuffer = object_buffer;
  start.ObjectBuffLen = kSessionObjectSize;
  ULONG session;
  PID process;
  return int32_t(DosStartSession(&start, &session, &process));
}

int32_t OSFileStartSubApplicationAndReturnStdOut(const uint32_t *name, const uint32_t *arguments,
                                                 int32_t *start_result, int32_t *result_code, int32_t *read_handle) {
  Pipe output;
  *start_result = int32_t(start_with_pipes(name, arguments, &output, 1, result_code));
  *read_handle = int32_t(output.read);
  return *start_result;
}

int32_t OSFileStartSubApplicationAndReturnStdOutAndStdError(const uint32_t *name, const uint32_t *arguments,
                                                            int32_t *start_result, int32_t *result_code,
                                                            int32_t *output_handle, int32_t *error_handle) {
  Pipe pipes[2];
  *start_result = int32_t(start_with_pipes(name, arguments, pipes, 2, result_code));
  *output_handle = int32_t(pipes[0].read);
  *error_handle = int32_t(pipes[1].read);
  return *start_result;
}

int32_t OSFileReadString(int32_t handle, int32_t *more, const uint32_t **text, int32_t *handle_out) {
  char piece[kPieceBufferSize];
  ULONG count = read_piece(HFILE(handle), piece, false);
  *more = count > 0;
  if (!*more) DosClose(HFILE(handle));
  *text = os_tirel_string(piece);
  *handle_out = handle;
  return *more;
}

// Each call reads from both handles in turn, as far as they have bytes: it
// first waits until one of them has bytes or has ended, so that a child
// that fills one pipe while this process would wait on the other cannot
// stall both.  A handle found at its end (or failing) within the call is
// not waited on again; the call ends when a piece came or both have ended.
int32_t OSFileReadString2(int32_t output_handle, int32_t error_handle, int32_t *more, const uint32_t **output_text,
                          const uint32_t **error_text, int32_t *output_handle_out, int32_t *error_handle_out) {
  const HFILE handles[2] = {HFILE(output_handle), HFILE(error_handle)};
  char pieces[2][kPieceBufferSize] = {{0}, {0}};
  bool ended[2] = {false, false};
  ULONG got = 0;
  while (got == 0 && !(ended[0] && ended[1])) {
    HFILE waiting[2];
    int which[2], count = 0;
    for (int i = 0; i < 2; ++i)
      if (!ended[i]) waiting[count] = handles[i], which[count++] = i;
    bool ready[2] = {false, false};
    if (wait_for_input(waiting, ULONG(count), ready) != NO_ERROR)
      for (int k = 0; k < count; ++k) ready[k] = true;  // reading tells what is wrong
    for (int k = 0; k < count; ++k) {
      if (!ready[k]) continue;
      ULONG n = read_piece(handles[which[k]], pieces[which[k]], true);
      if (n == 0) ended[which[k]] = true;
      got += n;
    }
  }
  *more = got > 0;
  if (!*more) {
    DosClose(handles[0]);
    DosClose(handles[1]);
  }
  *output_text = os_tirel_string(pieces[0]);
  *error_text = os_tirel_string_2(pieces[1]);
  *output_handle_out = output_handle;
  *error_handle_out = error_handle;
  return *more;
}

}  // extern "C"
