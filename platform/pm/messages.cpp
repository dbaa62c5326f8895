// The message queue: send, post, peek, get and dispatch.
#include "platform/pm/messages.h"

#include <algorithm>

#include "platform/pm/activation.h"
#include "platform/pm/clock.h"
#include "platform/pm/display.h"
#include "platform/pm/input_script.h"
#include "platform/pm/menu.h"
#include "platform/pm/paint.h"
#include "platform/pm/timers.h"
#include "platform/pm/windows.h"

namespace tirel::platform {

namespace {

// Keeps posted messages and raw input in two separate queues and hands them out one at a time:
// posted messages first, then input, then painting, then due timers. An input event gets its
// window only when it is taken, so it follows the focus, capture and windows of that moment.
// Peeking pulls in more input from the script or the display until a message fits, and getting
// waits between such attempts. Dispatching calls the window's procedure, except for painting,
// which goes through paint_window.
QueuedMessage make_message(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return QueuedMessage{hwnd, msg, mp1, mp2, ULONG(clock_now()), desktop().pointer.position};
}

// The window an input event goes to when it is taken: the focus window for
// a key, the capture or the window under the pointer for the mouse.  None
// (the event is dropped) for a disabled window, the desktop itself, or a
// window that system modality shuts out.
bool message_of_input(const InputEvent &event, QueuedMessage *out) {
  Desktop &d = desktop();
  if (event.msg == WM_CHAR) {
    if (!window_of(d.activation.focus)) return false;
    *out = QueuedMessage{d.activation.focus, WM_CHAR, event.mp1, event.mp2, event.time, event.at};
    return true;
  }
  Window *target = window_of(d.activation.capture);
  if (!target) target = &window_at(event.at);
  if (target->handle == HWND_DESKTOP || !is_enabled(*target) || !input_allowed(target->handle))
    return false;
  // Mouse positions become relative to the window: a press at (110, 60) on a window whose origin
  // is (100, 50) arrives as (10, 10). The desktop position is still kept in the message.
  Point o = desktop_origin(*target);
  *out = QueuedMessage{target->handle, event.msg, mp_from_shorts(event.at.x - o.x, event.at.y - o.y),
                       event.mp2, event.time, event.at};
  return true;
}

}  // namespace

bool message_pending() {
  return !desktop().queue.posted.empty() || !desktop().queue.input.empty();
}

// Only posted messages need removing, because waiting input events name no window.
void purge_posted(HWND hwnd) {
  std::erase_if(desktop().queue.posted, [&](const QueuedMessage &m) { return m.hwnd == hwnd; });
}

// Position and time are fixed here, so a pointer that moves on before the event is taken does not
// change them.
void queue_input(ULONG msg, MPARAM mp1, MPARAM mp2) {
  Desktop &d = desktop();
  d.queue.input.push_back(InputEvent{msg, d.pointer.position, mp1, mp2, ULONG(clock_now())});
}

// With first and last both 0 every message number passes. A message without a window passes only
// when there is no window filter.
bool filter_takes(HWND hwnd, ULONG msg, HWND hwnd_filter, ULONG first, ULONG last) {
  if ((first || last) && (msg < first || msg > last)) return false;
  return !hwnd_filter || (hwnd && is_descendant(hwnd, hwnd_filter));
}

// Posted messages that do not fit are skipped and stay queued, unlike input below.
bool take_message(QueuedMessage *message, HWND hwnd_filter, ULONG first, ULONG last, bool remove) {
  auto &queue = desktop().queue;
  for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it)
    if (filter_takes(it->hwnd, it->msg, hwnd_filter, first, last)) {
      *message = *it;
      if (remove) queue.posted.erase(it);
      return true;
    }
  // Input is taken in order: the first event the filter does not take stops
  // the input behind it too.
  while (!queue.input.empty()) {
    QueuedMessage m;
    // An event nobody can receive is dropped even when the caller is only looking, or it would
    // block the input behind it.
    if (!message_of_input(queue.input.front(), &m)) {
      queue.input.pop_front();
      continue;
    }
    if (!filter_takes(m.hwnd, m.msg, hwnd_filter, first, last)) break;
    if (remove) {
      queue.input.pop_front();
      desktop().pointer.at_last_input = m.pointer;
      // False means the translation used the message up, so the next event is tried. This happens
      // only on removal, so a plain peek shows the key untranslated.
      if (!translate_before_dispatch(&m)) continue;
    }
    *message = m;
    return true;
  }
  // The 1 merely stands in for a window: only the message range is tested here, and
  // next_paint_window applies the window filter.
  if (filter_takes(1, WM_PAINT, 0, first, last))
    if (Window *w = next_paint_window(hwnd_filter)) {
      *message = make_message(w->handle, WM_PAINT, 0, 0);
      // Without remove the window stays due, so its paint can be returned again.
      if (remove) w->paint_due = false;
      return true;
    }
  if (filter_takes(1, WM_TIMER, 0, first, last)) return take_due_timer(message, hwnd_filter, remove);
  return false;
}

// Calls the procedure directly, before anything queued. A missing window or procedure gives 0.
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window *w = window_of(hwnd);
  if (!w || !w->procedure) return 0;
  PFNWP procedure = w->procedure;
  return procedure(hwnd, msg, mp1, mp2);
}

// Window 0 is allowed and makes a message for the queue itself; a nonzero handle must name an
// existing window.
bool WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (hwnd && !window_of(hwnd)) return false;
  desktop().queue.posted.push_back(make_message(hwnd, msg, mp1, mp2));
  return true;
}

bool WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (hmq != 1) return false;
  return WinPostMsg(0, msg, mp1, mp2);
}

bool WinPeekMsg(HAB, QueuedMessage *message, HWND hwnd_filter, ULONG first, ULONG last,
                ULONG flags) {
  if (!message) return false;
  // The display is polled only when the script has no step to give; the loop ends when neither
  // brings anything.
  do {
    if (take_message(message, hwnd_filter, first, last, flags & PM_REMOVE)) return true;
  } while (script_step() || display_poll());
  return false;
}

bool WinGetMsg(HAB hab, QueuedMessage *message, HWND hwnd_filter, ULONG first, ULONG last) {
  while (!WinPeekMsg(hab, message, hwnd_filter, first, last, PM_REMOVE)) pm_idle_wait();
  // False for WM_QUIT ends the usual message loop. A WM_QUIT outside the filter's range stays
  // queued.
  return message->msg != WM_QUIT;
}

MRESULT WinDispatchMsg(HAB, const QueuedMessage *message) {
  // The window may have been destroyed since the message was taken.
  if (!message || !window_of(message->hwnd)) return 0;
  if (message->msg == WM_PAINT) return paint_window(message->hwnd);
  return WinSendMsg(message->hwnd, message->msg, message->mp1, message->mp2);
}

}  // namespace tirel::platform
