// The window system: a desktop of windows in a tree, one message queue,
// timers, painting by invalid regions into a 32-bit framebuffer, pointers,
// and input from a script (or, later, a real display).  This header is what
// the OS layer includes.
//
// Coordinates are pixels with the origin at the bottom left, y growing
// upwards; a window's position is given in its parent's coordinates.  A
// rectangle includes its left and bottom edges and excludes its right and top
// edges (xRight - xLeft is its width).
//
// Handles (windows, pointers, presentation spaces, timers' tokens) are
// positive 32-bit integers, never 0; a destroyed window's handle is never
// given out again in the same connection.
//
// Where the numbers of messages and flags are ours to choose, they are chosen
// here, grouped so that ranges (the mouse messages) can be filtered.
#pragma once

#include <cstdint>

#include "platform/dos.h"

namespace tirel::platform {

using HAB = uint32_t;       // anchor block: 1 once the connection is made
using HMQ = uint32_t;       // the message queue: 1 once created
using HWND = uint32_t;
using HPS = uint32_t;       // presentation space
using HRGN = uint32_t;      // region
using HPOINTER = uint32_t;
using MPARAM = uintptr_t;   // wide enough for a host pointer (WM_CREATE, WM_ERASEBACKGROUND)
using MRESULT = uintptr_t;
using PFNWP = MRESULT (*)(HWND, ULONG message, MPARAM, MPARAM);

constexpr uint32_t NULLHANDLE = 0;

// A message parameter of two 16-bit halves, and its halves read back signed.
constexpr MPARAM mp_from_shorts(int32_t low, int32_t high) {
  return MPARAM(uint32_t(uint16_t(low)) | uint32_t(uint16_t(high)) << 16);
}
constexpr int32_t mp_low_short(MPARAM mp) { return int16_t(uint16_t(mp)); }
constexpr int32_t mp_high_short(MPARAM mp) { return int16_t(uint16_t(mp >> 16)); }

struct Point {
  int32_t x, y;
};

struct Rect {
  int32_t xLeft, yBottom, xRight, yTop;
};

// Where a window is: position in its parent, size, and the SWP_ state flags
// (SWP_MAXIMIZE while maximized).
struct WindowPos {
  ULONG fl;
  int32_t x, y, cx, cy;
  HWND hwnd;
};

struct QueuedMessage {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1, mp2;
  ULONG time;    // WinGetCurrentTime when the message was queued or made
  Point pointer; // the pointer on the desktop at that time
};

// Special window handles.
constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_TOP = 3;     // as "insert behind": in front of every sibling
constexpr HWND HWND_BOTTOM = 4;  // behind every sibling

// ---- messages ---------------------------------------------------------------

constexpr ULONG WM_NULL = 0x0000;
constexpr ULONG WM_CREATE = 0x0001;       // mp1 control data, mp2 0; non-zero answer: creation fails
constexpr ULONG WM_DESTROY = 0x0002;      // to a window before its children
constexpr ULONG WM_SIZE = 0x0003;         // mp1 old (cx, cy), mp2 new (cx, cy)
constexpr ULONG WM_ACTIVATE = 0x0004;     // mp1 low: 1 activated, 0 deactivated; mp2 the frame
constexpr ULONG WM_SETFOCUS = 0x0005;     // mp1 the other window, mp2 1 gaining, 0 losing
constexpr ULONG WM_CLOSE = 0x0006;
constexpr ULONG WM_QUIT = 0x0007;
constexpr ULONG WM_PAINT = 0x0008;
constexpr ULONG WM_ERASEBACKGROUND = 0x0009;  // mp1 hps, mp2 Rect *; non-zero: erase it white
constexpr ULONG WM_TIMER = 0x000A;        // mp1 the timer's id
constexpr ULONG WM_COMMAND = 0x000B;      // mp1 low the command id, mp2 low its source (CMDSRC_)
constexpr ULONG WM_SYSCOMMAND = 0x000C;   // mp1 low an SC_ command
constexpr ULONG WM_CONTROL = 0x000D;      // mp1 (id, notification code)
constexpr ULONG WM_CHAR = 0x000E;         // mp1 (KC_ flags, repeat 1), mp2 (character, virtual key)
constexpr ULONG WM_VSCROLL = 0x000F;      // mp2 high the SB_ command
constexpr ULONG WM_HSCROLL = 0x0010;
constexpr ULONG WM_TRACKFRAME = 0x0011;   // mp1 low the TF_ flags

// The mouse messages: mp1 (x, y) in the window, mp2 high the KC_ modifier
// flags that were down.
constexpr ULONG WM_MOUSEFIRST = 0x0020;
constexpr ULONG WM_MOUSEMOVE = 0x0020;
constexpr ULONG WM_BUTTON1DOWN = 0x0021;
constexpr ULONG WM_BUTTON1UP = 0x0022;
constexpr ULONG WM_BUTTON1DBLCLK = 0x0023;
constexpr ULONG WM_BUTTON2DOWN = 0x0024;
constexpr ULONG WM_BUTTON2UP = 0x0025;
constexpr ULONG WM_BUTTON2DBLCLK = 0x0026;
constexpr ULONG WM_MOUSELAST = 0x0026;

constexpr ULONG WM_USER = 0x1000;  // first number free for a program's own messages

// System commands (WM_SYSCOMMAND).
constexpr ULONG SC_MINIMIZE = 1;
constexpr ULONG SC_MAXIMIZE = 2;
constexpr ULONG SC_RESTORE = 3;
constexpr ULONG SC_CLOSE = 4;

// Tracking flags (WM_TRACKFRAME): the edges that move; all four is a move.
constexpr ULONG TF_LEFT = 0x0001;
constexpr ULONG TF_TOP = 0x0002;
constexpr ULONG TF_RIGHT = 0x0004;
constexpr ULONG TF_BOTTOM = 0x0008;
constexpr ULONG TF_MOVE = 0x000F;

// Keyboard flags (low half of WM_CHAR's mp1; modifiers also in the mouse
// messages' mp2).  A key release keeps KC_CHAR and adds KC_KEYUP.
constexpr ULONG KC_CHAR = 0x0001;
constexpr ULONG KC_VIRTUALKEY = 0x0002;
constexpr ULONG KC_SHIFT = 0x0008;
constexpr ULONG KC_CTRL = 0x0010;
constexpr ULONG KC_ALT = 0x0020;
constexpr ULONG KC_KEYUP = 0x0040;

// Virtual keys (high half of WM_CHAR's mp2).
constexpr ULONG VK_BACKSPACE = 0x05;
constexpr ULONG VK_TAB = 0x06;
constexpr ULONG VK_NEWLINE = 0x08;  // the main Enter key, with the character 13
constexpr ULONG VK_SHIFT = 0x09;
constexpr ULONG VK_CTRL = 0x0A;
constexpr ULONG VK_ALT = 0x0B;
constexpr ULONG VK_ESC = 0x0F;
constexpr ULONG VK_SPACE = 0x10;
constexpr ULONG VK_PAGEUP = 0x11;
constexpr ULONG VK_PAGEDOWN = 0x12;
constexpr ULONG VK_END = 0x13;
constexpr ULONG VK_HOME = 0x14;
constexpr ULONG VK_LEFT = 0x15;
constexpr ULONG VK_UP = 0x16;
constexpr ULONG VK_RIGHT = 0x17;
constexpr ULONG VK_DOWN = 0x18;
constexpr ULONG VK_INSERT = 0x1A;
constexpr ULONG VK_DELETE = 0x1B;
constexpr ULONG VK_ENTER = 0x1E;    // the keypad's Enter key
constexpr ULONG VK_F1 = 0x20;       // VK_F1 + n - 1 is function key n (1 … 12)
constexpr ULONG VK_F12 = 0x2B;

// ---- windows ----------------------------------------------------------------

// Window styles (the low 16 bits are the class's own).
constexpr ULONG WS_VISIBLE = 0x80000000;
constexpr ULONG WS_DISABLED = 0x40000000;
constexpr ULONG WS_SYNCPAINT = 0x20000000;  // WM_PAINT sent before the invalidating call returns
constexpr ULONG WS_GROUP = 0x00010000;
constexpr ULONG WS_TABSTOP = 0x00020000;

// Class styles.
constexpr ULONG CS_SYNCPAINT = 0x0001;  // every window of the class paints synchronously
// WinGetPS of a window of the class draws over its children (a dialog's
// space draws its user-drawn buttons).
constexpr ULONG CS_NOCLIPCHILDREN = 0x0002;

// Frame part ids (children of a frame).
constexpr ULONG FID_CLIENT = 0x8001;
constexpr ULONG FID_TITLEBAR = 0x8002;
constexpr ULONG FID_SYSMENU = 0x8003;
constexpr ULONG FID_MINMAX = 0x8004;
constexpr ULONG FID_MENU = 0x8005;
constexpr ULONG FID_VERTSCROLL = 0x8006;
constexpr ULONG FID_HORZSCROLL = 0x8007;

// Names of the system's own window classes.  The frame and control code
// registers them (see classes.cpp).
inline constexpr const char *WC_FRAME = "#frame";
inline constexpr const char *WC_BUTTON = "#button";
inline constexpr const char *WC_STATIC = "#static";
inline constexpr const char *WC_ENTRYFIELD = "#entryfield";
inline constexpr const char *WC_MLE = "#mle";
inline constexpr const char *WC_LISTBOX = "#listbox";
inline constexpr const char *WC_COMBOBOX = "#combobox";
inline constexpr const char *WC_SCROLLBAR = "#scrollbar";
inline constexpr const char *WC_MENU = "#menu";

// WinQueryWindow relations.
constexpr int32_t QW_NEXT = 0;    // the sibling behind
constexpr int32_t QW_PREV = 1;    // the sibling in front
constexpr int32_t QW_TOP = 2;     // the frontmost child
constexpr int32_t QW_BOTTOM = 3;  // the backmost child
constexpr int32_t QW_OWNER = 4;
constexpr int32_t QW_PARENT = 5;

// Window words: the class's own bytes are at offsets 0 … size - 1; these
// reserved indexes reach the system's words.
constexpr int32_t QWS_ID = -1;     // USHORT: the window's id
constexpr int32_t QWL_STYLE = -2;  // ULONG: the window's style

// WinSetWindowPos flags.  SWP_SIZE alone keeps the bottom-left corner.
// SWP_MAXIMIZE saves the restore rectangle (unless already maximized); with
// SWP_MOVE/SWP_SIZE the window takes the given place, otherwise its parent's
// whole area.  SWP_RESTORE puts a maximized window back where it was.
constexpr ULONG SWP_SIZE = 0x0001;
constexpr ULONG SWP_MOVE = 0x0002;
constexpr ULONG SWP_ZORDER = 0x0004;
constexpr ULONG SWP_SHOW = 0x0008;
constexpr ULONG SWP_HIDE = 0x0010;
constexpr ULONG SWP_ACTIVATE = 0x0080;
constexpr ULONG SWP_DEACTIVATE = 0x0100;
constexpr ULONG SWP_MAXIMIZE = 0x0800;
constexpr ULONG SWP_RESTORE = 0x1000;

// The connection and the queue.
HAB WinInitialize(ULONG options);
bool WinTerminate(HAB hab);  // destroys every window, timer and queued message
HMQ WinCreateMsgQueue(HAB hab, int32_t queue_size);
bool WinDestroyMsgQueue(HMQ hmq);
ULONG WinQueryCp(HMQ hmq);  // the queue's code page: 819, ISO 8859-1

// Classes.  class_style: CS_ flags; window_words: bytes of window words.
bool WinRegisterClass(HAB hab, const char *class_name, PFNWP procedure, ULONG class_style,
                      ULONG window_words);

// Windows.  insert_behind: HWND_TOP, HWND_BOTTOM or a sibling.
HWND WinCreateWindow(HWND parent, const char *class_name, const char *text, ULONG style,
                     int32_t x, int32_t y, int32_t cx, int32_t cy, HWND owner,
                     HWND insert_behind, ULONG id, void *control_data, void *presentation_params);
bool WinDestroyWindow(HWND hwnd);
bool WinIsWindow(HAB hab, HWND hwnd);
HWND WinQueryWindow(HWND hwnd, int32_t relation);
HWND WinWindowFromID(HWND parent, ULONG id);
HWND WinWindowFromPoint(HWND parent, const Point *point, bool children);  // point in parent
uint16_t WinQueryWindowUShort(HWND hwnd, int32_t index);
bool WinSetWindowUShort(HWND hwnd, int32_t index, uint16_t value);
ULONG WinQueryWindowULong(HWND hwnd, int32_t index);
bool WinSetWindowULong(HWND hwnd, int32_t index, ULONG value);
void *WinQueryWindowPtr(HWND hwnd, int32_t index);
bool WinSetWindowPtr(HWND hwnd, int32_t index, void *value);
bool WinSetWindowText(HWND hwnd, const char *text);
int32_t WinQueryWindowText(HWND hwnd, int32_t buffer_size, char *buffer);  // length copied
int32_t WinQueryWindowTextLength(HWND hwnd);
bool WinQueryWindowPos(HWND hwnd, WindowPos *pos);
bool WinQueryWindowRect(HWND hwnd, Rect *rect);  // (0, 0, cx, cy)
bool WinSetWindowPos(HWND hwnd, HWND insert_behind, int32_t x, int32_t y, int32_t cx, int32_t cy,
                     ULONG flags);
bool WinShowWindow(HWND hwnd, bool show);  // showing never activates
bool WinIsWindowVisible(HWND hwnd);        // it and every ancestor are shown
bool WinEnableWindow(HWND hwnd, bool enable);
bool WinIsWindowEnabled(HWND hwnd);
// Converts points from one window's coordinates to another's (HWND_DESKTOP:
// the desktop's).
bool WinMapWindowPoints(HWND from, HWND to, Point *points, int32_t count);

// Messages.  Messages are taken in this order: posted, input (mouse and
// keys), WM_PAINT, WM_TIMER; sent messages never wait.
constexpr ULONG PM_NOREMOVE = 0;
constexpr ULONG PM_REMOVE = 1;
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
bool WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);  // hwnd 0: to the queue itself
bool WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
// A filter of 0, 0 takes every message; hwnd_filter takes a window and its
// descendants.  When nothing is pending, the input script (if one is open)
// gives its next lines and the real display its events.  Never waits.
bool WinPeekMsg(HAB hab, QueuedMessage *message, HWND hwnd_filter, ULONG first, ULONG last,
                ULONG flags);
