// Entry fields (WC_ENTRYFIELD): one line of text (the window text) with a
// cursor and a selection between the anchor and the cursor.  Typing
// replaces the selection; Backspace and Delete remove it or one character;
// Left, Right, Home and End move the cursor, with Shift extending the
// selection; a press puts the cursor under the pointer and a drag selects.
#include <algorithm>

#include "platform/pm/controls.h"
#include "platform/pm/part_painter.h"

namespace tirel::platform {

namespace {

// Keeps the state of a one-line edit control in the window itself and turns messages into edits of
// the window text. Handlers follow one cycle: field_state reads a copy, the handler changes it,
// and store writes it back, scrolls and asks for a repaint; a plain set_control_state serves where
// nothing visible changes. Edits meet in replace_selection, cursor moves by key or drag in
// move_cursor. Since the whole struct is written back, a copy held across a call that alters the
// field would undo that change.
struct FieldState {
  int32_t anchor, cursor;  // character boundaries, 0 … length
  int32_t first;           // the first character shown
  int32_t limit;
  uint32_t changed;        // since the last EM_QUERYCHANGED
  uint32_t tracking;       // a press is selecting
};

constexpr int32_t text_indent = 2;  // from the text area's left edge to the first character

// The state with its positions inside the text (which WinSetWindowText may
// have shortened).
FieldState field_state(HWND hwnd) {
  FieldState s = control_state<FieldState>(hwnd);
  int32_t length = int32_t(window_text(hwnd).size());
  s.anchor = std::clamp(s.anchor, 0, length);
  s.cursor = std::clamp(s.cursor, 0, length);
  // Clamped last, since its upper bound is the cursor just corrected. With the text cut from 10 to
  // 4 characters, cursor 9 and first 6 both become 4, so offsets into the text stay valid.
  s.first = std::clamp(s.first, 0, std::min(length, s.cursor));
  return s;
}

Rect text_area(HWND hwnd) {
  Window *w = window_of(hwnd);
  if (!w) return Rect{};
  int32_t m = window_style(hwnd) & ES_MARGIN ? es_margin : 0;
  return Rect{m, m, w->cx - m, w->cy - m};
}

// Where character boundary `index` (not before the first shown) is drawn.
int32_t x_of(HWND hwnd, const std::string &text, const FieldState &s, int32_t index) {
  return text_area(hwnd).xLeft + text_indent + text_width(text.data() + s.first, std::max(0, index - s.first));
}

int32_t room(HWND hwnd) {
  Rect r = text_area(hwnd);
  return r.xRight - r.xLeft - 2 * text_indent;
}

// Scrolls so that the cursor is in view (ES_AUTOSCROLL).
void keep_cursor_in_view(HWND hwnd, const std::string &text, FieldState &s) {
  // The view goes back to a cursor left of it; the loop then drops characters from the left until
  // the stretch up to the cursor fits. It stops at the cursor at the latest, so a very narrow
  // field still ends it.
  if (s.cursor < s.first) s.first = s.cursor;
  while (s.first < s.cursor && text_width(text.data() + s.first, s.cursor - s.first) > room(hwnd)) ++s.first;
}

void store(HWND hwnd, FieldState s) {
  // The text is read from the window to measure it, so an edit must be in place before this call.
  // The scrolled `first` reaches the window but not the caller's copy, which was passed by value.
  std::string text = window_text(hwnd);
  if (window_style(hwnd) & ES_AUTOSCROLL) keep_cursor_in_view(hwnd, text, s);
  else s.first = 0;
  set_control_state(hwnd, s);
  WinInvalidateRect(hwnd, nullptr, false);
}

// Replaces the selection with `insert`; false when the limit or (without
// ES_AUTOSCROLL) the field's width leaves no room.
bool replace_selection(HWND hwnd, FieldState &s, const std::string &insert) {
  std::string text = window_text(hwnd);
  // The anchor may lie on either side of the cursor. With "hello" selected from 3 back to 1,
  // typing X gives from 1, to 3, "hXlo" and a cursor at 2.
  int32_t from = std::min(s.anchor, s.cursor), to = std::max(s.anchor, s.cursor);
  std::string changed = text.substr(0, size_t(from)) + insert + text.substr(size_t(to));
  // A text already over the limit may still shrink: with limit 5 and 7 characters, deleting one
  // gives 6 and passes, while growing to 8 is refused.
  if (int32_t(changed.size()) > s.limit && int32_t(changed.size()) > int32_t(text.size())) return false;
  if (!(window_style(hwnd) & ES_AUTOSCROLL) && text_width(changed) > room(hwnd) && changed.size() > text.size())
    return false;
  if (changed == text && insert.empty() && from == to) return false;
  s.anchor = s.cursor = from + int32_t(insert.size());
  s.changed = 1;
  // The text goes in before store(), which measures it, and the owner hears last, so its EN_CHANGE
  // handler finds text, cursor and flag settled.
  if (Window *w = window_of(hwnd)) w->text = changed;
  store(hwnd, s);
  notify_owner(hwnd, EN_CHANGE);
  return true;
}

void move_cursor(HWND hwnd, FieldState s, int32_t to, bool extend) {
  // The clamp lets callers ask for one step beyond either end: Left at 0 asks for -1 and stays at
  // 0.
  s.cursor = std::clamp(to, 0, int32_t(window_text(hwnd).size()));
  if (!extend) s.anchor = s.cursor;
  store(hwnd, s);
}

// Keys it uses answer 1; the rest go to the owner.
MRESULT key(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  KeyStroke k = key_stroke(mp1, mp2);
  if (k.released()) return pass_key_to_owner(hwnd, mp1, mp2);
  FieldState s = field_state(hwnd);
  bool read_only = window_style(hwnd) & ES_READONLY;
  bool extend = k.flags & KC_SHIFT;
  int32_t length = int32_t(window_text(hwnd).size());
  if (k.printable()) {
    if (!read_only) replace_selection(hwnd, s, std::string(1, char(k.character)));
  } else if (k.is(VK_BACKSPACE) || k.is(VK_DELETE)) {
    if (read_only) return 1;
    // With nothing selected the anchor moves one character away, so a single deletion becomes the
    // removal of a selection: Backspace at cursor 3 selects 2 to 3. At the text's ends the key is
    // used up without effect.
    if (s.anchor == s.cursor) {
      if (k.is(VK_BACKSPACE) && s.cursor > 0) --s.anchor;
      if (k.is(VK_DELETE) && s.cursor < length) ++s.anchor;
    }
    if (s.anchor != s.cursor) replace_selection(hwnd, s, "");
  } else if (k.is(VK_LEFT)) {
    move_cursor(hwnd, s, s.cursor - 1, extend);
  } else if (k.is(VK_RIGHT)) {
    move_cursor(hwnd, s, s.cursor + 1, extend);
  } else if (k.is(VK_HOME)) {
    move_cursor(hwnd, s, 0, extend);
  } else if (k.is(VK_END)) {
    move_cursor(hwnd, s, length, extend);
  } else {
    return pass_key_to_owner(hwnd, mp1, mp2);
  }
  return 1;
}

int32_t boundary_under(HWND hwnd, const FieldState &s, int32_t x) {
  std::string text = window_text(hwnd);
  // `s` must come from field_state: substr throws when `first` lies beyond the text. The hit is
  // found in the visible part, so `first` is added back.
  std::string shown = text.substr(size_t(s.first));
  return s.first + character_at(shown, x - text_area(hwnd).xLeft - text_indent);
}

void paint(HWND hwnd) {
  PartPainter p(hwnd);
  std::string text = window_text(hwnd);
  FieldState s = field_state(hwnd);
  Rect area = text_area(hwnd);
  p.fill(Rect{0, 0, p.width(), p.height()}, field_rgb);
  TextMeasure m = text_measure();
  // Centres the line, with y counted upwards. An area 20 high from 0, line height 14 and descender
  // 3 put the line at 3 and the baseline at 6.
  int32_t baseline = area.yBottom + (area.yTop - area.yBottom - m.line_height) / 2 + m.descender;
  // The characters that fit, from the first shown.
  int32_t shown = 0;
  while (s.first + shown < int32_t(text.size()) && text_width(text.data() + s.first, shown + 1) <= room(hwnd)) ++shown;
  uint32_t colour = WinIsWindowEnabled(hwnd) ? text_rgb : disabled_text_rgb;
  p.text_at(text.data() + s.first, shown, Point{area.xLeft + text_indent, baseline}, colour);
  // Cut to the characters on screen, then painted over the plain text already drawn.
  int32_t from = std::max(std::min(s.anchor, s.cursor), s.first);
  int32_t to = std::min(std::max(s.anchor, s.cursor), s.first + shown);
  if (from < to) {
    int32_t left = x_of(hwnd, text, s, from), right = x_of(hwnd, text, s, to);
    p.fill(Rect{left, baseline - m.descender, right, baseline - m.descender + m.line_height}, selection_rgb);
    p.text_at(text.data() + from, to - from, Point{left, baseline}, selected_text_rgb);
  }
  if (has_focus(hwnd)) {
    int32_t x = x_of(hwnd, text, s, s.cursor);
    p.line(Point{x, baseline - m.descender}, Point{x, baseline - m.descender + m.line_height - 1}, text_rgb);
  }
  if (area.xLeft > 0) p.outline(Rect{0, 0, p.width(), p.height()}, edge_rgb);
}

MRESULT entry_field_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      FieldState s{};
      s.limit = es_default_text_limit;
      s.anchor = s.cursor = int32_t(window_text(hwnd).size());
      set_control_state(hwnd, s);
      // The window grows by the margin that text_area takes off again, so the text keeps the
      // rectangle the creator asked for. Callers must leave room around it.
      if (window_style(hwnd) & ES_MARGIN)
        if (Window *w = window_of(hwnd))
          WinSetWindowPos(hwnd, 0, w->x - es_margin, w->y - es_margin, w->cx + 2 * es_margin, w->cy + 2 * es_margin,
                          SWP_MOVE | SWP_SIZE);
      return 0;
    }
    case WM_PAINT: paint(hwnd); return 0;
    case WM_CHAR: return key(hwnd, mp1, mp2);
    case WM_SETFOCUS: WinInvalidateRect(hwnd, nullptr, false); return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
      WinDefWindowProc(hwnd, msg, mp1, mp2);
      WinSetFocus(HWND_DESKTOP, hwnd);
      FieldState s = field_state(hwnd);
      s.anchor = s.cursor = boundary_under(hwnd, s, mp_low_short(mp1));
      s.tracking = 1;
      // The capture brings the moves and the release here even when the pointer leaves the field.
      WinSetCapture(HWND_DESKTOP, hwnd);
      store(hwnd, s);
      return 0;
    }
    case WM_MOUSEMOVE: {
      WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, false));
      FieldState s = field_state(hwnd);
      if (s.tracking) move_cursor(hwnd, s, boundary_under(hwnd, s, mp_low_short(mp1)), true);
      return 0;
    }
    case WM_BUTTON1UP: {
      FieldState s = field_state(hwnd);
      if (!s.tracking) return 0;
      s.tracking = 0;
      set_control_state(hwnd, s);
      if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
      return 0;
    }
    case EM_QUERYSEL: {
      FieldState s = field_state(hwnd);
      // Not sorted: a drag from 5 back to 2 answers 5 and 2.
      return mp_from_shorts(s.anchor, s.cursor);
    }
    case EM_SETSEL: {
      FieldState s = field_state(hwnd);
      int32_t length = int32_t(window_text(hwnd).size());
      s.anchor = std::clamp(mp_low_short(mp1), 0, length);
      s.cursor = std::clamp(mp_high_short(mp1), 0, length);
      store(hwnd, s);
      return 1;
    }
    case EM_SETTEXTLIMIT: {
      FieldState s = field_state(hwnd);
      // Text already longer is not cut; replace_selection merely refuses to let it grow.
      s.limit = std::max(0, mp_low_short(mp1));
      set_control_state(hwnd, s);
      return 1;
    }
    case EM_QUERYCHANGED: {
      FieldState s = field_state(hwnd);
      // Reading clears the flag, so a second query answers 0 until another edit.
      uint32_t changed = s.changed;
      s.changed = 0;
      set_control_state(hwnd, s);
      return changed;
    }
    case EM_CLEAR: {
      FieldState s = field_state(hwnd);
      return s.anchor != s.cursor && replace_selection(hwnd, s, "");
    }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

void register_entry_field_class(Desktop &d) {
  d.classes[WC_ENTRYFIELD] = WindowClass{WC_ENTRYFIELD, entry_field_proc, 0, sizeof(FieldState)};
}

}  // namespace tirel::platform
