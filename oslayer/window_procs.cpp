// The four window procedures: the client of every program window, the
// subclass of every program frame, every dialog, and the custom controls of
// dialogs that follow the mouse.  They turn messages into OS events.
#include "oslayer/window_procs.h"

#include "oslayer/event_ring.h"
#include "oslayer/snapshots.h"
#include "tirel/os_layer.h"

namespace tirel::oslayer {

namespace {

// Turns window-system messages into queued OS events for client, frame, dialog and custom control
// windows. A mouse event carries only its window or control; position, button state and modifiers
// go to the shared snapshots, so those describe the latest message handled rather than a
// particular queued event. The active frame and the activation-click flag live in the connection
// and decide whether a client's mouse message counts as input. Messages that are not consumed go
// on to the default procedure or to the one that was subclassed.
constexpr int32_t control_inset = 4;  // custom controls report positions inside their border

int32_t low_short(MPARAM mp) { return mp_low_short(mp); }
int32_t high_short(MPARAM mp) { return mp_high_short(mp); }

// The position of a mouse message in the window's pixels from the top left.
// A window of height H has its top row at y = H - 1, which is row 0 here.
void record_position(HWND hwnd, MPARAM mp1, int32_t inset = 0) {
  // Message y counts up from the bottom, so the height is needed to flip it. In a window 100 high,
  // y = 99 gives row 0 and y = 0 gives row 99. With an inset of 4 in a control 50 high, y = 45
  // gives 50 - 1 - 45 - 4 = 0; a point on the border itself gives a negative value.
  WindowPos pos{};
  WinQueryWindowPos(hwnd, &pos);
  MouseSnapshot &mouse = mouse_snapshot();
  mouse.x = low_short(mp1) - inset;
  mouse.y = pos.cy - 1 - high_short(mp1) - inset;
}

void post_window_event(int32_t code, HWND client, int32_t data = 0) {
  post_event(OsEvent{window_event, code, int32_t(client), data});
}

// The mouse event of a window, kept as the still-down event and posted.
void post_mouse_event(const OsEvent &event) {
  // The pump posts this copy again while the button is held and no message waits, so it must name
  // the window last pressed or dragged in. Releases are posted without going through here.
  still_down_event() = event;
  post_event(event);
}

bool frame_is_active(HWND client) {
  // Without the test against 0, a failed parent query, which also gives 0, would match the state
  // in which no frame is active.
  return connection().active_frame != 0 && connection().active_frame == WinQueryWindow(client, QW_PARENT);
}

// The scroll part of a WM_VSCROLL or WM_HSCROLL command, 0 for none.
int32_t scroll_part(ULONG msg, ULONG command) {
  // The horizontal commands share their values with the vertical ones, so one switch serves both
  // and the message picks the number: SB_LINEUP gives 1 from WM_VSCROLL and 4 from WM_HSCROLL.
  // Slider tracking falls to 0, so a drag gives an event only once the slider is released.
  bool vertical = msg == WM_VSCROLL;
  switch (command) {
    case SB_LINEUP: return vertical ? 1 : 4;     // SB_LINELEFT
    case SB_LINEDOWN: return vertical ? 2 : 3;   // SB_LINERIGHT
    case SB_PAGEUP: return vertical ? 5 : 8;     // SB_PAGELEFT
    case SB_PAGEDOWN: return vertical ? 6 : 7;   // SB_PAGERIGHT
    case SB_SLIDERPOSITION: return vertical ? 9 : 10;
    default: return 0;
  }
}

MRESULT on_button_down(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Connection &c = connection();
  MouseSnapshot &mouse = mouse_snapshot();
  record_modifiers(ULONG(high_short(mp2)));
  OsEvent mouse_event{window_event, mouse_code, int32_t(hwnd), 0};
  if (!frame_is_active(hwnd)) {
    // The click only activates: its release gives no event either.
    still_down_event() = mouse_event;
    post_window_event(activating_click_code, hwnd);
    record_position(hwnd, mp1);
    // Recorded as up although the button is physically down: button_held() stays false, so neither
    // the pump nor mouse moves make still-down events from this press.
    mouse.state = button_up;
    // With the capture, the release reaches this window even when the pointer has left it, and
    // on_button_up can then clear activation_click.
    WinSetCapture(HWND_DESKTOP, hwnd);
    c.activation_click = true;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  // Clears a flag left over from an activating click whose release never came here; otherwise this
  // press would lose its release event.
  c.activation_click = false;
  post_mouse_event(mouse_event);
  record_position(hwnd, mp1);
  mouse.state = button_down;
  WinSetCapture(HWND_DESKTOP, hwnd);
  return 0;
}

MRESULT on_button_up(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Connection &c = connection();
  record_modifiers(ULONG(high_short(mp2)));
  if (c.activation_click) {
    c.activation_click = false;
    record_position(hwnd, mp1);
    mouse_snapshot().state = button_up;
    WinSetCapture(HWND_DESKTOP, 0);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  post_window_event(mouse_code, hwnd);
  record_position(hwnd, mp1);
  mouse_snapshot().state = button_up;
  WinSetCapture(HWND_DESKTOP, 0);
  return 0;
}

// button_double_down does not count as held, so keeping the button down after a double click gives
// no still-down events. The capture is not taken either.
MRESULT on_double_click(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  record_modifiers(ULONG(high_short(mp2)));
  if (!frame_is_active(hwnd)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  post_window_event(mouse_code, hwnd);
  record_position(hwnd, mp1);
  mouse_snapshot().state = button_double_down;
  return 0;
}

MRESULT on_mouse_move(HWND hwnd, MPARAM mp1) {
  if (!frame_is_active(hwnd)) {
    post_window_event(mouse_over_inactive_code, hwnd);
    return 0;
  }
  // Set again on each move over an active client, so a pointer chosen with os_set_current_pointer
  // shows from the next move on.
  WinSetPointer(HWND_DESKTOP, connection().current_pointer);
  if (button_held()) {
    post_mouse_event(OsEvent{window_event, mouse_code, int32_t(hwnd), 0});
    record_position(hwnd, mp1);
    mouse_snapshot().state = button_still_down;
  }
  return 0;
}

// One saved procedure serves all custom controls, so they must share the same original procedure.
// Until one has been set, the default procedure is used.
MRESULT previous_control_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PFNWP previous = connection().previous_control_proc;
  return previous ? previous(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The dialog event of a WM_CONTROL, by the bits of the control's id and the
// notification code; false when it gives none.
bool control_event(int32_t id, int32_t notification, int32_t *code) {
  // The button bit is tested first, so an id with it never gives an edit event. Id 0x1005 with
  // notification 1 gives a command, 0x1405 gives none, and either gives a toggle with notification
  // 3. Id 0x2003 needs notification 4 and 0x4003 needs 7 to give an edit. *code is written only
  // when the result is true.
  constexpr int32_t button_bit = 0x1000, edit_bit = 0x2000, text_bit = 0x4000, no_command_bit = 0x0400;
  if (id & button_bit) {
    if (notification == 3) return *code = dialog_toggle_code, true;
    if ((notification == 1 || notification == 2) && !(id & no_command_bit))
      return *code = dialog_command_code, true;
    return false;
  }
  if ((id & edit_bit) && notification == 4) return *code = dialog_edit_code, true;
  if (!(id & edit_bit) && (id & text_bit) && notification == 7) return *code = dialog_edit_code, true;
  return false;
}

}  // namespace

}  // namespace tirel::oslayer

using namespace tirel::oslayer;

extern "C" {

MRESULT os_client_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Connection &c = connection();
  switch (msg) {
    case WM_ACTIVATE:
      if (low_short(mp1) != 0) {
        c.active_frame = WinQueryWindow(hwnd, QW_PARENT);
        post_window_event(activate_code, hwnd);
      } else {
        post_window_event(deactivate_code, hwnd);
        c.active_frame = 0;
      }
      break;
    case WM_DESTROY: purge_events(int32_t(hwnd)); break;
    case WM_COMMAND: post_event(OsEvent{menu_event, low_short(mp1), 0, 0}); return 0;
    case WM_PAINT: post_window_event(update_code, hwnd); return 0;
    // Must not reach the default procedure, which answers WM_CLOSE by posting WM_QUIT; the pump
    // would then free its resources and halt instead of letting the program decide.
    case WM_CLOSE: post_window_event(close_code, hwnd); return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
      if (int32_t part = scroll_part(msg, ULONG(high_short(mp2)))) post_window_event(scroll_code, hwnd, part);
      return 0;
    // A nonzero answer has the frame erase the client area in the window background colour.
    case WM_ERASEBACKGROUND: return 1;
    case WM_MOUSEMOVE: return on_mouse_move(hwnd, mp1);
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN: return on_button_down(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
    case WM_BUTTON2UP: return on_button_up(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DBLCLK: return on_double_click(hwnd, msg, mp1, mp2);
    case WM_CHAR: return translate_key(hwnd, mp1, mp2);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT os_frame_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND client = WinWindowFromID(hwnd, FID_CLIENT);
  // Maximize and restore are only requested here. os_maximize_window and os_restore_window do the
  // work through WinSetWindowPos, not through WM_SYSCOMMAND, so they do not come back to this
  // branch.
  if (msg == WM_SYSCOMMAND && (low_short(mp1) == int32_t(SC_MAXIMIZE) || low_short(mp1) == int32_t(SC_RESTORE))) {
    post_window_event(low_short(mp1) == int32_t(SC_MAXIMIZE) ? maximize_request_code : restore_request_code, client);
    return 0;
  }
  // TF_MOVE is the four edge bits together, hence the comparison with the whole mask. Dragging the
  // lower right corner gives 0xC, which differs from 0xF and becomes a resize request with 0xC as
  // its data; a move goes on to the previous procedure.
  if (msg == WM_TRACKFRAME && (ULONG(mp1) & TF_MOVE) != TF_MOVE) {
    post_window_event(resize_request_code, client, low_short(mp1));
    return 0;
  }
  PFNWP previous = connection().previous_frame_proc;
  return previous ? previous(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT os_dialog_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_COMMAND:
      post_event(OsEvent{dialog_event, dialog_command_code, int32_t(hwnd), low_short(mp1)});
      // Returning here keeps WM_COMMAND from WinDefDlgProc, which would dismiss the dialog.
      return 0;
    case WM_CLOSE: post_event(OsEvent{dialog_event, dialog_close_code, int32_t(hwnd), 0}); return 0;
    case WM_CONTROL: {
      int32_t id = low_short(mp1), notification = high_short(mp1), code;
      constexpr int32_t button_bit = 0x1000, no_command_bit = 0x0400;
      if ((id & button_bit) && (id & no_command_bit) && (notification == 1 || notification == 2)) return 0;
      if (control_event(id, notification, &code)) post_event(OsEvent{dialog_event, code, int32_t(hwnd), id});
      break;
    }
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT os_control_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND dialog = WinQueryWindow(hwnd, QW_PARENT);
  // The event names the dialog and carries the control's id as data, while the recorded position
  // is relative to the control. The id is sign-extended from 16 bits: 0x8001 becomes -32767.
  OsEvent event{dialog_event, dialog_mouse_code, int32_t(dialog), int32_t(int16_t(WinQueryWindowUShort(hwnd, QWS_ID)))};
  MouseSnapshot &mouse = mouse_snapshot();
  switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
      post_mouse_event(event);
      record_position(hwnd, mp1, control_inset);
      mouse.state = button_down;
      break;
    case WM_BUTTON1UP:
    case WM_BUTTON2UP:
      post_event(event);
      record_position(hwnd, mp1, control_inset);
      mouse.state = button_up;
      break;
    case WM_MOUSEMOVE:
      if (button_held()) {
        post_mouse_event(event);
        record_position(hwnd, mp1, control_inset);
        mouse.state = button_still_down;
      }
      // Moves stop here whether or not a button is held; presses and releases also go on to the
      // control's previous procedure.
      return 0;
  }
  return previous_control_proc(hwnd, msg, mp1, mp2);
}

void os_set_previous_control_proc(PFNWP procedure) { connection().previous_control_proc = procedure; }

}  // extern "C"
