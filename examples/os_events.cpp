// A window over the OS layer that shows which events arrive: each event is
// written to standard output as a line, and the client marks where the
// mouse went down (red), was dragged (cyan) and double-clicked (green), and
// each key typed (a blue block along the top).  The window scrolls over a
// 640 x 400 area with its scroll bars, sizes, maximizes and restores; Esc or
// the close gesture ends it.  Its menu bar: File > Clear (Ctrl + l) empties
// the window, File > Exit (Ctrl + q) ends the demo, View > Grid (Ctrl + g)
// draws a grid over the area; the system menu has an About entry.
//
//   build/os_events                       headless, fed by TIREL_INPUT_SCRIPT
//   TIREL_DISPLAY=1 build/os_events       in a real window
#include <tirel/os_layer.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "oslayer/os_strings.h"
#include "platform/pm/pm.h"

using namespace tirel::platform;

namespace {

constexpr int32_t area_width = 640, area_height = 400;  // what the scroll bars scroll over
constexpr int32_t line_step = 10, page_step = 100;
constexpr int32_t mark_size = 6, key_block = 8;
constexpr int32_t tick_timer_id = 1, tick_interval_ms = 1000;
constexpr int32_t esc_key = 27;

// The menus' command ids: the About entry is 1, as in every program window.
constexpr uint16_t about_command = 1, file_menu = 2, clear_command = 3, exit_command = 5, view_menu = 7,
                   grid_command = 8;
constexpr int32_t grid_step = 50;

struct Mark {
  int32_t x, y;  // in the area, from its top left
  int32_t colour;
};

struct Demo {
  int32_t client = 0;
  int32_t width = 0, height = 0;  // of the client
  int32_t h_thumb = 0, v_thumb = 0;
  std::vector<Mark> marks;
  std::vector<int32_t> keys;
  bool grid = false;
};

const char *window_code_name(int32_t code) {
  static const char *const names[] = {"?",      "key",    "mouse",         "activate",       "deactivate",
                                      "update", "close",  "mouse over inactive", "scroll", "resize request",
                                      "activating click", "maximize request", "restore request"};
  return code >= 1 && code <= 12 ? names[code] : "?";
}

void read_size(Demo &d) {
  int32_t x, y;
  os_get_window_geometry(d.client, &d.width, &d.height, &x, &y);
  d.width -= 1;
  d.height -= 1;
}

void set_scroll_bars(Demo &d) {
  d.h_thumb = std::clamp(d.h_thumb, 0, std::max(0, area_width - d.width));
  d.v_thumb = std::clamp(d.v_thumb, 0, std::max(0, area_height - d.height));
  os_set_scroll_bar(os_horizontal_scroll_bar(d.client), d.h_thumb, area_width - d.width + 1, d.width, area_width);
  os_set_scroll_bar(os_vertical_scroll_bar(d.client), d.v_thumb, area_height - d.height + 1, d.height, area_height);
}

// A rectangle of the area (from its top left) in the client's coordinates.
Rect client_rect(const Demo &d, int32_t x, int32_t y, int32_t w, int32_t h) {
  int32_t left = x - d.h_thumb, top = y - d.v_thumb;
  return Rect{left, d.height - top - h, left + w, d.height - top};
}

void paint(const Demo &d) {
  Rect box;
  HPS hps = WinBeginPaint(HWND(d.client), 0, &box);
  Rect all{0, 0, d.width, d.height};
  WinFillRect(hps, &all, CLR_WHITE);
  for (const Mark &m : d.marks) {
    Rect r = client_rect(d, m.x, m.y, mark_size, mark_size);
    WinFillRect(hps, &r, m.colour);
  }
  if (d.grid)
    for (int32_t at = grid_step; at < std::max(area_width, area_height); at += grid_step) {
      Rect column = client_rect(d, at, 0, 1, area_height), row = client_rect(d, 0, at, area_width, 1);
      WinFillRect(hps, &column, CLR_PALEGRAY);
      WinFillRect(hps, &row, CLR_PALEGRAY);
    }
  for (size_t i = 0; i < d.keys.size(); ++i) {
    Rect r = client_rect(d, 12 + int32_t(i % 60) * (key_block + 2), 12 + int32_t(i / 60) * (key_block + 2), key_block,
                         key_block);
    WinFillRect(hps, &r, CLR_BLUE);
  }
  WinEndPaint(hps);
}

void scroll(Demo &d, int32_t part) {
  int32_t h = d.h_thumb, v = d.v_thumb;
  switch (part) {
    case 1: v -= line_step; break;
    case 2: v += line_step; break;
    case 3: h += line_step; break;
    case 4: h -= line_step; break;
    case 5: v -= page_step; break;
    case 6: v += page_step; break;
    case 7: h += page_step; break;
    case 8: h -= page_step; break;
    case 9: v = os_get_thumb(os_vertical_scroll_bar(d.client)); break;
    case 10: h = os_get_thumb(os_horizontal_scroll_bar(d.client)); break;
  }
  int32_t old_h = d.h_thumb, old_v = d.v_thumb;
  d.h_thumb = h;
  d.v_thumb = v;
  set_scroll_bars(d);
  std::printf(" to %d,%d", d.h_thumb, d.v_thumb);
  os_scroll_window(d.client, d.h_thumb - old_h, d.v_thumb - old_v);
}

void mouse(Demo &d) {
  int32_t x, y, state, shift, ctrl, alt;
  os_get_mouse_state(0, &x, &y, &state, &shift, &ctrl, &alt);
  static const char *const states[] = {"?", "down", "up", "still down", "double down"};
  std::printf(" %s at %d,%d%s", states[state >= 1 && state <= 4 ? state : 0], x, y, shift ? " shift" : "");
  int32_t colour = state == 1 ? CLR_RED : state == 4 ? CLR_GREEN : state == 3 ? CLR_CYAN : 0;
  if (colour) {
    d.marks.push_back(Mark{x + d.h_thumb, y + d.v_thumb, colour});
    WinInvalidateRect(HWND(d.client), nullptr, false);
  }
}

// False when the demo ends.
bool key(Demo &d) {
  int32_t code, state, shift, alt, ctrl;
  os_get_keyboard_state(0, &code, &state, &shift, &alt, &ctrl);
  std::printf(" %d %s", code, state == 1 ? "up" : state == 2 ? "down" : "still down");
  if (state == 1) return code != esc_key;
  d.keys.push_back(code);
  WinInvalidateRect(HWND(d.client), nullptr, false);
  return true;
}

// Handles a window event; false when the demo ends.
bool window_event(Demo &d, int32_t code, int32_t data) {
  switch (code) {
    case 1: return key(d);
    case 2: mouse(d); break;
    case 5: paint(d); break;
    case 6: return false;
    case 8: std::printf(" part %d", data), scroll(d, data); break;
    case 9:
      std::printf(" flags %d", data);
      os_track_window_size(d.client, data, 1, 100, 80, area_width, area_height);
      read_size(d);
      set_scroll_bars(d);
      std::printf(" to %dx%d", d.width, d.height);
      break;
    case 11:
      os_maximize_window(d.client, 1, 1, area_width, area_height, 0, 0);
      read_size(d);
      set_scroll_bars(d);
      break;
    case 12:
      os_restore_window(d.client);
      read_size(d);
      set_scroll_bars(d);
      break;
  }
  return true;
}

void insert_item(HWND menu, uint16_t id, const char *text, uint16_t style = MIS_TEXT, HWND submenu = 0,
                 int16_t position = MIT_END) {
  MENUITEM item{position, style, 0, id, submenu, 0};
  WinSendMsg(menu, MM_INSERTITEM, MPARAM(&item), MPARAM(text));
}

HWND insert_pull_down(HWND bar, uint16_t id, const char *title) {
  HWND pull_down = WinCreateWindow(bar, WC_MENU, "", WS_VISIBLE, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
  insert_item(bar, id, title, MIS_TEXT, pull_down);
  return pull_down;
}

// The menus and their accelerators, put into the window's frame the way
// the menu device does: the pull-downs appended to the frame's menu bar, the
// About entry and its separator in front of the system pull-down.
void make_menus(const Demo &d) {
  HWND frame = WinQueryWindow(HWND(d.client), QW_PARENT);
  HWND system_button = WinWindowFromID(frame, FID_SYSMENU);
  MENUITEM system{};
  WinSendMsg(system_button, MM_QUERYITEM, mp_from_shorts(int16_t(WinSendMsg(system_button, MM_ITEMIDFROMPOSITION, 0, 0)), 0),
             MPARAM(&system));
  insert_item(system.hwndSubMenu, about_command, "~About...", MIS_TEXT, 0, 0);
  insert_item(system.hwndSubMenu, 0, nullptr, MIS_SEPARATOR, 0, 1);
  HWND bar = WinWindowFromID(frame, FID_MENU);
  HWND file = insert_pull_down(bar, file_menu, "~File");
  insert_item(file, clear_command, "~Clear\tCtrl + l");
  insert_item(file, 4, nullptr, MIS_SEPARATOR);
  insert_item(file, exit_command, "E~xit\tCtrl + q");
  HWND view = insert_pull_down(bar, view_menu, "~View");
  insert_item(view, grid_command, "~Grid\tCtrl + g");
  constexpr uint16_t ctrl_char = AF_CHAR | AF_CONTROL;
  struct {
    ACCELTABLE head;
    ACCEL more[2];
  } table{{3, uint16_t(WinQueryCp(1)), {{ctrl_char, 'l', clear_command}}}, {{ctrl_char, 'q', exit_command}, {ctrl_char, 'g', grid_command}}};
  WinSetAccelTable(1, WinCreateAccelTable(1, &table.head), frame);
}

// Handles a menu command; false when the demo ends.
bool menu_command(Demo &d, int32_t id) {
  HWND client = HWND(d.client);
  switch (id) {
    case about_command: std::printf(" about"); break;
    case clear_command:
      d.marks.clear();
      d.keys.clear();
      WinInvalidateRect(client, nullptr, false);
      break;
    case exit_command: return false;
    case grid_command:
      d.grid = !d.grid;
      WinSendMsg(WinWindowFromID(WinQueryWindow(client, QW_PARENT), FID_MENU), MM_SETITEMATTR,
                 mp_from_shorts(grid_command, 1), mp_from_shorts(MIA_CHECKED, d.grid ? MIA_CHECKED : 0));
      std::printf(" grid %s", d.grid ? "on" : "off");
      WinInvalidateRect(client, nullptr, false);
      break;
  }
  return true;
}

}  // namespace

int main() {
  Demo d;
  os_start_application();
  d.client = os_create_window(os_tirel_string("OS events"), 100, 100, 320, 200, 1, 1, 1);
  make_menus(d);
  read_size(d);
  set_scroll_bars(d);
  int32_t timer = os_start_timer(tick_timer_id, tick_interval_ms);
  std::printf("window %d\n", d.client);
  for (bool running = true; running;) {
    int32_t kind, code, handle, data = 0;
    os_get_next_event(0, &kind, &code, &handle, &data);
    if (kind == 1) {
      std::printf("timer %d at %d ms\n", code, handle);
    } else if (kind == 2) {
      std::printf("menu %d", code);
      running = menu_command(d, code);
      std::printf("\n");
    } else if (kind == 3 && handle == d.client) {
      std::printf("%s", window_code_name(code));
      running = window_event(d, code, data);
      std::printf("\n");
    } else {
      std::printf("event %d %d %d %d\n", kind, code, handle, data);
    }
    std::fflush(stdout);
  }
  os_stop_timer(timer);
  os_destroy_window(d.client, 0);
  os_free_resources();
  return 0;
}
