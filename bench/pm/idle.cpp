// Processor time of an idle window-system loop on the real clock: a loop
// over WinGetMsg with a window-less timer of 100 ms, which waits between
// timers, against a loop that polls WinPeekMsg without waiting (what an
// event pump that never blocks does).  Both run for the same wall time in
// one invocation; printed: processor seconds per wall second and the ratio.
//
//   build/bench/bench_pm_idle [seconds per loop, default 2]
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "platform/pm/pm.h"

using namespace tirel::platform;

namespace {

double cpu_seconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs the loop until `ms` of wall time passed; returns processor seconds.
template <typename Loop>
double measure(HAB hab, ULONG ms, Loop loop) {
  double before = cpu_seconds();
  ULONG end = WinGetCurrentTime(hab) + ms;
  int timers = 0;
  while (WinGetCurrentTime(hab) < end) timers += loop();
  std::fprintf(stderr, "  %d timer messages\n", timers);
  return cpu_seconds() - before;
}

}  // namespace

int main(int argc, char **argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
  ULONG ms = ULONG(seconds * 1000);
  HAB hab = WinInitialize(0);
  WinCreateMsgQueue(hab, 0);
  WinStartTimer(hab, 0, 1, 100);
  QueuedMessage m;
  double waiting = measure(hab, ms, [&] {
    WinGetMsg(hab, &m, 0, 0, 0);
    return m.msg == WM_TIMER ? 1 : 0;
  });
  double polling = measure(hab, ms, [&] {
    return WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE) && m.msg == WM_TIMER ? 1 : 0;
  });
  std::printf("idle loop, processor s per wall s: waiting %.4f, polling %.4f, waiting/polling %.4f\n",
              waiting / seconds, polling / seconds, polling > 0 ? waiting / polling : 0.0);
  WinTerminate(hab);
  return 0;
}
