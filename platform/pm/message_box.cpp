// The plain message box.
#include "platform/pm/message_box.h"

#include "platform/pm/frames.h"

namespace tirel::platform {

namespace {

constexpr const char *box_class = "#messagebox";
constexpr int32_t box_width = 240, box_height = 96;  // the client
constexpr Rect ok_button{90, 12, 150, 36};
constexpr ULONG box_frame_flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER;
constexpr int32_t done_word = 0;  // window word: 1 once dismissed

HWND current_client = 0;

bool inside(const Rect &r, int32_t x, int32_t y) { return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop; }

bool dismissing_key(MPARAM mp1, MPARAM mp2) {
  ULONG flags = ULONG(mp1) & 0xFFFF;
  if (flags & KC_KEYUP) return false;
  int32_t character = int32_t(mp2 & 0xFF);
  ULONG virtual_key = ULONG(mp2 >> 16) & 0xFFFF;
  if ((flags & KC_CHAR) && (character == 13 || character == 27 || character == ' ')) return true;
  return (flags & KC_VIRTUALKEY) && (virtual_key == VK_NEWLINE || virtual_key == VK_ENTER || virtual_key == VK_ESC);
}

void paint(HWND hwnd) {
  Rect r;
  HPS hps = WinBeginPaint(hwnd, 0, &r);
  Rect all{0, 0, box_width, box_height};
  WinFillRect(hps, &all, CLR_PALEGRAY);
  WinFillRect(hps, &ok_button, CLR_BLACK);
  Rect face{ok_button.xLeft + 1, ok_button.yBottom + 1, ok_button.xRight - 1, ok_button.yTop - 1};
  WinFillRect(hps, &face, CLR_WHITE);
  WinEndPaint(hps);
}

MRESULT box_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: paint(hwnd); return 0;
    case WM_BUTTON1UP:
      if (inside(ok_button, mp_low_short(mp1), mp_high_short(mp1))) WinSetWindowULong(hwnd, done_word, 1);
      return 0;
    case WM_CHAR:
      if (dismissing_key(mp1, mp2)) WinSetWindowULong(hwnd, done_word, 1);
      return 0;
    case WM_CLOSE: WinSetWindowULong(hwnd, done_word, 1); return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

HWND message_box_client() { return current_client; }

ULONG WinMessageBox(HWND, HWND owner, const char *text, const char *caption, ULONG, ULONG) {
  if (!WinRegisterClass(0, box_class, box_proc, 0, sizeof(ULONG))) return MBID_ERROR;
  FRAMECDATA data{sizeof(FRAMECDATA), box_frame_flags, 0, 0};
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, caption ? caption : "", 0, 0, 0, 0, 0, owner, HWND_TOP, 0,
                               &data, nullptr);
  if (!frame) return MBID_ERROR;
  HWND client = WinCreateWindow(frame, box_class, text ? text : "", 0, 0, 0, box_width, box_height, frame,
                                HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
  FrameBorder b = frame_border(box_frame_flags);
  int32_t cx = box_width + b.left + b.right;
  int32_t cy = box_height + b.top + b.bottom + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  WinSetWindowPos(frame, 0, (pm_desktop_width - cx) / 2, (pm_desktop_height - cy) / 2, cx, cy, SWP_MOVE | SWP_SIZE);
  WinShowWindow(client, true);
  WinShowWindow(frame, true);
  HWND previous_modal = WinQuerySysModalWindow(HWND_DESKTOP);
  HWND previous_active = WinQueryActiveWindow(HWND_DESKTOP);
  HWND previous_client = current_client;
  current_client = client;
  WinSetSysModalWindow(HWND_DESKTOP, frame);
  WinSetActiveWindow(HWND_DESKTOP, frame);
  QueuedMessage message;
  bool quit = false;
  while (!WinQueryWindowULong(client, done_word)) {
    if (!WinGetMsg(0, &message, 0, 0, 0)) {
      quit = true;
      break;
    }
    WinDispatchMsg(0, &message);
  }
  current_client = previous_client;
  WinSetSysModalWindow(HWND_DESKTOP, previous_modal);
  WinDestroyWindow(frame);
  if (previous_active && WinIsWindow(0, previous_active)) WinSetActiveWindow(HWND_DESKTOP, previous_active);
  if (quit) WinPostQueueMsg(1, WM_QUIT, 0, 0);
  return MBID_OK;
}

}  // namespace tirel::platform
