// The default window procedure, and the desktop's own.
#include "platform/pm/desktop.h"
#include "platform/pm/pointers.h"
#include "platform/pm/presentation.h"
#include "platform/pm/windows.h"

namespace tirel::platform {

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN: {
      // A press activates the frame it falls into.
      HWND frame = top_level_of(hwnd);
      // The test for the active frame keeps presses inside it from activating it again.
      if (frame && frame != WinQueryActiveWindow(HWND_DESKTOP)) WinSetActiveWindow(HWND_DESKTOP, frame);
      return 0;
    }
    case WM_ACTIVATE: {
      // A frame tells its client.
      Window *w = window_of(hwnd);
      // Only a window directly on the desktop passes the message on, so a client that hands it
      // back to this procedure gets 0 instead of another round.
      if (w && w->parent == HWND_DESKTOP) {
        HWND client = WinWindowFromID(hwnd, FID_CLIENT);
        if (client) return WinSendMsg(client, msg, mp1, mp2);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      WinSetPointer(HWND_DESKTOP, system_pointer_handle(SPTR_ARROW));
      return 0;
    case WM_PAINT: {
      Rect r;
      // Beginning and ending a paint without drawing is how PM marks the update region as dealt
      // with; otherwise the window would stay due for painting.
      WinEndPaint(WinBeginPaint(hwnd, 0, &r));
      return 0;
    }
    case WM_ERASEBACKGROUND:
      return 0;
    default:
      return 0;
  }
}

// Fills just the part due for painting with the background colour; everything but WM_PAINT gets
// the default treatment.
MRESULT desktop_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  Rect r;
  HPS hps = WinBeginPaint(hwnd, 0, &r);
  if (PresentationSpace *ps = presentation_of(hps))
    desktop().screen.fill(drawing_clip(*ps), desktop_background_rgb);
  WinEndPaint(hps);
  return 0;
}

}  // namespace tirel::platform