// Waits (pm_idle_wait) until a message comes; false for WM_QUIT.
bool WinGetMsg(HAB hab, QueuedMessage *message, HWND hwnd_filter, ULONG first, ULONG last);
MRESULT WinDispatchMsg(HAB hab, const QueuedMessage *message);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
PFNWP WinSubclassWindow(HWND hwnd, PFNWP procedure);  // returns the previous procedure

// Waits until a message may be pending: the next input (script line or real
// event) or the next timer.  On the real clock it sleeps until then; on the
// virtual clock it jumps there.  The one place where the system waits.
void pm_idle_wait();
// A still-down or null-timer event was made: on the virtual clock the time
// moves on by pm_idle_step_ms.
constexpr ULONG pm_idle_step_ms = 10;
void pm_idle_step();

// Activation, focus, capture.  Activating a window activates its top-level
// ancestor (the frame), brings it to the front and gives the focus to the
// frame's FID_CLIENT child (or the frame).  WM_ACTIVATE with 0 goes to the old
// frame before WM_ACTIVATE with 1 to the new; the default window procedure of
// a frame passes WM_ACTIVATE on to its FID_CLIENT child.
bool WinSetActiveWindow(HWND desktop, HWND hwnd);
HWND WinQueryActiveWindow(HWND desktop);
bool WinSetFocus(HWND desktop, HWND hwnd);
HWND WinQueryFocus(HWND desktop);
bool WinSetCapture(HWND desktop, HWND hwnd);  // 0 releases
HWND WinQueryCapture(HWND desktop);
// While a system-modal window is set, mouse input to other top-level windows
// (other than those it owns) is dropped and they cannot be activated.
bool WinSetSysModalWindow(HWND desktop, HWND hwnd);
HWND WinQuerySysModalWindow(HWND desktop);

