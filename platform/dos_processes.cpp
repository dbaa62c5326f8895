// Starting programs: as children of this process (DosExecPgm) and as
// sessions of their own (DosStartSession), both through posix_spawn.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/dos_processes.h"

extern char **environ;

namespace tirel::platform {
namespace {

constexpr int kStandardHandles = 3;

APIRET start_error(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return ERROR_FILE_NOT_FOUND;
    case ENOEXEC:
      return ERROR_BAD_FORMAT;
    case ENOMEM:
    case EAGAIN:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case E2BIG:
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

// The programs started and not yet collected: the host keeps an ended
// child's exit status until its parent asks for it.  Nobody here waits for
// them, so they are collected without waiting whenever another starts.
std::vector<pid_t> started_programs;

void collect_ended_programs() {
  std::erase_if(started_programs, [](pid_t pid) {
    int status;
    pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

// How a program is started: its standard handles and whether it gets a
// session of its own.
struct Launch {
  ChildHandles handles;
  bool input_from_null = false;  // standard input from /dev/null instead of handles.input
  bool own_session = false;
};

// The spawn's file actions: the child's handles 0, 1 and 2 from the given
// ones, and every other handle closed.  A given handle that is itself a
// standard handle other than its target is first copied above them
// (`copies`, closed by the caller), so that no dup2 overwrites a handle that
// a later one still reads.
int plan_handles(const Launch &launch, posix_spawn_file_actions_t *actions, std::vector<int> &copies) {
  const HFILE sources[kStandardHandles] = {launch.handles.input, launch.handles.output, launch.handles.error};
  for (int target = 0; target < kStandardHandles; ++target) {
    if (target == 0 && launch.input_from_null) {
      if (int e = posix_spawn_file_actions_addopen(actions, 0, "/dev/null", O_RDONLY, 0)) return e;
      continue;
    }
    if (sources[target] > HFILE(INT32_MAX)) return EBADF;
    int source = int(sources[target]);
    if (source == target) continue;
    if (source < kStandardHandles) {
      source = fcntl(source, F_DUPFD_CLOEXEC, kStandardHandles);
      if (source < 0) return errno;
      copies.push_back(source);
    }
    if (int e = posix_spawn_file_actions_adddup2(actions, source, target)) return e;
  }
  return posix_spawn_file_actions_addclosefrom_np(actions, kStandardHandles);
}

int plan_attributes(const Launch &launch, posix_spawnattr_t *attributes) {
  sigset_t none, pipe_signal;
  sigemptyset(&none);
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (launch.own_session) flags |= POSIX_SPAWN_SETSID;
  if (int e = posix_spawnattr_setflags(attributes, flags)) return e;
  if (int e = posix_spawnattr_setsigmask(attributes, &none)) return e;
  return posix_spawnattr_setsigdefault(attributes, &pipe_signal);
}

// Starts `program` with the arguments of `arguments`; 0 and *pid, or the
// host's error number.  The host reports a program that cannot be run
// through posix_spawn's result.
int start_program(const char *program, const char *arguments, const Launch &launch, pid_t *pid) {
  if (!*program) return ENOENT;  // the search of PATH would try its directories themselves
  std::vector<std::string> words = split_program_arguments(arguments);
  std::vector<char *> argv;
  argv.push_back(const_cast<char *>(program));
  for (std::string &w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (int e = posix_spawn_file_actions_init(&actions)) return e;
  if (int e = posix_spawnattr_init(&attributes)) {
    posix_spawn_file_actions_destroy(&actions);
    return e;
  }
  std::vector<int> copies;
  int error = plan_handles(launch, &actions, copies);
  if (!error) error = plan_attributes(launch, &attributes);
  if (!error) {
    collect_ended_programs();
    error = posix_spawnp(pid, program, &actions, &attributes, argv.data(), environ);
    if (!error) started_programs.push_back(*pid);
  }
  for (int copy : copies) close(copy);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

void copy_failure_name(const char *program, char *buffer, size_t size) {
  if (!buffer || size == 0) return;
  size_t n = std::min(std::strlen(program), size - 1);
  std::memcpy(buffer, program, n);
  buffer[n] = '\0';
}

}  // namespace

std::vector<std::string> split_program_arguments(const char *text) {
  std::vector<std::string> arguments;
  if (!text) return arguments;
  std::string current;
  bool in_argument = false, quoted = false;
  for (const char *p = text; *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      in_argument = true;  // "" is an argument, empty
    } else if (!quoted && (*p == ' ' || *p == '\t')) {
      if (in_argument) arguments.push_back(std::move(current));
      current.clear();
      in_argument = false;
    } else {
      current += *p;
      in_argument = true;
    }
  }
  if (in_argument) arguments.push_back(std::move(current));
  return arguments;
}

APIRET DosExecPgm(char *failure_name, int32_t failure_length, ULONG flags, const char *arguments,
                  const char *environment, RESULTCODES *result, const char *program,
                  const ChildHandles *child_handles) {
  if (!program || !result || environment) return ERROR_INVALID_PARAMETER;
  if (flags != EXEC_ASYNC) return ERROR_INVALID_FUNCTION;
  Launch launch;
  if (child_handles) launch.handles = *child_handles;
  pid_t pid;
  if (int error = start_program(program, arguments, launch, &pid)) {
    copy_failure_name(program, failure_name, failure_length > 0 ? size_t(failure_length) : 0);
    return start_error(error);
  }
  result->codeTerminate = ULONG(pid);
  return NO_ERROR;
}

APIRET DosStartSession(const STARTDATA *start, ULONG *session, PID *process) {
  if (!start || start->Length != sizeof(STARTDATA) || !start->PgmName || start->Environment ||
      start->Related != SSF_RELATED_INDEPENDENT)
    return ERROR_INVALID_PARAMETER;
  Launch launch;
  launch.input_from_null = true;
  launch.own_session = true;
  pid_t pid;
  if (int error = start_program(start->PgmName, start->PgmInputs, launch, &pid)) {
    copy_failure_name(start->PgmName, start->ObjectBuffer, start->ObjectBuffLen);
    return start_error(error);
  }
  if (session) *session = ULONG(pid);
  if (process) *process = PID(pid);
  return NO_ERROR;
}

}  // namespace tirel::platform
