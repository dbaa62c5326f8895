// The event pump: hands out the oldest OS event, dispatching window-system
// messages until the window procedures have posted one.  A held button
// replays the still-down event and the null timer gives timer events
// whenever no message waits.  With nothing at all to do it waits for the
// next input or timer instead of polling: the events and their order are
// those of a polling pump, without the processor time.
#include "oslayer/connection.h"
#include "oslayer/event_ring.h"
#include "oslayer/snapshots.h"
#include "tirel/os_layer.h"
#include "tirel/runtime.h"

namespace tirel::oslayer {

namespace {

OsEvent timer_event_now(int32_t id, int32_t preset_data) {
  return OsEvent{timer_event, id, int32_t(WinGetCurrentTime(connection().anchor_block)), preset_data};
}

// The next event, taken from the ring or made at once (timer events are
// never queued).
OsEvent next_event(int32_t preset_data) {
  Connection &c = connection();
  OsEvent event;
  while (!take_event(&event)) {
    QueuedMessage message;
    if (WinPeekMsg(c.anchor_block, &message, 0, 0, 0, PM_REMOVE)) {
      if (message.msg == WM_TIMER && message.hwnd == 0) return timer_event_now(mp_low_short(message.mp1), preset_data);
      if (message.msg == WM_QUIT) {
        os_free_resources();
        halt();
      }
      WinDispatchMsg(c.anchor_block, &message);
    } else if (button_held()) {
      mouse_snapshot().state = button_still_down;
      post_event(still_down_event());
      pm_idle_step();
    } else if (c.null_timer_on) {
      pm_idle_step();
      return timer_event_now(0, preset_data);
    } else {
      pm_idle_wait();
    }
  }
  return event;
}

}  // namespace

}  // namespace tirel::oslayer

using namespace tirel::oslayer;

extern "C" int32_t os_get_next_event(int32_t, int32_t *kind, int32_t *code, int32_t *handle, int32_t *data) {
  ensure_connection();
  OsEvent e = next_event(*data);
  *kind = e.kind;
  *code = e.code;
  *handle = e.handle;
  *data = e.data;
  return e.kind;
}
