// A window over the OS layer that shows which events arrive: each event is
// written to standard output as a line, and the client marks where the
// mouse went down (red), was dragged (cyan) and double-clicked (green), and
// each key typed (a blue block along the top).  The window scrolls over a
// 640 x 400 area with its scroll bars, sizes, maximizes and restores; Esc
// (pressed in the window: not the release of an Esc that closed a dialog)
// or the close gesture ends it.  Its menu bar: File > Clear (Ctrl + l) empties
// the window, File > Exit (Ctrl + q) ends the demo, View > Grid (Ctrl + g)
// draws a grid over the area; the system menu has an About entry.
//
// Its Dialogs menu opens a modal dialog (Ctrl + m; template 100: a name
// field, a check box, a radio group, a user-drawn button showing the
// colour chosen, a button that opens the file dialog from inside the
// dialog, OK as the default and Cancel), a modeless dialog (template 101: a
// multi-line field, a list box, a drop-down combo box, a scroll bar, Apply
// as the default and Close), a message box, and the file dialog for
// opening (Ctrl + o) and for saving.  The demo registers both templates
// itself.  Each WM_COMMAND, WM_CONTROL and WM_HSCROLL that a dialog of the
// demo gets is written on a line of its own, and each dialog's result after
// it.
//
//   build/os_events                       headless, fed by TIREL_INPUT_SCRIPT
//   TIREL_DISPLAY=1 build/os_events       in a real window
#include <tirel/os_layer.h>
#include <tirel/resources.h>

#include <algorithm>
#include <cstdio>
#include <string>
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
constexpr uint16_t dialogs_menu = 9, modal_command = 10, modeless_command = 11, message_box_command = 12,
                   open_file_command = 13, save_file_command = 14;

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
  bool esc_down = false;  // Esc went down in the window (not in a dialog that closed on it)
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
  if (state == 1) return code != esc_key || !d.esc_down;
  if (code == esc_key) d.esc_down = true;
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
  HWND dialogs = insert_pull_down(bar, dialogs_menu, "~Dialogs");
  insert_item(dialogs, modal_command, "~Modal dialog...\tCtrl + m");
  insert_item(dialogs, modeless_command, "Mode~less dialog...");
  insert_item(dialogs, message_box_command, "Message ~box...");
  insert_item(dialogs, 15, nullptr, MIS_SEPARATOR);
  insert_item(dialogs, open_file_command, "~Open file...\tCtrl + o");
  insert_item(dialogs, save_file_command, "~Save as...");
  constexpr uint16_t ctrl_char = AF_CHAR | AF_CONTROL;
  struct {
    ACCELTABLE head;
    ACCEL more[4];
  } table{{5, uint16_t(WinQueryCp(1)), {{ctrl_char, 'l', clear_command}}},
          {{ctrl_char, 'q', exit_command}, {ctrl_char, 'g', grid_command}, {ctrl_char, 'm', modal_command},
           {ctrl_char, 'o', open_file_command}}};
  WinSetAccelTable(1, WinCreateAccelTable(1, &table.head), frame);
}

// ---- the dialogs ----------------------------------------------------------------

constexpr uint32_t modal_template = 100, modeless_template = 101;

// The modal dialog's controls.
constexpr uint16_t name_label = 101, name_field = 102, bold_box = 103, red_radio = 104, green_radio = 105,
                   blue_radio = 106, colour_button = 107, browse_button = 108, file_label = 109, ok_button = 110,
                   cancel_button = 111;
// The modeless dialog's controls.
constexpr uint16_t notes_label = 201, notes_field = 202, fruit_list = 203, size_combo = 204, level_bar = 205,
                   apply_button = 206, close_button = 207;
constexpr int32_t level_last = 10;

constexpr uint32_t visible = WS_VISIBLE, group = WS_GROUP, tab_stop = WS_TABSTOP;

