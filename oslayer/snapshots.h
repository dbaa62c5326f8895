// The last mouse and keyboard state, which the window and dialog devices
// read when they handle a mouse or key event, and the still-down event that
// the pump replays while a button is held.
#pragma once

#include <cstdint>

#include "oslayer/event_ring.h"

namespace tirel::oslayer {

enum ButtonState : int32_t { button_down = 1, button_up = 2, button_still_down = 3, button_double_down = 4 };
enum KeyState : int32_t { no_key_yet = 0, key_up = 1, key_down = 2, key_still_down = 3 };

struct Modifiers {
  int32_t shift = 0, ctrl = 0, alt = 0;  // each 0 or its KC_ bit
};

struct MouseSnapshot {
  int32_t x = 0, y = 0;  // in the window, y from the top
  int32_t state = button_up;
};

struct KeyboardSnapshot {
  int32_t code = 0;
  int32_t state = no_key_yet;
};

MouseSnapshot &mouse_snapshot();
KeyboardSnapshot &keyboard_snapshot();
Modifiers &modifiers();  // shared by both snapshots
OsEvent &still_down_event();

// Whether the button is held: down or still down.
inline bool button_held() {
  return mouse_snapshot().state == button_down || mouse_snapshot().state == button_still_down;
}
// The modifier bits of a message's KC_ flags.
void record_modifiers(uint32_t flags);

void reset_snapshots();

}  // namespace tirel::oslayer
