// The event ring.  `read` is the slot of the oldest event and `write` the
// slot the next one goes to; both wrap from 99 to 0.  One slot always stays
// free, so at most 99 events are held.
#include "oslayer/event_ring.h"

#include "tirel/os_layer.h"

namespace tirel::oslayer {

namespace {

struct Ring {
  OsEvent slots[ring_slots];
  int read = 0, write = 0, count = 0;
};

Ring ring;

int next_slot(int slot) { return slot == ring_slots - 1 ? 0 : slot + 1; }
int previous_slot(int slot) { return slot == 0 ? ring_slots - 1 : slot - 1; }

}  // namespace

void post_event(const OsEvent &event) {
  if (ring.count == ring_capacity) return;
  ring.slots[ring.write] = event;
  ring.write = next_slot(ring.write);
  ++ring.count;
}

bool take_event(OsEvent *event) {
  if (ring.count == 0) return false;
  *event = ring.slots[ring.read];
  ring.read = next_slot(ring.read);
  --ring.count;
  return true;
}

void withdraw_last_event() {
  if (ring.count == 0) return;
  ring.write = previous_slot(ring.write);
  --ring.count;
}

// Walks the live events from the oldest, copying each one kept down to the
// next kept place; the read index stays and the write index follows the
// last kept event, whether or not the live region wraps.
void purge_events(int32_t handle) {
  int to = ring.read, kept = 0;
  for (int from = ring.read, n = 0; n < ring.count; ++n, from = next_slot(from)) {
    if (ring.slots[from].handle == handle) continue;
    ring.slots[to] = ring.slots[from];
    to = next_slot(to);
    ++kept;
  }
  ring.write = to;
  ring.count = kept;
}

int queued_events() { return ring.count; }

void clear_events() { ring = Ring{}; }

}  // namespace tirel::oslayer

using namespace tirel::oslayer;

extern "C" {

void os_post_event(int32_t kind, int32_t code, int32_t handle, int32_t data) {
  post_event(OsEvent{kind, code, handle, data});
}

void os_take_event(int32_t *kind, int32_t *code, int32_t *handle, int32_t *data) {
  OsEvent e;
  if (!take_event(&e)) return;
  *kind = e.kind;
  *code = e.code;
  *handle = e.handle;
  *data = e.data;
}

void os_withdraw_last_event(void) { withdraw_last_event(); }

}  // extern "C"
