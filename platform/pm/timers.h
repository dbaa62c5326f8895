// Timers and the WM_TIMER messages they make.
#pragma once

#include <optional>

#include "platform/pm/pm.h"

namespace tirel::platform {

std::optional<uint64_t> next_timer_due();
// The WM_TIMER of the timer due first that the filter takes; with `remove`
// the timer moves on to its next time after now.
bool take_due_timer(QueuedMessage *message, HWND hwnd_filter, bool remove);
void stop_window_timers(HWND hwnd);
// Moves every timer's next time by delta (the clock changed).
void shift_timers(int64_t delta);

}  // namespace tirel::platform
