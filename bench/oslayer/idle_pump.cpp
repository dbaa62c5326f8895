// Processor time of an idle program over the OS layer on the real clock: a
// window and a 100 ms timer, the program calling the event pump for every
// event.  The pump waits between timers; the reference is the same program
// with the null timer on, where the pump returns at once on every call, as
// a pump that polls does when nothing happens.  Both run for the same wall
// time in one invocation; printed: processor seconds per wall second and
// their ratio.
//
//   build/bench/bench_os_idle_pump [seconds per loop, default 2]
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "oslayer/os_strings.h"
#include "platform/pm/pm.h"
#include "tirel/os_layer.h"

using namespace tirel::platform;

namespace {

double cpu_seconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Calls the pump until `ms` of wall time passed; returns processor seconds.
double measure(uint32_t ms) {
  double before = cpu_seconds();
  uint32_t end = WinGetCurrentTime(0) + ms;
  int timer_events = 0, calls = 0;
  while (WinGetCurrentTime(0) < end) {
    int32_t kind, code, handle, data = 0;
    os_get_next_event(0, &kind, &code, &handle, &data);
    timer_events += kind == 1 && code != 0;
    ++calls;
  }
  std::fprintf(stderr, "  %d calls, %d timer events\n", calls, timer_events);
  return cpu_seconds() - before;
}

}  // namespace

int main(int argc, char **argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
  uint32_t ms = uint32_t(seconds * 1000);
  os_start_application();
  os_create_window(os_tirel_string("idle"), 100, 100, 200, 100, 1, 1, 0);
  int32_t timer = os_start_timer(1, 100);
  double waiting = measure(ms);
  os_start_timer(2, 0);
  double polling = measure(ms);
  os_stop_timer(0);
  os_stop_timer(timer);
  std::printf("idle program, processor s per wall s: waiting pump %.4f, pump returning at once %.4f, ratio %.4f\n",
              waiting / seconds, polling / seconds, polling > 0 ? waiting / polling : 0.0);
  os_free_resources();
  return 0;
}
