// Test support: running a start rule inside a run of the machine and
// capturing what the run writes to standard output and standard error.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tirel/compiled.hpp"

namespace tirel::test {

struct RunOutput {
  int status = 0;      // what tirel_main returned
  std::string out;     // standard output
  std::string err;     // standard error
};

struct RunOptions {
  int heap_size = 1 << 20;
  int flags = 0;
  int stack_size = 64 << 10;
  std::vector<std::string> args;  // after the program name
  std::string input;              // fed to standard input
};

// Runs `body` as the start rule of a run and captures its output.  The body
// runs on the machine thread; it may halt.
RunOutput run_machine(const std::function<void()> &body, const RunOptions &options = {});

// Runs `body` as the start rule and expects a clean run: tirel_main returns
// 0 and nothing is written to standard error.  Failures of expectations
// inside the body are reported in the captured standard output, which is
// shown when the test has failed.
RunOutput run_checked(const std::function<void()> &body, const RunOptions &options = {});

// Runs tirel_main with the given start rule and arguments, capturing output.
RunOutput run_main(void (*start_rule)(), const RunOptions &options);

// The command line the program saw in the last run.
std::vector<std::string> seen_arguments();

}  // namespace tirel::test