void register_dialogs() {
  static const tirel_dialog_item modal_items[] = {
      {TIREL_CLASS_STATIC, "Name:", visible | SS_TEXT, name_label, 14, 210, 50, 17},
      {TIREL_CLASS_ENTRYFIELD, "", visible | group | tab_stop | ES_MARGIN | ES_AUTOSCROLL, name_field, 70, 210, 200, 17},
      {TIREL_CLASS_BUTTON, "~Bold", visible | group | tab_stop | BS_AUTOCHECKBOX | BS_AUTOSIZE, bold_box, 14, 176, 0, 0},
      {TIREL_CLASS_BUTTON, "~Red", visible | group | tab_stop | BS_AUTORADIOBUTTON | BS_AUTOSIZE, red_radio, 14, 146, 0, 0},
      {TIREL_CLASS_BUTTON, "~Green", visible | BS_AUTORADIOBUTTON | BS_AUTOSIZE, green_radio, 84, 146, 0, 0},
      {TIREL_CLASS_BUTTON, "Bl~ue", visible | BS_AUTORADIOBUTTON | BS_AUTOSIZE, blue_radio, 164, 146, 0, 0},
      {TIREL_CLASS_BUTTON, "", visible | group | BS_USERBUTTON, colour_button, 280, 140, 60, 60},
      {TIREL_CLASS_BUTTON, "~File...", visible | group | tab_stop | BS_PUSHBUTTON | BS_AUTOSIZE, browse_button, 14, 100, 0, 0},
      {TIREL_CLASS_STATIC, "(no file)", visible | SS_TEXT, file_label, 100, 104, 240, 17},
      {TIREL_CLASS_BUTTON, "OK", visible | group | tab_stop | BS_PUSHBUTTON | BS_DEFAULT, ok_button, 14, 14, 80, 25},
      {TIREL_CLASS_BUTTON, "Cancel", visible | tab_stop | BS_PUSHBUTTON, cancel_button, 104, 14, 80, 25},
  };
  static const tirel_dialog modal{"Modal dialog", FCF_TITLEBAR | FCF_BORDER, 0, 460, 330, 360, 270,
                                  modal_items, int32_t(std::size(modal_items))};
  static const tirel_dialog_item modeless_items[] = {
      {TIREL_CLASS_STATIC, "Notes:", visible | SS_TEXT, notes_label, 14, 214, 60, 17},
      {TIREL_CLASS_MLE, "", visible | group | tab_stop | MLS_BORDER, notes_field, 14, 150, 200, 60},
      {TIREL_CLASS_LISTBOX, "", visible | group | tab_stop, fruit_list, 224, 126, 120, 104},
      {TIREL_CLASS_COMBOBOX, "", visible | group | tab_stop | CBS_DROPDOWNLIST, size_combo, 14, 50, 120, 94},
      {TIREL_CLASS_SCROLLBAR, "", visible | group | tab_stop | SBS_HORZ, level_bar, 150, 124, 194, 16},
      {TIREL_CLASS_BUTTON, "~Apply", visible | group | tab_stop | BS_PUSHBUTTON | BS_DEFAULT, apply_button, 150, 14, 80, 25},
      {TIREL_CLASS_BUTTON, "~Close", visible | tab_stop | BS_PUSHBUTTON, close_button, 240, 14, 80, 25},
  };
  static const tirel_dialog modeless{"Modeless dialog", FCF_TITLEBAR | FCF_BORDER | FCF_SYSMENU, 0, 460, 40, 360, 270,
                                     modeless_items, int32_t(std::size(modeless_items))};
  tirel_register_dialog(modal_template, &modal);
  tirel_register_dialog(modeless_template, &modeless);
}

HWND modeless_dialog = 0;

std::string dialog_item_text(HWND dialog, ULONG id) {
  char text[300];
  WinQueryDlgItemText(dialog, id, sizeof text, text);
  return text;
}

