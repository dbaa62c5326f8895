// Keyboard translation: WM_CHAR into key events and the keyboard snapshot.
// A key that is a character gives its character code (so Enter, Tab, Esc,
// Backspace and space, which come as both, give their character); a
// virtual key gives its code from the table below; any other virtual key
// (shift, function keys, …) gives no key event but an update event.
#include "oslayer/snapshots.h"
#include "oslayer/window_procs.h"

namespace tirel::oslayer {

namespace {

struct VirtualKeyCode {
  ULONG virtual_key;
  int32_t key_code;
};

constexpr VirtualKeyCode virtual_key_codes[] = {
    {VK_HOME, 1},      {VK_ENTER, 3},     {VK_END, 4},     {VK_BACKSPACE, 8}, {VK_TAB, 9},
    {VK_PAGEUP, 11},   {VK_PAGEDOWN, 12}, {VK_NEWLINE, 13}, {VK_ESC, 27},     {VK_LEFT, 28},
    {VK_RIGHT, 29},    {VK_UP, 30},       {VK_DOWN, 31},   {VK_DELETE, 127},
};

bool key_code_of(ULONG virtual_key, int32_t *code) {
  for (const VirtualKeyCode &v : virtual_key_codes)
    if (v.virtual_key == virtual_key) {
      *code = v.key_code;
      return true;
    }
  return false;
}

}  // namespace

MRESULT translate_key(HWND client, MPARAM mp1, MPARAM mp2) {
  ULONG flags = ULONG(mp1) & 0xFFFF;
  KeyboardSnapshot &keyboard = keyboard_snapshot();
  record_modifiers(flags);
  if (flags & KC_KEYUP)
    keyboard.state = key_up;
  else
    keyboard.state = keyboard.state == key_down || keyboard.state == key_still_down ? key_still_down : key_down;
  OsEvent key_event{window_event, key_code, int32_t(client), 0};
  if (flags & KC_CHAR) {
    post_event(key_event);
    keyboard.code = int32_t(mp2 & 0xFF);
    return 0;
  }
  if (flags & KC_VIRTUALKEY) {
    if (key_code_of(ULONG(mp_high_short(mp2)) & 0xFFFF, &keyboard.code)) {
      post_event(key_event);
      return 0;
    }
    // Decided before posting: a key event posted and then withdrawn would
    // take an older event with it when the ring was full.
    keyboard.state = key_up;
    post_event(OsEvent{window_event, update_code, int32_t(client), 0});
    return 0;
  }
  keyboard.state = key_up;
  return WinDefWindowProc(client, WM_CHAR, mp1, mp2);
}

}  // namespace tirel::oslayer
