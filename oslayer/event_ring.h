// The OS events that the window procedures produce, in a ring of 100 slots
// that holds at most 99 of them, oldest first.
#pragma once

#include <cstdint>

namespace tirel::oslayer {

struct OsEvent {
  int32_t kind, code, handle, data;
  bool operator==(const OsEvent &) const = default;
};

// The event kinds and the codes of window events.
enum EventKind : int32_t { timer_event = 1, menu_event = 2, window_event = 3, dialog_event = 4 };
enum WindowCode : int32_t {
  key_code = 1,
  mouse_code = 2,
  activate_code = 3,
  deactivate_code = 4,
  update_code = 5,
  close_code = 6,
  mouse_over_inactive_code = 7,
  scroll_code = 8,
  resize_request_code = 9,
  activating_click_code = 10,
  maximize_request_code = 11,
  restore_request_code = 12,
};
enum DialogCode : int32_t {
  dialog_toggle_code = 1,
  dialog_command_code = 2,
  dialog_close_code = 3,
  dialog_mouse_code = 4,
  dialog_edit_code = 5,
};

constexpr int ring_slots = 100;
constexpr int ring_capacity = ring_slots - 1;

void post_event(const OsEvent &event);  // dropped when 99 are held
bool take_event(OsEvent *event);        // false when empty
void withdraw_last_event();
// Removes every event whose handle is `handle`; the others keep their order.
void purge_events(int32_t handle);
int queued_events();
void clear_events();

}  // namespace tirel::oslayer