// The file dialog over the OS layer, as the file selection module calls
// it; the line tells how it ended and the path it gave.
std::string choose_file(bool save) {
  int32_t ok = 0;
  const uint32_t *name = nullptr;
  if (save) os_select_output_file(os_tirel_string("Save the picture as"), os_tirel_string_2("picture.txt"), &ok, &name);
  else os_select_input_file(0, &ok, &name);
  std::string path(reinterpret_cast<const char *>(name + 1), name[0]);
  std::printf("  %s file ok %d \"%s\"\n", save ? "save" : "open", ok, path.c_str());
  return ok ? path : "";
}

// Writes what reached a dialog; true when it was a control's message.
bool report_dialog_message(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  int32_t which = hwnd == modeless_dialog ? 101 : 100;
  switch (msg) {
    case WM_COMMAND: std::printf("  dialog %d command %d\n", which, mp_low_short(mp1)); return true;
    case WM_CONTROL:
      std::printf("  dialog %d control %d code %d\n", which, mp_low_short(mp1), mp_high_short(mp1));
      return true;
    case WM_HSCROLL:
      std::printf("  dialog %d scroll %d command %d position %d\n", which, mp_low_short(mp1), mp_high_short(mp2),
                  mp_low_short(mp2));
      return true;
  }
  return false;
}

// The user-drawn button shows the colour of the checked radio button.
void paint_colour_button(HWND dialog, const USERBUTTON *ub) {
  static const int32_t colours[] = {CLR_RED, CLR_GREEN, CLR_BLUE};
  int32_t index = int32_t(intptr_t(WinSendDlgItemMsg(dialog, red_radio, BM_QUERYCHECKINDEX, 0, 0)));
  WindowPos p{};
  WinQueryWindowPos(ub->hwnd, &p);
  Rect inside{8, 8, p.cx - 8, p.cy - 8};
  WinFillRect(ub->hps, &inside, index >= 0 && index < 3 ? colours[index] : CLR_WHITE);
}

