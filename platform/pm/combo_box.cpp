// Drop-down list combo boxes (see pm_lists.h): a selection field over a
// list box child (CBID_LIST) that is shown while the list is dropped down.
#include <algorithm>
#include <string>

#include "platform/pm/frames.h"
#include "platform/pm/lists.h"
#include "platform/pm/part_painter.h"
#include "platform/pm/windows.h"

namespace tirel::platform {

namespace {

constexpr int32_t field_padding = 4;  // the field's height beyond one line
constexpr int32_t text_indent = 3;

struct ComboState : ControlState {
  bool dropped = false;
  // The list's selection when it opened: close_up puts it back when the user gives up, and
  // compares with it to see whether a choice changed anything.
  int32_t chosen_before_drop = LIT_NONE;
  int32_t field_height = 0;
};

// Gives nullptr for a window that is gone or has no ComboState yet, as before WM_CREATE has stored
// one.
ComboState *combo_of(HWND hwnd) {
  Window *w = window_of(hwnd);
  return w ? dynamic_cast<ComboState *>(w->control.get()) : nullptr;
}

HWND list_of(HWND combo) { return WinWindowFromID(combo, CBID_LIST); }

int32_t selection(HWND combo) { return int32_t(WinSendMsg(list_of(combo), LM_QUERYSELECTION, MPARAM(LIT_FIRST), 0)); }

// Goes to the owner, or to the parent if there is none. It is sent, not posted, so the receiver
// has run by the time this returns.
void notify(HWND hwnd, ULONG code) {
  Window *w = window_of(hwnd);
  if (w) WinSendMsg(w->owner ? w->owner : w->parent, WM_CONTROL, mp_from_shorts(w->id, int32_t(code)), hwnd);
}

// The field at the top and, under it, the list's place.
Rect field_rect(const Window &w, const ComboState &c) {
  // y grows upwards, so the field takes the upper end: in a control 120 high with a field height
  // of 20 it spans 100 to 120, leaving 0 to 100 for the list. A control lower than the field
  // height is all field.
  return Rect{0, std::max(0, w.cy - c.field_height), w.cx, w.cy};
}

void lay_out_list(HWND hwnd) {
  Window *w = window_of(hwnd);
  ComboState *c = combo_of(hwnd);
  if (!w || !c) return;
  int32_t below_field = std::max(0, w->cy - c->field_height);
  WinSetWindowPos(list_of(hwnd), 0, 0, 0, w->cx, below_field, SWP_MOVE | SWP_SIZE);
}

// The field shows the selected item's text.
void show_selection_text(HWND hwnd) {
  int32_t index = selection(hwnd);
  // With nothing selected the field keeps the text it had.
  if (index < 0) return;
  HWND list = list_of(hwnd);
  // One character more than the text for the closing zero, which is cut off again below: a text of
  // 5 uses a buffer of 6.
  std::string text(size_t(int32_t(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPARAM(index), 0))) + 1, '\0');
  WinSendMsg(list, LM_QUERYITEMTEXT, mp_from_shorts(index, int32_t(text.size())), MPARAM(text.data()));
  text.resize(text.size() - 1);
  WinSetWindowText(hwnd, text.c_str());
}

void drop(HWND hwnd) {
  ComboState *c = combo_of(hwnd);
  if (!c || c->dropped) return;
  c->dropped = true;
  c->chosen_before_drop = selection(hwnd);
  HWND list = list_of(hwnd);
  // Scrolls the current choice into view before the list is shown.
  if (c->chosen_before_drop >= 0) WinSendMsg(list, LM_SETTOPINDEX, MPARAM(c->chosen_before_drop), 0);
  WinShowWindow(list, true);
  // The list takes the keys while it is open, and its loss of the focus is what closes it when the
  // user goes elsewhere.
  WinSetFocus(HWND_DESKTOP, list);
  notify(hwnd, CBN_SHOWLIST);
}

// Closes the list with the selected item chosen, or without a choice (the
// selection put back as it was).
void close_up(HWND hwnd, bool choose) {
  ComboState *c = combo_of(hwnd);
  if (!c || !c->dropped) return;
  HWND list = list_of(hwnd);
  // Done while dropped is still set, so a LN_SELECT arising from it restores the field's text
  // without reporting CBN_LBSELECT. If nothing was selected before, the last parameter is 0 and no
  // item is selected anew.
  if (!choose) WinSendMsg(list, LM_SELECTITEM, MPARAM(c->chosen_before_drop), c->chosen_before_drop >= 0);
  // Cleared before the focus moves and the list is hidden, so a LN_KILLFOCUS from either step
  // finds the list closed and does nothing.
  c->dropped = false;
  // Takes the focus back only from the list; if the user has moved to another window, it stays
  // there.
  if (WinQueryFocus(HWND_DESKTOP) == list) WinSetFocus(HWND_DESKTOP, hwnd);
  WinShowWindow(list, false);
  WinInvalidateRect(hwnd, nullptr, false);
  // Only a changed choice is reported: a list opened with item 2 selected and closed with item 2
  // sends nothing.
  if (choose && selection(hwnd) != c->chosen_before_drop) notify(hwnd, CBN_LBSELECT);
}

void paint(HWND hwnd) {
  PartPainter p(hwnd);
  Window *w = window_of(hwnd);
  ComboState *c = combo_of(hwnd);
  if (!w || !c) return;
  Rect field = field_rect(*w, *c);
  p.fill(Rect{0, 0, w->cx, field.yBottom}, face_rgb);  // the list's place while it is closed
  // In a very narrow control the button takes the whole width and the text area shrinks to
  // nothing.
  int32_t button = std::min(w->cx, WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL));
  Rect text_area{field.xLeft, field.yBottom, field.xRight - button, field.yTop};
  Rect drop_button{text_area.xRight, field.yBottom, field.xRight, field.yTop};
  p.fill(text_area, field_rgb);
  bool enabled = is_enabled(*w), focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
  if (focused) p.fill(Rect{text_area.xLeft + 2, text_area.yBottom + 2, text_area.xRight - 2, text_area.yTop - 2}, selection_rgb);
  p.text_in(w->text.c_str(), text_area, text_indent, focused ? field_rgb : enabled ? text_rgb : disabled_text_rgb);
  p.outline(text_area, edge_rgb);
  p.fill(drop_button, face_rgb);
  p.outline(drop_button, edge_rgb);
  p.triangle(drop_button, Direction::down, enabled ? edge_rgb : disabled_text_rgb);
}

