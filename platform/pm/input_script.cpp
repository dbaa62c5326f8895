// The input script.  One action a line; blank lines and lines starting with
// '#' do nothing.  Positions are pixels with (0, 0) the top-left pixel:
//
//   move X Y                the pointer to desktop pixel (X, Y)
//   move HWND X Y           to pixel (X, Y) of window HWND (decimal), from its top left
//   move item HWND ID       to the centre of HWND's child with that id (a dialog
//                           item, a frame part such as FID_VERTSCROLL); HWND 0
//                           is the active window (a dialog or message box up)
//   move part HWND NAME     to a named part of a frame; HWND is the frame or its
//                           client (or a scroll bar, for the scroll bar's names):
//                             titlebar  sysmenu  close (the system menu button:
//                             double-click it to close)  min  max  restore (the
//                             max button while maximized)  minimized (the small
//                             title of a minimized frame)
//                             border-left  border-right  border-top  border-bottom
//                             border-topleft  border-topright  border-bottomleft
//                             border-bottomright
//                             vscroll-lineup  vscroll-linedown  vscroll-pageup
//                             vscroll-pagedown  vscroll-thumb  hscroll-lineleft
//                             hscroll-lineright  hscroll-pageleft
//                             hscroll-pageright  hscroll-thumb
//                           A part that is not there (a page area the thumb
//                           fills, a button the frame lacks) makes the line fail.
//   move menu HWND TEXT     to the centre of a shown menu item by its text (without
//                           "~" and the shortcut; TEXT may hold blanks): an item of
//                           an open menu, innermost first, or of the menu bar of
//                           HWND's frame
//   down B | up B           press | release button B (1 or 2)
//   click B | dclick B      press and release | down, up, double-click, up
//   key K [shift] [ctrl] [alt]   press and release K: one character or a name
//                           (enter tab esc backspace space delete insert home end
//                           pageup pagedown left right up down f1 … f12 shift ctrl alt)
//   keydown K … | keyup K …      the two halves of a stroke
//   type TEXT               one stroke per character of TEXT (UTF-8 of ISO 8859-1)
//   wait MS                 let MS milliseconds pass
//   idle                    dispatch messages until none is pending
//   screenshot PATH [HWND]  a PNG of the desktop or of one window
#include "platform/pm/input_script.h"

#include <tirel/testing.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/pm/clock.h"
#include "platform/pm/desktop.h"
#include "platform/pm/frames.h"
#include "platform/pm/input.h"
#include "platform/pm/menu.h"
#include "platform/pm/messages.h"
#include "platform/pm/windows.h"

