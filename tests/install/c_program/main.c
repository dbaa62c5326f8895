/* A program in C against an installed copy of the library: its start rule
 * hands the Int 7 to the driver, or with the argument "fail" ends the run
 * with a run-time error; the exit status tells which. */
#include <string.h>

#include <tirel/machine.h>
#include <tirel/runtime.h>

static void start_rule(void) {
  if (global_argc > 1 && strcmp(global_argv[1], "fail") == 0) stack_overflow();
  A0 = small_integers + 8 * 7;
  _driver();
}

int main(int argc, char **argv) {
  int status = tirel_main(1 << 20, 0, 64 << 10, start_rule, argc, argv);
  return status != 0 || tirel_run_failed() ? 1 : 0;
}