// Keys while the list is closed: up and down choose the neighbour, Alt+Down
// opens; the rest go on to the owner.
MRESULT key(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  Window *w = window_of(hwnd);
  ComboState *c = combo_of(hwnd);
  ULONG flags = ULONG(mp1) & 0xFFFF, virtual_key = ULONG(mp_high_short(mp2));
  // True only for a press with a virtual key. While the list is closed, releases and plain
  // characters fall through to the owner at the end.
  bool down = !(flags & KC_KEYUP) && (flags & KC_VIRTUALKEY);
  if (c->dropped) {  // keys the list passed on: Esc gives up, the rest stop here
    if (down && virtual_key == VK_ESC) close_up(hwnd, false);
    return 1;
  }
  if (down && virtual_key == VK_DOWN && (flags & KC_ALT)) {
    drop(hwnd);
    return 1;
  }
  if (down && (virtual_key == VK_UP || virtual_key == VK_DOWN)) {
    HWND list = list_of(hwnd);
    int32_t count = int32_t(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)), now = selection(hwnd);
    int32_t next = std::clamp(virtual_key == VK_UP ? now - 1 : now + 1, 0, count - 1);
    // At either end of the list next equals now and nothing is sent, yet the key still counts as
    // used. Otherwise the list's LN_SELECT updates the field and, with the list closed, reports
    // the choice at once.
    if (count > 0 && next != now) WinSendMsg(list, LM_SELECTITEM, MPARAM(next), 1);
    return 1;
  }
  return WinSendMsg(w->owner ? w->owner : w->parent, WM_CHAR, mp1, mp2);
}

MRESULT combo_box_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window *w = window_of(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_CREATE: {
      auto state = std::make_unique<ComboState>();
      state->field_height = default_line_height() + field_padding;
      // Must be in place before the list is created and laid out, since lay_out_list and the
      // WM_CONTROL handling look it up.
      w->control = std::move(state);
      // The combo box is both parent and owner of the list, so the list's notifications and unused
      // keys come back to this procedure. It is created without WS_VISIBLE and stays hidden until
      // drop shows it.
      WinCreateWindow(hwnd, WC_LISTBOX, "", LS_NOADJUSTPOS, 0, 0, 0, 0, hwnd, HWND_TOP, CBID_LIST, nullptr,
                      nullptr);
      lay_out_list(hwnd);
      return 0;
    }
    case WM_SIZE:
      lay_out_list(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_BUTTON1DOWN: {
      WinDefWindowProc(hwnd, msg, mp1, mp2);
      ComboState *c = combo_of(hwnd);
      // Read before the focus moves, so that a click on the field of an open list closes it
      // instead of opening it again.
      bool was_dropped = c->dropped;
      if (mp_high_short(mp1) < field_rect(*w, *c).yBottom) return 0;  // below the field: nothing there
      if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
      if (was_dropped) close_up(hwnd, false);
      else drop(hwnd);
      return 0;
    }
    case WM_SETFOCUS:
      WinInvalidateRect(hwnd, nullptr, false);
      return 0;
    case WM_CHAR:
      return key(hwnd, mp1, mp2);
    case WM_CONTROL:
      if (ULONG(mp_low_short(mp1)) != CBID_LIST) return 0;
      switch (ULONG(mp_high_short(mp1))) {
        case LN_SELECT:
          show_selection_text(hwnd);
          // While the list is open, moving through it changes only the field's text; close_up
          // reports the final choice.
          if (!combo_of(hwnd)->dropped) notify(hwnd, CBN_LBSELECT);
          break;
        case LN_ENTER: close_up(hwnd, true); break;
        case LN_KILLFOCUS:
          // Focus passing to the combo box itself is no reason to give up here: a click on the
          // field closes the list in its own handler.
          if (WinQueryFocus(HWND_DESKTOP) != hwnd) close_up(hwnd, false);
          break;
      }
      return 0;
    default:
      // Messages in the list box's range go straight to the list, so a program can fill and query
      // the combo box as if it were a list box.
      if (msg >= LM_QUERYITEMCOUNT && msg <= LM_DELETEALL) return WinSendMsg(list_of(hwnd), msg, mp1, mp2);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

void register_combo_box_class(Desktop &d) {
  // No window words are reserved, because the state hangs on the window's control pointer.
  d.classes[WC_COMBOBOX] = WindowClass{WC_COMBOBOX, combo_box_proc, 0, 0};
}

}  // namespace tirel::platform
