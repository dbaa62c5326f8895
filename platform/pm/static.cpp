// Statics (WC_STATIC): a line of text on the face colour, left-aligned and
// centred vertically; grey while disabled.  A new text is drawn at once.
#include "platform/pm/controls.h"
#include "platform/pm/part_painter.h"

namespace tirel::platform {

namespace {

MRESULT static_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      if (window_style(hwnd) & SS_AUTOSIZE) autosize(hwnd, text_width(window_text(hwnd)), text_measure().line_height);
      return 0;
    case WM_PAINT: {
      PartPainter p(hwnd);
      p.fill(Rect{0, 0, p.width(), p.height()}, face_rgb);
      if (window_style(hwnd) & SS_TEXT)
        p.text(window_text(hwnd).c_str(), 0, WinIsWindowEnabled(hwnd) ? text_rgb : disabled_text_rgb);
      return 0;
    }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

void register_static_class(Desktop &d) { d.classes[WC_STATIC] = WindowClass{WC_STATIC, static_proc, 0, 0}; }

}  // namespace tirel::platform
