// The snapshots and the calls that copy them out.
#include "oslayer/snapshots.h"

#include "platform/pm/pm.h"
#include "tirel/os_layer.h"

namespace tirel::oslayer {

namespace {

// Keeps the latest mouse, keyboard and modifier values in globals that other code reads and writes
// through the returned references, while two C calls copy them out. Both calls read the same
// modifiers, so each reports those recorded last, whichever message they came with.
MouseSnapshot mouse;
KeyboardSnapshot keyboard;
Modifiers held;
OsEvent still_down;

}  // namespace

MouseSnapshot &mouse_snapshot() { return mouse; }
KeyboardSnapshot &keyboard_snapshot() { return keyboard; }
Modifiers &modifiers() { return held; }
OsEvent &still_down_event() { return still_down; }

void record_modifiers(uint32_t flags) {
  using namespace tirel::platform;
  held = Modifiers{int32_t(flags & KC_SHIFT), int32_t(flags & KC_CTRL), int32_t(flags & KC_ALT)};
}

// The mouse goes back to button_up, so button_held() turns false and the pump stops replaying.
void reset_snapshots() {
  mouse = MouseSnapshot{};
  keyboard = KeyboardSnapshot{};
  held = Modifiers{};
  still_down = OsEvent{};
}

}  // namespace tirel::oslayer

using namespace tirel::oslayer;

extern "C" {

int32_t os_get_mouse_state(int32_t, int32_t *x, int32_t *y, int32_t *button_state, int32_t *shift,
                           int32_t *ctrl, int32_t *alt) {
  *x = mouse.x;
  *y = mouse.y;
  *button_state = mouse.state;
  *shift = held.shift;
  *ctrl = held.ctrl;
  *alt = held.alt;
  return mouse.x;
}

// Alt comes before ctrl here, the reverse of os_get_mouse_state.
int32_t os_get_keyboard_state(int32_t, int32_t *key_code, int32_t *key_state, int32_t *shift, int32_t *alt,
                              int32_t *ctrl) {
  *key_code = keyboard.code;
  *key_state = keyboard.state;
  *shift = held.shift;
  *alt = held.alt;
  *ctrl = held.ctrl;
  return keyboard.code;
}

}  // extern "C"
