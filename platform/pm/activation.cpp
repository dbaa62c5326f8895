// Activation, focus, capture and system modality.
#include "platform/pm/activation.h"

#include "platform/pm/desktop.h"
#include "platform/pm/windows.h"

namespace tirel::platform {

namespace {

// Climbs the owner chain from hwnd's owner upwards, so indirect ownership counts too: with A
// owning B and B owning C, C is owned by A. The window is not compared with itself, and the climb
// ends at a window that has no owner or no longer exists.
bool owned_by(HWND hwnd, HWND owner) {
  for (Window *w = window_of(hwnd); w && w->owner; w = window_of(w->owner))
    if (w->owner == owner) return true;
  return false;
}

// With no system modal window set nothing is shut out. Otherwise the modal window itself and
// windows it owns, directly or through others, stay reachable.
bool shut_out_by_modality(HWND frame) {
  HWND modal = desktop().activation.sysmodal;
  return modal && frame != modal && !owned_by(frame, modal);
}

void send_activate(HWND frame, bool active) {
  WinSendMsg(frame, WM_ACTIVATE, mp_from_shorts(active ? 1 : 0, 0), frame);
}

// Brings a top-level window in front of its siblings, repainting what comes
// to view.
void bring_to_front(HWND frame) {
  if (WinQueryWindow(HWND_DESKTOP, QW_TOP) != frame)
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
}

}  // namespace

bool WinSetActiveWindow(HWND, HWND hwnd) {
  Desktop &d = desktop();
  HWND frame = hwnd ? top_level_of(hwnd) : 0;
  if (hwnd && (!frame || shut_out_by_modality(frame))) return false;
  HWND old = d.activation.active;
  if (frame == old) return true;
  if (old) {
    // Cleared before the old frame is told, so a handler that asks during WM_ACTIVATE finds no
    // active window.
    d.activation.active = 0;
    send_activate(old, false);
  }
  d.activation.active = frame;
  if (!frame) {
    WinSetFocus(HWND_DESKTOP, 0);
    return true;
  }
  bring_to_front(frame);
  send_activate(frame, true);
  // The handler of either message above may have activated another frame; the focus then stays
  // where that change put it.
  if (d.activation.active == frame) WinSetFocus(HWND_DESKTOP, frame_client(frame));
  return true;
}

HWND WinQueryActiveWindow(HWND) { return desktop().activation.active; }

bool WinSetFocus(HWND, HWND hwnd) {
  Desktop &d = desktop();
  if (hwnd && !window_of(hwnd)) return false;
  HWND old = d.activation.focus;
  if (old == hwnd) return true;
  // Stored before both messages are sent, so WinQueryFocus called from either handler already
  // answers with the new window.
  d.activation.focus = hwnd;
  if (old) WinSendMsg(old, WM_SETFOCUS, hwnd, 0);
  if (hwnd) WinSendMsg(hwnd, WM_SETFOCUS, old, 1);
  return true;
}

HWND WinQueryFocus(HWND) { return desktop().activation.focus; }

bool WinSetCapture(HWND, HWND hwnd) {
  if (hwnd && !window_of(hwnd)) return false;
  desktop().activation.capture = hwnd;
  return true;
}

HWND WinQueryCapture(HWND) { return desktop().activation.capture; }

bool WinSetSysModalWindow(HWND, HWND hwnd) {
  if (hwnd && !window_of(hwnd)) return false;
  // Kept as a top-level window because shut_out_by_modality compares frames, not children.
  desktop().activation.sysmodal = hwnd ? top_level_of(hwnd) : 0;
  return true;
}

HWND WinQuerySysModalWindow(HWND) { return desktop().activation.sysmodal; }

bool deactivate_before_removal(HWND hwnd) {
  Desktop &d = desktop();
  HWND active = d.activation.active;
  if (!active || !is_descendant(active, hwnd)) return false;
  d.activation.active = 0;
  send_activate(active, false);
  WinSetFocus(HWND_DESKTOP, 0);
  return true;
}

void activate_next_frame() {
  for (HWND frame : desktop_window().children) {
    Window *w = window_of(frame);
    if ((w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && !w->destroying &&
        !shut_out_by_modality(frame)) {
      // Activation can reorder the children this loop walks over, so the loop must end right after
      // it.
      WinSetActiveWindow(HWND_DESKTOP, frame);
      return;
    }
  }
}

// Only clears the fields and sends no messages, unlike WinSetFocus and deactivate_before_removal.
void forget_window(HWND hwnd) {
  auto &a = desktop().activation;
  if (a.focus == hwnd) a.focus = 0;
  if (a.capture == hwnd) a.capture = 0;
  if (a.sysmodal == hwnd) a.sysmodal = 0;
  if (a.active == hwnd) a.active = 0;
}

bool input_allowed(HWND hwnd) { return !shut_out_by_modality(top_level_of(hwnd)); }

}  // namespace tirel::platform
