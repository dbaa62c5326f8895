// A window that draws every shape kind in every mode, the colours, the
// patterns and pen widths, and text in several fonts and styles, through
// the drawing layer.  It scrolls (the scroll bar, or the keys up, down,
// page up, page down) and repaints what is uncovered, moved or resized.
//
//   TIREL_DISPLAY=1 build/drawing_demo        on a real display
//   build/drawing_demo --screenshot demo.png  paints once and writes a PNG of the desktop
//
// The picture is 1100 pixels high; the window shows the part below the
// scroll position.
#include <tirel/testing.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "oslayer/drawing.h"
#include "oslayer/fonts.h"
#include "platform/pm/pm.h"

using namespace tirel::platform;
using namespace tirel::oslayer;

namespace {

// Bounds the scroll range in set_scroll. Anything drawn at or below this y can never be scrolled
// into view, so it has to grow with draw_picture.
constexpr int32_t picture_height = 1100;
constexpr int32_t line_step = 16;

// The state that client_proc and set_scroll share with main. frame stays 0 until main has laid out
// the windows, and WM_SIZE uses that as its sign that scrolling is not ready yet.
struct Demo {
  HWND frame = 0, client = 0;
  HPS picture = 0;
  int32_t scroll = 0;  // picture y of the window's top row
} demo;

// Asks the window each time instead of keeping a copy, so the scroll limits follow a resize at
// once.
int32_t client_height() {
  WindowPos pos{};
  WinQueryWindowPos(demo.client, &pos);
  return pos.cy;
}

// Leaves Helvetica 9 and pen colour 8 set in the returned hps, so callers choose their own colour
// after the label, not before it.
HPS label(HPS hps, int32_t x, int32_t y, const char *text) {
  int32_t ok;
  hps = os_set_font("Helvetica", 0, 9, hps, &ok);
  hps = os_set_pen_colour(8, hps);
  hps = os_move_to(x, y, hps);
  return os_draw_string(text, int32_t(std::strlen(text)), hps);
}

// One row of a shape in the four kinds, in a cell 70 wide from x.
HPS shape_row(HPS hps, int32_t y, const char *name, int shape) {
  hps = label(hps, 10, y + 25, name);
  for (int32_t kind = shape_draw; kind <= shape_invert; ++kind) {
    // Kind 1 starts at x = 110 and kind 4 at 380, so the last cell ends at 450, still over the
    // background stripes, which end at 470.
    int32_t x = 110 + (kind - 1) * 90;
    hps = os_set_pen_colour(kind == shape_invert ? 8 : 4, hps);
    switch (shape) {
      case 0: hps = os_rectangle(kind, x, y, x + 70, y + 40, hps); break;
      case 1: hps = os_round_rectangle(kind, x, y, x + 70, y + 40, 20, 16, hps); break;
      case 2: hps = os_oval(kind, x, y, x + 70, y + 40, hps); break;
      case 3: hps = os_wedge(kind, x, y, x + 70, y + 40, 30, 300, hps); break;
      default: {
        // The fourth point lies 15 above the base line, which makes the shape a concave arrowhead.
        const Point points[] = {{x, y + 40}, {x + 35, y}, {x + 70, y + 40}, {x + 35, y + 25}};
        // The count 4 is given here, in the loop and to os_polygon_end; all three must change
        // together with the points.
        os_polygon_begin(0, 4, 0);
        for (int32_t i = 0; i < 4; ++i) os_polygon_point(points[i].x, points[i].y, i, 0);
        hps = os_polygon_end(kind, 4, hps);
      }
    }
  }
  return hps;
}

// Draws the whole picture in its own coordinates, whatever part is visible. The sections share one
// hps, so each puts back the pattern, pen width or mix it changed before the next one draws.
HPS draw_picture(HPS hps) {
  // A striped background shows what erasing and inverting do.
  for (int32_t x = 100; x < 480; x += 20) {
    // Alternates the stripes: x = 100 leaves 20 and takes colour 5, x = 120 leaves 0 and takes
    // colour 6.
    hps = os_set_pen_colour(x % 40 ? 5 : 6, hps);
    hps = os_rectangle(shape_fill, x, 0, x + 10, 300, hps);
  }
  hps = label(hps, 110, 12, "draw           fill           erase         invert");
  const char *names[] = {"rectangle", "round rectangle", "oval", "wedge", "polygon"};
  // Rows start at y = 20, 75, 130, 185 and 240; the last ends at 280, within the stripes' height
  // of 300.
  for (int shape = 0; shape < 5; ++shape) hps = shape_row(hps, 20 + shape * 55, names[shape], shape);

  hps = label(hps, 10, 320, "colours");
  for (int32_t c = 1; c <= 8; ++c) {
    hps = os_set_pen_colour(c, hps);
    hps = os_rectangle(shape_fill, 110 + (c - 1) * 40, 305, 140 + (c - 1) * 40, 330, hps);
  }
  hps = os_set_pen_rgb(200, 120, 40, hps);
  hps = os_oval(shape_fill, 430, 305, 470, 330, hps);

  hps = label(hps, 10, 365, "patterns");
  hps = os_set_pen_colour(8, hps);
  for (int32_t p = 1; p <= 5; ++p) {
    hps = os_set_pattern(p, hps);
    hps = os_rectangle(shape_fill, 110 + (p - 1) * 70, 345, 170 + (p - 1) * 70, 380, hps);
  }
  // Without this the first square of the modes row would be filled with pattern 5.
  hps = os_set_pattern(1, hps);

  hps = label(hps, 10, 410, "pen widths");
  for (int32_t i = 0; i < 5; ++i) {
    int32_t widths[] = {1, 2, 3, 5, 8};
    hps = os_set_pen_width(widths[i], hps);
    hps = os_set_pen_colour(i % 2 ? 1 : 4, hps);
    hps = os_move_to(110 + i * 70, 420, hps);
    hps = os_line_to(160 + i * 70, 395, hps);
    hps = os_rectangle(shape_draw, 110 + i * 70, 430, 165 + i * 70, 470, hps);
  }
  // The loop ends with width 8, which would otherwise carry over to the curve further down.
  hps = os_set_pen_width(1, hps);

  hps = label(hps, 10, 500, "modes");
  for (int32_t mode = 1; mode <= 8; ++mode) {
    hps = os_set_pen_colour(3, hps);
    hps = os_rectangle(shape_fill, 110 + (mode - 1) * 45, 485, 145 + (mode - 1) * 45, 510, hps);
    hps = os_set_mix(mode, hps);
    hps = os_set_pen_colour(1, hps);
    hps = os_set_pattern(2, hps);
    // The oval reaches 5 above and below the square, so each mix shows both over colour 3 and over
    // the bare background.
    hps = os_oval(shape_fill, 115 + (mode - 1) * 45, 480, 140 + (mode - 1) * 45, 515, hps);
    hps = os_set_pattern(1, hps);
    // Reset inside the loop, because the next square must be painted plainly before its own mix is
    // set.
    hps = os_set_mix(1, hps);
  }
  hps = os_set_pen_colour(8, hps);
  hps = os_move_to(10, 540, hps);
  hps = os_curve(110, 525, 470, 575, 0, 180, hps);

  struct Sample {
    const char *font;
    int32_t style, size;
  };
  const Sample samples[] = {{"Helvetica", 0, 12},
                            {"Times New Roman", style_bold, 14},
                            {"Courier", style_italic, 11},
                            {"Helvetica Condensed", style_bold | style_italic, 13},
                            {"Helvetica", style_underline | style_strikeout, 12},
                            {"Times New Roman", style_outline, 20},
                            {"System Proportional Bitmap", 0, 10},
                            {"System Monospaced Bitmap", style_bold, 12},
                            {"Times", 0, 12}};
  // Nine samples 40 apart put the last at y = 930. Four more would still start above
  // picture_height.
  int32_t y = 610;
  for (const Sample &s : samples) {
    int32_t ok;
    hps = os_set_font(s.font, s.style, s.size, hps, &ok);
    hps = os_set_pen_colour(s.style & style_bold ? 1 : 8, hps);
    char text[96];
    std::snprintf(text, sizeof text, "%s %d, style %d: The quick brown fox", s.font, s.size, s.style);
    hps = os_move_to(10, y, hps);
    hps = os_draw_string(text, int32_t(std::strlen(text)), hps);
    y += 40;
  }
  return hps;
}

// All scrolling goes through here. With a client 600 high, last is 500, so a request for 520
// becomes 500; a client taller than the picture gives last = 0, which also keeps the bounds of
// std::clamp in order.
void set_scroll(int32_t position) {
  int32_t visible = client_height();
  int32_t last = std::max(0, picture_height - visible);
  position = std::clamp(position, 0, last);
  HWND bar = WinWindowFromID(demo.frame, FID_VERTSCROLL);
  WinSendMsg(bar, SBM_SETSCROLLBAR, MPARAM(position), mp_from_shorts(0, last));
  WinSendMsg(bar, SBM_SETTHUMBSIZE, mp_from_shorts(visible, picture_height), 0);
  // Taken before demo.scroll is overwritten. The new scroll must be stored before the window
  // moves, since the repaint of the uncovered strip reads it. Window y grows upwards, so a
  // positive distance moves the contents up, as scrolling down needs.
  int32_t moved = position - demo.scroll;
  demo.scroll = position;
  if (moved) WinScrollWindow(demo.client, 0, moved, nullptr, nullptr, 0, nullptr, SW_INVALIDATERGN);
}

MRESULT client_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      HPS hps = demo.picture;
      // Passing demo.scroll as the vertical origin lets draw_picture ignore scrolling.
      os_start_update(hwnd, hps, 0, demo.scroll, &hps);
      hps = draw_picture(hps);
      os_end_update(hps);
      return 0;
    }
    case WM_SIZE:
      // The picture hangs from the window's top edge: a new height moves it all.
      WinInvalidateRect(hwnd, nullptr, false);
      // A taller window can lower the limit: growing from 600 to 800 at scroll 500 brings the
      // scroll back to 300.
      if (demo.frame) set_scroll(demo.scroll);
      return 0;
    case WM_VSCROLL: {
      // A page is one line step short of the window, so a strip of 16 pixels stays in view.
      int32_t page = client_height() - line_step;
      switch (ULONG(mp_high_short(mp2))) {
        case SB_LINEUP: set_scroll(demo.scroll - line_step); break;
        case SB_LINEDOWN: set_scroll(demo.scroll + line_step); break;
        case SB_PAGEUP: set_scroll(demo.scroll - page); break;
        case SB_PAGEDOWN: set_scroll(demo.scroll + page); break;
        case SB_SLIDERTRACK:
        // The bar's range is 0 to last in picture pixels, so the slider position needs no scaling.
        case SB_SLIDERPOSITION: set_scroll(mp_low_short(mp2)); break;
      }
      return 0;
    }
    case WM_CHAR: {
      // WM_CHAR also arrives on release; without this test each key press would scroll twice.
      if (ULONG(mp_low_short(mp1)) & KC_KEYUP) return 0;
      ULONG key = ULONG(mp_high_short(mp2));
      if (key == VK_UP) set_scroll(demo.scroll - line_step);
      if (key == VK_DOWN) set_scroll(demo.scroll + line_step);
      if (key == VK_PAGEUP) set_scroll(demo.scroll - (client_height() - line_step));
      if (key == VK_PAGEDOWN) set_scroll(demo.scroll + (client_height() - line_step));
      return 0;
    }
    case WM_CLOSE:
      // WM_QUIT makes WinGetMsg return false, which ends main's loop and leads to the cleanup
      // there.
      WinPostMsg(0, WM_QUIT, 0, 0);
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

