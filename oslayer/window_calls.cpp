// The window calls: program windows (a frame with a client of the class
// "MyClass"), their places and sizes, scroll bars and pointers.  The Tirel
// side names a window by its client; the frame is the client's parent.
//
// Places cross this interface in pixels from the screen's top left.  The
// sums below turn a client's size into its frame's size with the system
// values, and the window system lays its frames out so that they give the
// client exactly that size.  A window's place (x, y) is the frame's top
// left moved in by the sizing border: creating a window at (x, y), setting
// it there and reading its geometry back all agree, with and without
// scroll bars.
#include <algorithm>

#include "oslayer/connection.h"
#include "oslayer/os_strings.h"
#include "tirel/os_layer.h"

namespace tirel::oslayer {

namespace {

constexpr ULONG resizable_frame_flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                                        FCF_MAXBUTTON | FCF_TASKLIST | FCF_ICON;  // 0x483F
constexpr ULONG fixed_frame_flags =
    FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON | FCF_BORDER | FCF_TASKLIST | FCF_ICON;  // 0x4A17
constexpr ULONG scroll_bar_flags = FCF_VERTSCROLL | FCF_HORZSCROLL;
constexpr uint16_t frame_resources = 1;  // the menu bar and icon of every frame
constexpr ULONG cross_pointer_resource = 260;
constexpr ULONG thick_cross_pointer_resource = 261;

int32_t sys_value(int32_t index) { return WinQuerySysValue(HWND_DESKTOP, index); }

HWND frame_of(int32_t client) { return WinQueryWindow(HWND(client), QW_PARENT); }

Rect screen_rect() {
  Rect r{};
  WinQueryWindowRect(HWND_DESKTOP, &r);
  return r;
}

int32_t screen_top() { return screen_rect().yTop; }

// The frame's size for a client of w x h.  With scroll bars the horizontal
// bar's height goes to the width and the vertical bar's width to the height
// (the two are equal here); without them the frame is one sizing border
// narrower and lower.
struct FrameSize {
  int32_t width, height;
};
FrameSize frame_size(int32_t w, int32_t h, bool scroll_bars, bool menu) {
  int32_t W = w + 2 * sys_value(SV_CXSIZEBORDER);
  int32_t H = h + sys_value(SV_CYTITLEBAR) + 2 * sys_value(SV_CYSIZEBORDER) + (menu ? sys_value(SV_CYMENU) : 0);
  if (scroll_bars) {
    W += sys_value(SV_CYHSCROLL);
    H += sys_value(SV_CXVSCROLL);
  } else {
    W -= sys_value(SV_CXSIZEBORDER);
    H -= sys_value(SV_CYSIZEBORDER);
  }
  return FrameSize{W - 2, H};
}

// Places the frame of size `size` so that the window's place is (x, y).
void place_frame(HWND frame, int32_t x, int32_t y, FrameSize size) {
  WinSetWindowPos(frame, 0, x - sys_value(SV_CXSIZEBORDER), screen_top() - (y + size.height) + sys_value(SV_CYSIZEBORDER),
                  size.width, size.height, SWP_MOVE | SWP_SIZE);
}

HWND frame_part(int32_t client, ULONG id) { return WinWindowFromID(frame_of(client), id); }

}  // namespace

}  // namespace tirel::oslayer

using namespace tirel::oslayer;

extern "C" {

int32_t os_create_window(const uint32_t *title, int32_t x, int32_t y, int32_t w, int32_t h, int32_t resizable,
                         int32_t scroll_bars, int32_t menu) {
  ensure_connection();
  Connection &c = connection();
  ULONG flags = (resizable ? resizable_frame_flags : fixed_frame_flags) | (scroll_bars ? scroll_bar_flags : 0);
  FRAMECDATA data{sizeof(FRAMECDATA), flags, 0, frame_resources};
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, os_cstring(title), 0, 0, 0, 0, 0, 0, HWND_TOP, 1, &data,
                               nullptr);
  HWND client = WinCreateWindow(frame, client_class, nullptr, WS_SYNCPAINT, x, y, w, h, frame, HWND_BOTTOM,
                                FID_CLIENT, nullptr, nullptr);
  c.previous_frame_proc = WinSubclassWindow(frame, os_frame_window_proc);
  place_frame(frame, x, y, frame_size(w, h, scroll_bars, menu));
  WinShowWindow(frame, true);
  WinShowWindow(client, true);
  os_register_window(int32_t(frame));
  // The active frame at once, and for the window system too, so that keys
  // go to the new window.
  c.active_frame = frame;
  WinSetActiveWindow(HWND_DESKTOP, frame);
  return int32_t(client);
}

