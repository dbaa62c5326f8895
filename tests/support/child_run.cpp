/*
 * Forks, runs the body as a start rule in the child, and gives the parent the child's way of
 * ending and its error output. That output goes through a temporary file, so the parent can wait
 * first and read afterwards; a full pipe would block the child.
 */
#include "support/child_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tirel/machine.h"

namespace tirel::test {
namespace {

const std::function<void()> *child_body;
void child_start_rule() { (*child_body)(); }

}  // namespace

ChildRun run_in_child(const std::function<void()> &body,
                      const std::vector<std::pair<std::string, std::string>> &environment, int heap_size) {
  char path[] = "/tmp/tirel-child-XXXXXX";
  int err_fd = mkstemp(path);
  // Pending stdio output would otherwise be copied by the fork and could appear twice.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    unsetenv("TIREL_GC_STRESS");
    unsetenv("TIREL_GC_VERIFY");
    for (const auto &[name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    dup2(err_fd, 2);
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    child_body = &body;
    char name[] = "child";
    char *argv[] = {name, nullptr};
    int status = tirel_main(heap_size, 0, 64 << 10, child_start_rule, 1, argv);
    // _exit skips the exit handlers and static destructors inherited from the test process.
    _exit(status != 0 || tirel_run_failed() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ChildRun run;
  run.exited = WIFEXITED(status);
  run.exit_status = run.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  std::ifstream f(path, std::ios::binary);
  std::stringstream text;
  text << f.rdbuf();
  run.err = text.str();
  close(err_fd);
  std::remove(path);
  return run;
}

}  // namespace tirel::test