int main(int argc, char **argv) {
  // The option counts only with a file name after it; alone, it leaves the demo interactive.
  const char *screenshot = argc > 2 && std::strcmp(argv[1], "--screenshot") == 0 ? argv[2] : nullptr;
  HAB hab = WinInitialize(0);
  WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "DrawingDemo", client_proc, 0, 0);
  FRAMECDATA data{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_VERTSCROLL, 0, 1};
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Tirel drawing demo", 0, 120, 40, 540, 700, 0, HWND_TOP, 1,
                               &data, nullptr);
  // Created with no size: as FID_CLIENT it is laid out by the frame when WM_UPDATEFRAME is sent.
  demo.client = WinCreateWindow(frame, "DrawingDemo", "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_BOTTOM, FID_CLIENT,
                                nullptr, nullptr);
  demo.picture = os_new_picture(demo.client);
  os_enumerate_fonts(demo.picture);
  WinSendMsg(frame, WM_UPDATEFRAME, 0, 0);
  // Set only after the layout, so earlier WM_SIZE messages skip set_scroll; the call below then
  // sets up the bar from the client's real height.
  demo.frame = frame;
  set_scroll(0);
  WinShowWindow(frame, true);
  WinSetActiveWindow(HWND_DESKTOP, frame);

  QueuedMessage m;
  // WinPeekMsg returns false once the queue is empty, so the pending paints are done before the
  // picture is taken, and the program exits without waiting for input.
  if (screenshot) {
    while (WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &m);
    int status = tirel_test_screenshot(screenshot, 0);
    if (status != 0) std::fprintf(stderr, "drawing_demo: cannot write %s\n", screenshot);
    WinTerminate(hab);
    return status == 0 ? 0 : 1;
  }
  while (WinGetMsg(hab, &m, 0, 0, 0)) WinDispatchMsg(hab, &m);
  // Released while its window and the PM session still exist.
  os_remove_picture(demo.picture);
  WinTerminate(hab);
  return 0;
}