// Timers.  WM_TIMER carries the id; the token returned is never 0 (0: no
// timer left, at most pm_max_timers run at once).  A window's timer is
// restarted by the same id; WinStopTimer takes the id for a window's timer
// and the token for a window-less one.  At most one WM_TIMER of a timer is
// pending: a timer that fell behind fires once and goes on from its next
// time after now.
constexpr int pm_max_timers = 64;
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG id, ULONG interval_ms);
bool WinStopTimer(HAB hab, HWND hwnd, ULONG id_or_token);
ULONG WinGetCurrentTime(HAB hab);  // milliseconds, real or virtual clock

// Painting.  Each window has an update region (merged to at most 10
// rectangles); a window whose update region grows is sent one WM_PAINT,
// parents before children, whether or not it validates.  A window's visible
// region excludes its children and the siblings (of it and its ancestors) in
// front of it.
bool WinInvalidateRect(HWND hwnd, const Rect *rect, bool include_children);  // rect 0: all
bool WinInvalidateRegion(HWND hwnd, HRGN region, bool include_children);
bool WinValidateRect(HWND hwnd, const Rect *rect, bool include_children);
bool WinQueryUpdateRect(HWND hwnd, Rect *rect);  // bounding box; false when empty
// Copies the update region into `region`; returns an RGN_ complexity.
int32_t WinQueryUpdateRegion(HWND hwnd, HRGN region);
// A new presentation space (`hps` is not used) for the update region,
// clipped to the visible region; validates it.  Outside WM_PAINT with
// nothing to update it clips everything away.  `rect` receives the bounding
// box of what is to be painted.
HPS WinBeginPaint(HWND hwnd, HPS hps, Rect *rect);
bool WinEndPaint(HPS hps);
HPS WinGetPS(HWND hwnd);  // the whole visible region
bool WinReleasePS(HPS hps);
bool WinFillRect(HPS hps, const Rect *rect, int32_t colour);  // a CLR_ index
// Scrolls the window's content by (dx, dy); SW_INVALIDATERGN invalidates what
// is uncovered and what came from covered parts, and the pending update
// region moves with the content.  The rectangles, when given, limit the
// scroll (scroll) and the change (clip); returns an RGN_ complexity.
constexpr ULONG SW_INVALIDATERGN = 0x0002;
int32_t WinScrollWindow(HWND hwnd, int32_t dx, int32_t dy, const Rect *scroll, const Rect *clip,
                        HRGN update, Rect *update_rect, ULONG flags);

