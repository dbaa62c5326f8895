// Runs a start rule in a child process, for tests of the debugging aids,
// which end the whole process.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tirel::test {

struct ChildRun {
  bool exited = false;  // ended through exit (else through a signal)
  int exit_status = 0;  // with exited: the status; else the signal
  std::string err;      // standard error
  bool failed() const { return !exited || exit_status != 0; }
};

// Runs `body` as the start rule of a run in a child process whose debugging
// aids are set by `environment` alone (TIREL_GC_STRESS and TIREL_GC_VERIFY
// not named there are unset).  The child exits with 1 when the run failed
// (tirel_run_failed), else 0, unless the run ends the process itself.
ChildRun run_in_child(const std::function<void()> &body,
                      const std::vector<std::pair<std::string, std::string>> &environment, int heap_size);

}  // namespace tirel::test