namespace tirel::platform {

namespace {

std::vector<std::string> words_of(const std::string &line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool parse_int(const std::string &s, int64_t *value) {
  if (s.empty()) return false;
  char *end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (*end || v < INT32_MIN || v > INT32_MAX) return false;
  *value = v;
  return true;
}

// The characters of UTF-8 text as ISO 8859-1 codes; false for a character
// beyond it or a broken sequence.
bool latin1_of_utf8(const std::string &text, std::vector<int> *out) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = text[i];
    if (c < 0x80) {
      out->push_back(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size() &&
               (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      out->push_back(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
    } else {
      return false;
    }
  }
  return true;
}

bool parse_key(const std::string &name, Key *key) {
  if (key_by_name(name, key)) return true;
  std::vector<int> chars;
  if (!latin1_of_utf8(name, &chars) || chars.size() != 1 || chars[0] < 0x20 ||
      (chars[0] >= 0x7F && chars[0] < 0xA0))
    return false;
  *key = key_of_character(chars[0]);
  return true;
}

bool parse_modifiers(const std::vector<std::string> &words, size_t from, ULONG *modifiers) {
  *modifiers = 0;
  for (size_t i = from; i < words.size(); ++i) {
    if (words[i] == "shift") *modifiers |= KC_SHIFT;
    else if (words[i] == "ctrl") *modifiers |= KC_CTRL;
    else if (words[i] == "alt") *modifiers |= KC_ALT;
    else return false;
  }
  return true;
}

// Top-left pixel (x, y) of a window, as a desktop point.
bool window_pixel(HWND hwnd, int64_t x, int64_t y, Point *p) {
  Window *w = window_of(hwnd);
  if (!w) return false;
  Rect r = desktop_rect(*w);
  *p = Point{int32_t(r.xLeft + x), int32_t(r.yTop - 1 - y)};
  return true;
}

bool parse_move(const std::vector<std::string> &words, Point *p) {
  int64_t a, b, c;
  if (words.size() == 3 && parse_int(words[1], &a) && parse_int(words[2], &b)) {
    *p = Point{int32_t(a), int32_t(pm_desktop_height - 1 - b)};
    return true;
  }
  if (words.size() == 4 && words[1] == "item" && parse_int(words[2], &a) && parse_int(words[3], &b)) {
    HWND parent = a == 0 ? WinQueryActiveWindow(HWND_DESKTOP) : HWND(a);
    Window *item = window_of(WinWindowFromID(parent, ULONG(b)));
    if (!item) return false;
    Rect r = desktop_rect(*item);
    *p = Point{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
    return true;
  }
  if (words.size() >= 4 && words[1] == "menu" && parse_int(words[2], &a)) {
    std::string label = words[3];
    for (size_t i = 4; i < words.size(); ++i) label += " " + words[i];
    return menu_item_point(HWND(a), label, p);
  }
  if (words.size() == 4 && words[1] == "part" && parse_int(words[2], &a))
    return frame_part_point(HWND(a), words[3], p);
  return words.size() == 4 && parse_int(words[1], &a) && parse_int(words[2], &b) &&
         parse_int(words[3], &c) && window_pixel(HWND(a), b, c, p);
}

bool parse_button(const std::vector<std::string> &words, int *button) {
  if (words.size() != 2 || (words[1] != "1" && words[1] != "2")) return false;
  *button = words[1][0] - '0';
  return true;
}

// Dispatches until nothing is pending; while a wait runs, the clock moves on
// to each timer in it and finally to its end.
void dispatch_until_idle() {
  QueuedMessage m;
  for (;;) {
    while (take_message(&m, 0, 0, 0, true)) WinDispatchMsg(1, &m);
    if (!clock_waiting()) return;
    pm_idle_wait();
  }
}

int run(const std::string &line, bool from_queue) {
  std::vector<std::string> words = words_of(line);
  if (words.empty() || words[0][0] == '#') return 0;
  const std::string &verb = words[0];
  int button;
  Key key;
  ULONG modifiers;
  int64_t n;
  if (verb == "move") {
    Point p;
    if (!parse_move(words, &p)) return -1;
    input_move(p);
  } else if ((verb == "down" || verb == "up") && parse_button(words, &button)) {
    input_button(button, verb == "down");
  } else if (verb == "click" && parse_button(words, &button)) {
    input_button(button, true);
    input_button(button, false);
  } else if (verb == "dclick" && parse_button(words, &button)) {
    input_button(button, true);
    input_button(button, false);
    input_double_click(button);
    input_button(button, false);
  } else if ((verb == "key" || verb == "keydown" || verb == "keyup") && words.size() >= 2 &&
             parse_key(words[1], &key) && parse_modifiers(words, 2, &modifiers)) {
    if (verb != "keyup") input_key(key, modifiers, true);
    if (verb != "keydown") input_key(key, modifiers, false);
  } else if (verb == "type" && words.size() >= 2) {
    std::vector<int> chars;
    if (!latin1_of_utf8(line.substr(line.find("type") + 5), &chars)) return -1;
    for (int c : chars) {
      input_key(key_of_character(c), 0, true);
      input_key(key_of_character(c), 0, false);
    }
  } else if (verb == "wait" && words.size() == 2 && parse_int(words[1], &n) && n >= 0) {
    clock_wait(uint64_t(n));
    if (!from_queue) dispatch_until_idle();
  } else if (verb == "idle" && words.size() == 1) {
    if (!from_queue) dispatch_until_idle();
  } else if (verb == "screenshot" && (words.size() == 2 || words.size() == 3)) {
    int64_t hwnd = 0;
    if (words.size() == 3 && !parse_int(words[2], &hwnd)) return -1;
    if (tirel_test_screenshot(words[1].c_str(), int(hwnd)) != 0) return -1;
  } else {
    return -1;
  }
  return 0;
}

}  // namespace

int execute_script_line(const std::string &line, bool from_queue) {
  int status = run(line, from_queue);
  if (status != 0) std::fprintf(stderr, "input script: cannot do \"%s\"\n", line.c_str());
  return status;
}

bool script_has_lines() {
  auto &script = desktop().script;
  return script.next < script.lines.size();
}

bool script_step() {
  auto &script = desktop().script;
  bool ran = false;
  while (script_has_lines() && !clock_waiting() && !message_pending()) {
    execute_script_line(script.lines[script.next++], true);
    ran = true;
  }
  return ran;
}

bool open_input_script(const char *path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "input script: cannot read %s\n", path);
    return false;
  }
  auto &script = desktop().script;
  for (std::string line; std::getline(in, line);) script.lines.push_back(line);
  return true;
}

}  // namespace tirel::platform
