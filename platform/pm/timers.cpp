// Timers: each one makes at most one WM_TIMER at a time, when its next time
// has come; timers due at once fire in the order of their times.
#include "platform/pm/timers.h"

#include <algorithm>

#include "platform/pm/clock.h"
#include "platform/pm/desktop.h"
#include "platform/pm/messages.h"

namespace tirel::platform {

namespace {

// Tokens are positive Ints and never 0.
ULONG new_token() {
  ULONG &next = desktop().timers.next_token;
  ULONG token = next;
  // After 0x7FFFFFFF the count starts again at 1, which keeps tokens positive and skips 0, the
  // failure result of WinStartTimer.
  next = next >= 0x7FFFFFFF ? 1 : next + 1;
  return token;
}

}  // namespace

ULONG WinStartTimer(HAB, HWND hwnd, ULONG id, ULONG interval_ms) {
  if (hwnd && !window_of(hwnd)) return 0;
  auto &list = desktop().timers.list;
  // An interval of 0 becomes 1, because take_due_timer divides by it.
  ULONG interval = std::max<ULONG>(interval_ms, 1);
  uint64_t due = clock_now() + interval;
  if (hwnd) {
    // Starting a window's timer again under the same id restarts it in place: it keeps its token
    // and does not count against pm_max_timers a second time.
    auto same = std::find_if(list.begin(), list.end(),
                             [&](const Timer &t) { return t.hwnd == hwnd && t.id == id; });
    if (same != list.end()) {
      same->interval = interval;
      same->due = due;
      return same->token;
    }
  }
  if (int(list.size()) >= pm_max_timers) return 0;
  ULONG token = new_token();
  list.push_back(Timer{token, hwnd, id, interval, due});
  return token;
}

// A timer with a window is found by its id; one without a window is found by the token
// WinStartTimer returned.
bool WinStopTimer(HAB, HWND hwnd, ULONG id_or_token) {
  return std::erase_if(desktop().timers.list, [&](const Timer &t) {
           return t.hwnd == hwnd && (hwnd ? t.id : t.token) == id_or_token;
         }) != 0;
}

std::optional<uint64_t> next_timer_due() {
  std::optional<uint64_t> due;
  for (const Timer &t : desktop().timers.list)
    if (!due || t.due < *due) due = t.due;
  return due;
}

bool take_due_timer(QueuedMessage *message, HWND hwnd_filter, bool remove) {
  uint64_t now = clock_now();
  Timer *first = nullptr;
  // The strict comparison lets the timer earlier in the list win when two are due at the same
  // time.
  for (Timer &t : desktop().timers.list)
    if (t.due <= now && (!first || t.due < first->due) &&
        filter_takes(t.hwnd, WM_TIMER, hwnd_filter, 0, 0))
      first = &t;
  if (!first) return false;
  *message = QueuedMessage{first->hwnd, WM_TIMER, first->id, 0, ULONG(now), desktop().pointer.position};
  // Missed periods are skipped in one step and the rhythm is kept: due 100, interval 30 and now
  // 175 give 100 + 60 + 30 = 190.
  if (remove) first->due += (now - first->due) / first->interval * first->interval + first->interval;
  return true;
}

void stop_window_timers(HWND hwnd) {
  std::erase_if(desktop().timers.list, [&](const Timer &t) { return t.hwnd == hwnd; });
}

void shift_timers(int64_t delta) {
  for (Timer &t : desktop().timers.list) t.due = uint64_t(int64_t(t.due) + delta);
}

}  // namespace tirel::platform
