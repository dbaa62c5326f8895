// Stand-ins for the kernel's process calls: pipes, duplicated handles, and
// programs started as children or as sessions of their own.
//
// Handles are the host's descriptors, as for the file calls (dos_handles.cpp
// reads and writes them).  Every handle these calls make is closed when a
// program is started, and a started program gets exactly three handles, its
// standard input, output and error, and nothing else of this process: a
// pipe's write end is then held only where it was given, so the reader sees
// the pipe's end as soon as the program has ended.
//
// Programs.  A program is named as the host names programs: a path, or a
// bare name that is looked for in the directories of PATH.  Its argument
// text is split into arguments at spaces and tabs; a pair of double quotes
// groups what it encloses, spaces included, into one argument and is itself
// dropped (`a "b c"d` gives the two arguments `a` and `b cd`; `""` gives an
// empty one).  Nothing goes through a shell.  A program starts with the
// default action for SIGPIPE and no blocked signals, whatever this process
// has chosen for itself.
#pragma once

#include <string>
#include <vector>

#include "platform/dos.h"

namespace tirel::platform {

using PID = uint32_t;

// The arguments of a program's argument text (null: none), by the rule above.
std::vector<std::string> split_program_arguments(const char *text);

// A pipe: *read receives the handle of its reading end, *write of its
// writing end.  The size asked for is accepted and not used: the host's
// pipes hold at least 4096 bytes.
APIRET DosCreatePipe(HFILE *read, HFILE *write, ULONG size);

// Duplicates `handle`: with *target = kNewHandle into the lowest free handle
// (the number is stored in *target), else onto handle *target, which is
// closed first if it is open.  A copy made onto 0, 1 or 2 is the process's
// standard handle, which programs started with the process's own handles
// get; every other copy is closed when a program is started.
constexpr HFILE kNewHandle = 0xFFFFFFFF;
APIRET DosDupHandle(HFILE handle, HFILE *target);

// What DosExecPgm gives back: for an asynchronous start, codeTerminate is
// the child's process id and codeResult is not written.
struct RESULTCODES {
  ULONG codeTerminate;
  ULONG codeResult;
};
constexpr ULONG EXEC_ASYNC = 1;

// The handles a child gets as its standard input, output and error.  The
// kernel's call has no such argument: a child inherits the process's own
// handles 0, 1 and 2.  Here a caller names them instead, so that capturing
// a child's output never changes the process's own standard handles.
struct ChildHandles {
  HFILE input = 0, output = 1, error = 2;
};

// Starts `program` with the arguments of the text `arguments` (null or ""
// for none) and the process's environment (`environment` must be null).
// Only EXEC_ASYNC is offered: the call returns once the program runs (the
// host reports a program that cannot be run, and the call fails then).  On
// failure the program's name is copied into `failure_name` (at most
// failure_length − 1 bytes and a NUL).  `child_handles` null: the process's
// own standard handles.  A started program ends on its own; the stand-in
// collects what the host keeps of ended ones at the next start.
APIRET DosExecPgm(char *failure_name, int32_t failure_length, ULONG flags, const char *arguments,
                  const char *environment, RESULTCODES *result, const char *program,
                  const ChildHandles *child_handles = nullptr);

// Starting a program in a session of its own.  The fields are the kernel's,
// in its order; names and texts are host pointers, so the record is larger
// than the kernel's 60 bytes and Length must be sizeof(STARTDATA).
struct STARTDATA {
  uint16_t Length;
  uint16_t Related;
  uint16_t FgBg;
  uint16_t TraceOpt;
  const char *PgmTitle;
  const char *PgmName;
  const char *PgmInputs;
  const void *TermQ;
  const char *Environment;
  uint16_t InheritOpt;
  uint16_t SessionType;
  const char *IconFile;
  ULONG PgmHandle;
  uint16_t PgmControl;
  uint16_t InitXPos, InitYPos, InitXSize, InitYSize;
  uint16_t Reserved;
  char *ObjectBuffer;
  ULONG ObjectBuffLen;
};
constexpr uint16_t SSF_RELATED_INDEPENDENT = 0;
constexpr uint16_t SSF_FGBG_FORE = 0;
constexpr uint16_t SSF_TRACEOPT_NONE = 0;
constexpr uint16_t SSF_INHERTOPT_SHELL = 0;
constexpr uint16_t SSF_TYPE_DEFAULT = 0;
constexpr uint16_t SSF_TYPE_PM = 3;
constexpr uint16_t SSF_CONTROL_MAXIMIZE = 2;

// Starts PgmName with the arguments of the text PgmInputs (null: none) as a
// session of its own: a new host session (setsid), so that it outlives this
// process's terminal and process group, with its standard input from
// /dev/null (it must not take this process's input) and this process's
// standard output and error.  Only independent sessions (Related 0) with the
// process's environment (Environment null) are offered; every session type
// starts the same way, and the fields of title, icon, trace, position, size
// and foreground have no meaning here.  *session and *process receive the
// process id.  On failure the program's name is copied into ObjectBuffer.
APIRET DosStartSession(const STARTDATA *start, ULONG *session, PID *process);

// Not a kernel call: waits until at least one of the `count` handles has
// bytes to read or has reached its end (or is not a handle that can be
// waited on), and sets ready[i] for each that has.
APIRET wait_for_input(const HFILE *handles, ULONG count, bool *ready);

}  // namespace tirel::platform
