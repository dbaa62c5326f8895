// The real and the virtual clock, and waiting while idle.
#include "platform/pm/clock.h"

#include <time.h>

#include "platform/pm/desktop.h"
#include "platform/pm/display.h"
#include "platform/pm/input_script.h"
#include "platform/pm/timers.h"

namespace tirel::platform {

namespace {

uint64_t real_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
}

void sleep_ms(uint64_t ms) {
  timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace

uint64_t clock_now() {
  auto &c = desktop().clock;
  return c.is_virtual ? c.virtual_now : real_ms();
}

bool clock_is_virtual() { return desktop().clock.is_virtual; }

// Timers keep their distance from now across the switch.
void clock_set_virtual(bool on) {
  auto &c = desktop().clock;
  if (c.is_virtual == on) return;
  uint64_t before = clock_now();
  c.is_virtual = on;
  c.virtual_now = 0;
  c.wait_until = 0;
  shift_timers(int64_t(clock_now()) - int64_t(before));
}

void clock_sleep(uint64_t ms) {
  auto &c = desktop().clock;
  if (c.is_virtual)
    c.virtual_now += ms;
  else
    sleep_ms(ms);
}

void clock_wait(uint64_t ms) { desktop().clock.wait_until = clock_now() + ms; }

bool clock_waiting() { return desktop().clock.wait_until > clock_now(); }

ULONG WinGetCurrentTime(HAB) { return ULONG(clock_now()); }

void pm_idle_step() {
  auto &c = desktop().clock;
  if (c.is_virtual) c.virtual_now += pm_idle_step_ms;
}

namespace {

// Nothing is pending.  The next thing that can happen is the end of a
// script's wait, the script's next line, the next timer (when the caller
// serves timers), or a real event; without any of them nothing ever comes,
// and the wait lasts.
void idle_wait(bool timers_wake) {
  auto &c = desktop().clock;
  uint64_t now = clock_now();
  bool waiting = c.wait_until > now;
  if (!waiting && script_has_lines()) return;
  std::optional<uint64_t> next = timers_wake ? next_timer_due() : std::nullopt;
  if (waiting && (!next || *next > c.wait_until)) next = c.wait_until;
  if (next && *next <= now) return;
  if (c.is_virtual && next) {
    c.virtual_now = *next;
    return;
  }
  std::optional<uint64_t> timeout;
  if (next && !c.is_virtual) timeout = *next - now;
  if (display_open()) {
    display_wait(timeout);
  } else if (timeout) {
    sleep_ms(*timeout);
  } else {
    for (;;) sleep_ms(3600 * 1000);
  }
}

}  // namespace

void pm_idle_wait() { idle_wait(true); }

// A timer that is due stays due until its message is taken, so a loop that
// does not take it would wake at once for ever (and, on the virtual clock,
// never let a script's wait pass).
void pm_input_wait() { idle_wait(false); }

}  // namespace tirel::platform