int32_t os_activate_window(int32_t client) {
  WinSetActiveWindow(HWND_DESKTOP, frame_of(client));
  return client;
}

int32_t os_set_window_title(int32_t client, const uint32_t *title) {
  WinSetWindowText(frame_of(client), os_cstring(title));
  return client;
}

int32_t os_destroy_window(int32_t client, int32_t) {
  HWND frame = frame_of(client);
  WinDestroyWindow(frame);
  os_unregister_window(int32_t(frame));
  return client;
}

int32_t os_show_window(int32_t client) {
  WinShowWindow(frame_of(client), true);
  return client;
}

int32_t os_hide_window(int32_t client) {
  WinShowWindow(frame_of(client), false);
  return client;
}

int32_t os_get_window_geometry(int32_t client, int32_t *width, int32_t *height, int32_t *x, int32_t *y) {
  Rect r{};
  WinQueryWindowRect(HWND(client), &r);
  WindowPos frame{};
  WinQueryWindowPos(frame_of(client), &frame);
  *width = r.xRight - r.xLeft + 1;
  *height = r.yTop - r.yBottom + 1;
  *x = frame.x + sys_value(SV_CXSIZEBORDER);
  *y = screen_top() - (frame.y + frame.cy) + sys_value(SV_CYSIZEBORDER);
  return *width;
}

int32_t os_set_window_size(int32_t client, int32_t scroll_bars, int32_t menu, int32_t w, int32_t h, int32_t x,
                           int32_t y) {
  FrameSize size = frame_size(w, h, scroll_bars, menu);
  if (x >= 0)
    place_frame(frame_of(client), x, y, size);
  else
    WinSetWindowPos(frame_of(client), 0, 0, 0, size.width, size.height, SWP_SIZE);
  return client;
}

int32_t os_track_window_size(int32_t client, int32_t flags, int32_t menu, int32_t min_width, int32_t min_height,
                             int32_t max_width, int32_t max_height) {
  HWND frame = frame_of(client);
  Rect screen = screen_rect();
  max_width = std::min(max_width - 2, screen.xRight);
  max_height = std::min(max_height, screen.yTop);
  int32_t vertical_parts = sys_value(SV_CYTITLEBAR) + sys_value(SV_CYHSCROLL) + 2 * sys_value(SV_CXSIZEBORDER) +
                           (menu ? sys_value(SV_CYMENU) : 0);
  int32_t horizontal_parts = sys_value(SV_CXVSCROLL) + 2 * sys_value(SV_CYSIZEBORDER);
  WindowPos pos{};
  WinQueryWindowPos(frame, &pos);
  TRACKINFO track{};
  track.cxBorder = sys_value(SV_CXSIZEBORDER);
  track.cyBorder = sys_value(SV_CYSIZEBORDER);
  track.cxGrid = track.cyGrid = 1;
  track.cxKeyboard = track.cyKeyboard = 8;
  track.rclTrack = Rect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  track.rclBoundary = Rect{min_width, screen.yBottom, max_width, screen.yTop};
  track.ptlMinTrackSize = Point{min_width + horizontal_parts, min_height + vertical_parts};
  track.ptlMaxTrackSize = Point{max_width + horizontal_parts, max_height + vertical_parts};
  track.fs = ULONG(flags);
  if (!WinTrackRect(HWND_DESKTOP, NULLHANDLE, &track)) return client;
  const Rect &r = track.rclTrack;
  WinSetWindowPos(frame, 0, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, SWP_MOVE | SWP_SIZE);
  if (WinQueryActiveWindow(HWND_DESKTOP) != frame) WinSetActiveWindow(HWND_DESKTOP, frame);
  return client;
}