// Regions (the graphics interface builds on these handles).
constexpr int32_t RGN_ERROR = 0;
constexpr int32_t RGN_NULL = 1;
constexpr int32_t RGN_RECT = 2;
constexpr int32_t RGN_COMPLEX = 3;

// Colours: the default colour table's indexes.
constexpr int32_t CLR_WHITE = -2;
constexpr int32_t CLR_BLACK = -1;
constexpr int32_t CLR_BLUE = 1;
constexpr int32_t CLR_RED = 2;
constexpr int32_t CLR_PINK = 3;
constexpr int32_t CLR_GREEN = 4;
constexpr int32_t CLR_CYAN = 5;
constexpr int32_t CLR_YELLOW = 6;
constexpr int32_t CLR_PALEGRAY = 15;

// Pointers.  System pointers have fixed handles that WinDestroyPointer
// ignores; WinLoadPointer copies a pointer resource of the program (module
// 0; by default 260 is a cross and 261 a thick cross, see resources.h) into
// a new pointer each time; a resource that is not there gives 0.  The
// pointer is shown or hidden by a flag, not a count.
constexpr int32_t SPTR_ARROW = 1;
constexpr int32_t SPTR_TEXT = 2;
constexpr int32_t SPTR_WAIT = 3;
HPOINTER WinQuerySysPointer(HWND desktop, int32_t id, bool copy);
HPOINTER WinLoadPointer(HWND desktop, ULONG module, ULONG resource_id);
bool WinDestroyPointer(HPOINTER pointer);
bool WinSetPointer(HWND desktop, HPOINTER pointer);
HPOINTER WinQueryPointer(HWND desktop);
bool WinShowPointer(HWND desktop, bool show);
bool WinQueryPointerPos(HWND desktop, Point *point);

// The desktop.
constexpr int32_t pm_desktop_width = 1024;
constexpr int32_t pm_desktop_height = 768;
constexpr int32_t pm_pixels_per_metre = 3780;
constexpr int32_t pm_dots_per_inch = 96;

// Where a WM_COMMAND came from (mp2 low).
constexpr ULONG CMDSRC_PUSHBUTTON = 1;
constexpr ULONG CMDSRC_MENU = 2;
constexpr ULONG CMDSRC_ACCELERATOR = 3;

}  // namespace tirel::platform

#include "platform/pm/pm_controls.h"
#include "platform/pm/pm_file_dialog.h"
#include "platform/pm/pm_frames.h"
#include "platform/pm/pm_gpi.h"
#include "platform/pm/pm_menus.h"
#include "platform/pm/pm_lists.h"