MRESULT modal_dialog_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  report_dialog_message(hwnd, msg, mp1, mp2);
  if (msg == WM_CONTROL && mp_high_short(mp1) == int32_t(BN_PAINT) && mp_low_short(mp1) == colour_button) {
    paint_colour_button(hwnd, reinterpret_cast<const USERBUTTON *>(mp2));
    return 0;
  }
  if (msg == WM_CONTROL && mp_high_short(mp1) == int32_t(BN_CLICKED) && mp_low_short(mp1) >= red_radio &&
      mp_low_short(mp1) <= blue_radio) {
    WinInvalidateRect(WinWindowFromID(hwnd, colour_button), nullptr, false);
    return 0;
  }
  if (msg == WM_COMMAND && mp_low_short(mp1) == browse_button) {
    std::string path = choose_file(false);
    if (!path.empty()) WinSetDlgItemText(hwnd, file_label, path.substr(path.rfind('/') + 1).c_str());
    return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void run_modal_dialog(HWND frame) {
  HWND dialog = WinLoadDlg(HWND_DESKTOP, frame, modal_dialog_proc, 0, modal_template, nullptr);
  WinSendDlgItemMsg(dialog, red_radio, BM_SETCHECK, 1, 0);
  ULONG result = WinProcessDlg(dialog);
  std::printf("modal dialog result %lu name \"%s\" bold %d colour %d file \"%s\"", static_cast<unsigned long>(result),
              dialog_item_text(dialog, name_field).c_str(), int(WinSendDlgItemMsg(dialog, bold_box, BM_QUERYCHECK, 0, 0)),
              int(intptr_t(WinSendDlgItemMsg(dialog, red_radio, BM_QUERYCHECKINDEX, 0, 0))),
              dialog_item_text(dialog, file_label).c_str());
  WinDestroyWindow(dialog);
  activate_after_dialog(frame);
}

void report_modeless_values(HWND dialog) {
  int32_t fruit = int32_t(intptr_t(WinSendDlgItemMsg(dialog, fruit_list, LM_QUERYSELECTION, MPARAM(uint16_t(LIT_FIRST)), 0)));
  std::string notes = dialog_item_text(dialog, notes_field);
  std::replace(notes.begin(), notes.end(), '\n', '|');
  std::printf("  notes \"%s\" fruit %d size \"%s\" level %d\n", notes.c_str(), fruit,
              dialog_item_text(dialog, size_combo).c_str(),
              int(WinSendDlgItemMsg(dialog, level_bar, SBM_QUERYPOS, 0, 0)));
}

// Hidden, it gives the activation back to the events window.
void hide_modeless_dialog(HWND hwnd) {
  WinShowWindow(hwnd, false);
  WinSetActiveWindow(HWND_DESKTOP, WinQueryWindow(hwnd, QW_OWNER));
}

// Apply writes the dialog's values; Close, Esc and the close gesture hide it
// until the menu shows it again.
MRESULT modeless_dialog_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  report_dialog_message(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_COMMAND:
      if (mp_low_short(mp1) == apply_button) report_modeless_values(hwnd);
      else hide_modeless_dialog(hwnd);
      return 0;
    case WM_CLOSE:
      std::printf("  dialog 101 closed\n");
      hide_modeless_dialog(hwnd);
      return 0;
    case WM_HSCROLL: {
      int32_t position = int32_t(WinSendDlgItemMsg(hwnd, level_bar, SBM_QUERYPOS, 0, 0));
      switch (ULONG(mp_high_short(mp2))) {
        case SB_LINELEFT: position -= 1; break;
        case SB_LINERIGHT: position += 1; break;
        case SB_PAGELEFT: position -= 5; break;
        case SB_PAGERIGHT: position += 5; break;
        case SB_SLIDERPOSITION: position = mp_low_short(mp2); break;
      }
      WinSendDlgItemMsg(hwnd, level_bar, SBM_SETPOS, MPARAM(std::clamp(position, 0, level_last)), 0);
      return 0;
    }
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void show_modeless_dialog(HWND frame) {
  if (!modeless_dialog) {
    modeless_dialog = WinLoadDlg(HWND_DESKTOP, frame, modeless_dialog_proc, 0, modeless_template, nullptr);
    for (const char *fruit : {"Apples", "Cherries", "Pears", "Plums"})
      WinSendDlgItemMsg(modeless_dialog, fruit_list, LM_INSERTITEM, MPARAM(uint16_t(LIT_END)), MPARAM(fruit));
    for (const char *size : {"Small", "Medium", "Large"})
      WinSendDlgItemMsg(modeless_dialog, size_combo, LM_INSERTITEM, MPARAM(uint16_t(LIT_END)), MPARAM(size));
    WinSetDlgItemText(modeless_dialog, size_combo, "Medium");
    WinSendDlgItemMsg(modeless_dialog, level_bar, SBM_SETSCROLLBAR, 0, mp_from_shorts(0, level_last));
  }
  WinShowWindow(modeless_dialog, true);
  WinSetActiveWindow(HWND_DESKTOP, modeless_dialog);
}

void run_message_box(HWND frame) {
  ULONG result = WinMessageBox(HWND_DESKTOP, frame, "A message box over the events window.\nDo you like it?",
                               "Message", 0, MB_YESNOCANCEL | MB_ICONQUESTION);
  std::printf("message box result %lu", static_cast<unsigned long>(result));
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
    case modal_command:
      std::printf(" modal dialog\n");
      run_modal_dialog(WinQueryWindow(client, QW_PARENT));
      break;
    case modeless_command:
      std::printf(" modeless dialog");
      show_modeless_dialog(WinQueryWindow(client, QW_PARENT));
      break;
    case message_box_command:
      std::printf(" message box\n");
      run_message_box(WinQueryWindow(client, QW_PARENT));
      break;
    case open_file_command:
    case save_file_command:
      std::printf(" file dialog\n");
      choose_file(id == save_file_command);
      std::printf("file dialog closed");
      break;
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
  register_dialogs();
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
  if (modeless_dialog) WinDestroyWindow(modeless_dialog);
  os_destroy_window(d.client, 0);
  os_free_resources();
  return 0;
}