int32_t os_vertical_scroll_bar(int32_t client) { return int32_t(frame_part(client, FID_VERTSCROLL)); }

int32_t os_horizontal_scroll_bar(int32_t client) { return int32_t(frame_part(client, FID_HORZSCROLL)); }

int32_t os_set_thumb(int32_t scroll_bar, int32_t position) {
  WinSendMsg(HWND(scroll_bar), SBM_SETPOS, mp_from_shorts(position, 0), 0);
  return scroll_bar;
}

int32_t os_set_scroll_bar(int32_t scroll_bar, int32_t position, int32_t maximum, int32_t visible, int32_t total) {
  WinSendMsg(HWND(scroll_bar), SBM_SETTHUMBSIZE, mp_from_shorts(visible, total), 0);
  int32_t last = maximum > 0 ? maximum - 1 : 0;
  WinSendMsg(HWND(scroll_bar), SBM_SETSCROLLBAR, mp_from_shorts(position, 0), mp_from_shorts(0, last));
  return scroll_bar;
}

int32_t os_get_thumb(int32_t scroll_bar) {
  return int32_t(int16_t(WinSendMsg(HWND(scroll_bar), SBM_QUERYPOS, 0, 0)));
}

int32_t os_scroll_window(int32_t client, int32_t dx, int32_t dy) {
  WinScrollWindow(HWND(client), -dx, dy, nullptr, nullptr, 0, nullptr, SW_INVALIDATERGN);
  return client;
}

int32_t os_load_pointer(int32_t cursor_kind) {
  switch (cursor_kind) {
    case 1:
    case 6: return int32_t(WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, false));
    case 2: return int32_t(WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, false));
    case 3: return int32_t(WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, false));
    case 4: return int32_t(WinLoadPointer(HWND_DESKTOP, 0, cross_pointer_resource));
    case 5: return int32_t(WinLoadPointer(HWND_DESKTOP, 0, thick_cross_pointer_resource));
    default: return 0;
  }
}

int32_t os_destroy_pointer(int32_t pointer, int32_t) {
  if (pointer != 0) WinDestroyPointer(HPOINTER(pointer));
  return 1;
}

int32_t os_set_pointer(int32_t pointer) {
  if (pointer != 0) {
    WinShowPointer(HWND_DESKTOP, true);
    WinSetPointer(HWND_DESKTOP, HPOINTER(pointer));
  } else {
    WinShowPointer(HWND_DESKTOP, false);
  }
  return pointer;
}

int32_t os_set_current_pointer(int32_t pointer) {
  WinShowPointer(HWND_DESKTOP, pointer != 0);
  connection().current_pointer = HPOINTER(pointer);
  return pointer;
}

// The frame is maximized where it is (the window system keeps the place to
// restore), then given the size the window device computed.  It stays
// shown throughout: hiding it would take the activation away.
int32_t os_maximize_window(int32_t client, int32_t scroll_bars, int32_t menu, int32_t w, int32_t h, int32_t x,
                           int32_t y) {
  HWND frame = frame_of(client);
  WindowPos pos{};
  WinQueryWindowPos(frame, &pos);
  WinSetWindowPos(frame, 0, pos.x, pos.y, pos.cx, pos.cy, SWP_MAXIMIZE | SWP_MOVE | SWP_SIZE);
  if (scroll_bars) {
    os_set_window_size(client, scroll_bars, menu, w, h, x, y);
  } else {
    WinSetWindowPos(frame, 0, screen_rect().xLeft, screen_top() - pos.cy, 0, 0, SWP_MOVE);
  }
  return client;
}

int32_t os_restore_window(int32_t client) {
  WinSetWindowPos(frame_of(client), 0, 0, 0, 0, 0, SWP_RESTORE);
  return client;
}

}  // extern "C"
