// Buttons (WC_BUTTON): push buttons, check boxes, radio buttons and user
// buttons.  A press captures the mouse; the button shows pressed while the
// pointer is over it, and a release over it is a click.  Space clicks the
// focused button.  A "~" in the text puts the mnemonic on the character
// after it: the label is drawn without the "~", that character underlined,
// and Alt with it presses the button in a dialog.
#include <algorithm>

#include "platform/pm/controls.h"
#include "platform/pm/part_painter.h"
#include "platform/pm/windows.h"

namespace tirel::platform {

namespace {

// Handlers work on a copy from control_state, and changes last only once set_control_state stores
// them. A copy held across a helper such as set_hilite goes stale, and storing it afterwards would
// undo what the helper wrote.
struct ButtonState {
  uint32_t checked;
  uint32_t hilited;
  uint32_t tracking;   // 1 from a press until its release
  uint32_t user_state; // the BDS_ flags of a user button when it last painted
};

constexpr int32_t push_padding_x = 10, push_padding_y = 4;
constexpr int32_t box_gap = 6;  // between a check box's box and its text

ULONG kind_of(HWND hwnd) { return window_style(hwnd) & BS_PRIMARYSTYLES; }
bool is_check_kind(ULONG kind) { return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX; }
bool is_radio_kind(ULONG kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

// Two pixels less than a text line: a line height of 16 gives a box of 14.
int32_t box_size() { return text_measure().line_height - 2; }

// Measures the label without its "~". With a label 50 wide and a line height of 16, a push button
// asks for 70 by 24. Kinds that match neither branch, such as user buttons, keep the size they
// were created with.
void size_to_text(HWND hwnd) {
  TextMeasure m = text_measure();
  int32_t t = text_width(mnemonic_label(window_text(hwnd)).label);
  ULONG kind = kind_of(hwnd);
  if (kind == BS_PUSHBUTTON) autosize(hwnd, t + 2 * push_padding_x, m.line_height + 2 * push_padding_y);
  else if (is_check_kind(kind) || is_radio_kind(kind)) autosize(hwnd, box_size() + box_gap + t, m.line_height);
}

void redraw(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, false); }

void set_hilite(HWND hwnd, bool on) {
  ButtonState s = control_state<ButtonState>(hwnd);
  // During a press each mouse move comes through here, so an unchanged state must not cause a
  // repaint.
  if (bool(s.hilited) == on) return;
  s.hilited = on;
  set_control_state(hwnd, s);
  redraw(hwnd);
}

void set_check(HWND hwnd, uint32_t checked) {
  ButtonState s = control_state<ButtonState>(hwnd);
  if (s.checked == checked) return;
  s.checked = checked;
  set_control_state(hwnd, s);
  redraw(hwnd);
}

// Checking an auto radio button clears the others of its group.
void check_radio(HWND hwnd) {
  // set_check sends no notification, so the owner hears of the button that was clicked but not of
  // those cleared here.
  for (HWND other : button_group(hwnd))
    if (other != hwnd && is_radio_button(other)) set_check(other, 0);
  set_check(hwnd, 1);
}

// A push button only posts WM_COMMAND, so the owner acts on it after this call has returned, and
// without an owner nothing happens. The other kinds report BN_CLICKED, the auto kinds after
// changing their check. A plain check box or radio button keeps its check, leaving the change to
// the owner.
void click(HWND hwnd) {
  switch (kind_of(hwnd)) {
    case BS_PUSHBUTTON:
      if (HWND owner = WinQueryWindow(hwnd, QW_OWNER))
        WinPostMsg(owner, WM_COMMAND, control_id(hwnd), mp_from_shorts(int32_t(CMDSRC_PUSHBUTTON), 1));
      return;
    case BS_AUTOCHECKBOX: set_check(hwnd, !control_state<ButtonState>(hwnd).checked); break;
    case BS_AUTORADIOBUTTON: check_radio(hwnd); break;
  }
  notify_owner(hwnd, BN_CLICKED);
}

// Counts radio buttons only: in a group of a check box, radio A and a checked radio B the answer
// is 1. It is -1 if no radio button of the group is checked.
int32_t query_check_index(HWND first) {
  int32_t index = 0;
  for (HWND b : button_group(first)) {
    if (!is_radio_button(b)) continue;
    if (control_state<ButtonState>(b).checked) return index;
    ++index;
  }
  return -1;
}

// The coordinates are relative to the window and signed, since a captured mouse can report
// positions left of or below it. The far edges are outside: a button 40 wide takes x from 0 to 39.
bool pointer_inside(HWND hwnd, MPARAM mp1) {
  Window *w = window_of(hwnd);
  int32_t x = mp_low_short(mp1), y = mp_high_short(mp1);
  return w && x >= 0 && y >= 0 && x < w->cx && y < w->cy;
}

// ---- painting ---------------------------------------------------------------

uint32_t label_rgb(HWND hwnd) { return WinIsWindowEnabled(hwnd) ? text_rgb : disabled_text_rgb; }

void paint_push_button(HWND hwnd, const ButtonState &s) {
  PartPainter p(hwnd);
  Rect all{0, 0, p.width(), p.height()};
  p.fill(all, s.hilited ? pressed_rgb : face_rgb);
  p.outline(all, edge_rgb);
  // A second outline one pixel further in makes the rim of a default button look twice as thick.
  if (window_style(hwnd) & BS_DEFAULT) p.outline(Rect{1, 1, all.xRight - 1, all.yTop - 1}, edge_rgb);
  if (has_focus(hwnd)) p.outline(Rect{3, 3, all.xRight - 3, all.yTop - 3}, disabled_text_rgb);
  MnemonicLabel text = mnemonic_label(window_text(hwnd));
  int32_t shift = s.hilited ? 1 : 0;
  TextMeasure m = text_measure();
  // Centres the label; y grows upwards, so a pressed button shifts its text one pixel right and
  // down. For an 80 by 24 button, a label 50 wide, line height 16 and descender 4, the baseline
  // starts at (15, 8), or at (16, 7) when pressed.
  Point baseline{(p.width() - text_width(text.label)) / 2 + shift,
                 (p.height() - m.line_height) / 2 + m.descender - shift};
  p.label_at(text.label, text.mnemonic, baseline, label_rgb(hwnd));
}

// The box (or circle) at the left, centred vertically, the text after it.
void paint_check_or_radio(HWND hwnd, const ButtonState &s, bool radio) {
  PartPainter p(hwnd);
  p.fill(Rect{0, 0, p.width(), p.height()}, face_rgb);
  int32_t size = box_size();
  int32_t bottom = (p.height() - size) / 2;
  Rect box{0, bottom, size, bottom + size};
  uint32_t inside = s.hilited ? pressed_rgb : field_rgb;
  if (radio) {
    Point centre{size / 2, bottom + size / 2};
    p.circle(centre, size / 2, inside, true);
    p.circle(centre, size / 2, edge_rgb, false);
    if (s.checked) p.circle(centre, size / 2 - 3, label_rgb(hwnd), true);
  } else {
    p.fill(box, inside);
    p.outline(box, edge_rgb);
    if (s.checked) {  // a tick two pixels thick
      for (int32_t d = 0; d < 2; ++d) {
        // The stroke falls from a to b and rises to c; the second pass repeats it one pixel
        // higher. With size 14 and bottom 0 the first pass joins (3, 7), (6, 3) and (10, 10).
        Point a{3, bottom + size / 2 + d}, b{size / 2 - 1, bottom + 3 + d}, c{size - 4, bottom + size - 4 + d};
        p.line(a, b, label_rgb(hwnd));
        p.line(b, c, label_rgb(hwnd));
      }
    }
  }
  MnemonicLabel text = mnemonic_label(window_text(hwnd));
  int32_t x = size + box_gap;
  TextMeasure m = text_measure();
  p.label_at(text.label, text.mnemonic, Point{x, (p.height() - m.line_height) / 2 + m.descender}, label_rgb(hwnd));
  if (has_focus(hwnd))
    p.outline(Rect{x - 2, 0, std::min(p.width(), x + text_width(text.label) + 2), p.height()}, disabled_text_rgb);
}

ULONG user_state(HWND hwnd, const ButtonState &s) {
  ULONG state = 0;
  if (s.hilited) state |= BDS_HILITED;
  if (!WinIsWindowEnabled(hwnd)) state |= BDS_DISABLED;
  if (window_style(hwnd) & BS_DEFAULT) state |= BDS_DEFAULT;
  return state;
}

// The rim of a user button, 4 pixels wide: the owner draws inside it when
// told (BN_PAINT).
void paint_user_button(HWND hwnd, ButtonState s) {
  {
    // The painter lives only within this block, so it is gone before the owner is handed a
    // presentation space below.
    PartPainter p(hwnd);
    Rect all{0, 0, p.width(), p.height()};
    p.fill(all, s.hilited ? pressed_rgb : face_rgb);
    p.outline(all, edge_rgb);
    if (window_style(hwnd) & BS_DEFAULT) p.outline(Rect{1, 1, all.xRight - 1, all.yTop - 1}, edge_rgb);
    // Covers the middle again in the plain face colour, so that a press shows only on the rim.
    p.fill(Rect{4, 4, all.xRight - 4, all.yTop - 4}, face_rgb);
  }
  // Carries the new state and the one from the last painting, so the owner can tell what changed.
  // Both the structure, which lives on this stack, and its presentation space end with this call;
  // the owner must not keep either.
  USERBUTTON ub{hwnd, WinGetPS(hwnd), user_state(hwnd, s), s.user_state};
  s.user_state = ub.fsState;
  // Stored before the owner is told, so the next painting finds this state as its old one.
  set_control_state(hwnd, s);
  notify_owner(hwnd, BN_PAINT, MPARAM(&ub));
  WinReleasePS(ub.hps);
}

void paint(HWND hwnd) {
  ButtonState s = control_state<ButtonState>(hwnd);
  ULONG kind = kind_of(hwnd);
  if (kind == BS_USERBUTTON) paint_user_button(hwnd, s);
  else if (is_check_kind(kind)) paint_check_or_radio(hwnd, s, false);
  else if (is_radio_kind(kind)) paint_check_or_radio(hwnd, s, true);
  else paint_push_button(hwnd, s);
}

// ---- the window procedure ---------------------------------------------------------

void press(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  WinDefWindowProc(hwnd, msg, mp1, mp2);  // activates the frame
  // Has to follow the default handling, because activating a frame moves the focus to its client.
  // A button that is itself a top-level window does not take the focus.
  if (WinQueryWindow(hwnd, QW_PARENT) != HWND_DESKTOP) WinSetFocus(HWND_DESKTOP, hwnd);
  ButtonState s = control_state<ButtonState>(hwnd);
  s.tracking = 1;
  // Stored before set_hilite, which reads the state afresh and writes it back with tracking still
  // set.
  set_control_state(hwnd, s);
  WinSetCapture(HWND_DESKTOP, hwnd);
  set_hilite(hwnd, true);
}

void release(HWND hwnd, MPARAM mp1) {
  ButtonState s = control_state<ButtonState>(hwnd);
  // A release whose press did not start on this button is ignored.
  if (!s.tracking) return;
  s.tracking = 0;
  set_control_state(hwnd, s);
  // Another window may have taken the capture since the press, and it must not lose it here.
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
  set_hilite(hwnd, false);
  // The click comes last, when tracking, capture and highlight are already back at rest, since the
  // owner's reaction can run other code on this button.
  if (pointer_inside(hwnd, mp1)) click(hwnd);
}

MRESULT button_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      if (window_style(hwnd) & BS_AUTOSIZE) size_to_text(hwnd);
      return 0;
    case WM_PAINT: paint(hwnd); return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: press(hwnd, msg, mp1, mp2); return 0;
    case WM_MOUSEMOVE:
      // Dragging off the button lifts it and dragging back presses it again, all within one press.
      if (control_state<ButtonState>(hwnd).tracking) set_hilite(hwnd, pointer_inside(hwnd, mp1));
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP: release(hwnd, mp1); return 0;
    case WM_CHAR: {
      KeyStroke k = key_stroke(mp1, mp2);
      if (k.character == ' ' && !(k.flags & (KC_CTRL | KC_ALT))) {
        // Space clicks when pressed; its release is used up as well, so the owner does not see
        // half a key stroke.
        if (!k.released()) click(hwnd);
        return 1;
      }
      return pass_key_to_owner(hwnd, mp1, mp2);
    }
    case WM_SETFOCUS:  // a user button's rim does not show the focus
      if (kind_of(hwnd) != BS_USERBUTTON) redraw(hwnd);
      return 0;
    case BM_CLICK: click(hwnd); return 0;
    case BM_QUERYCHECK: return control_state<ButtonState>(hwnd).checked;
    case BM_SETCHECK: {
      // Read before the change, because the message answers with the check the button had until
      // now.
      uint32_t previous = control_state<ButtonState>(hwnd).checked;
      if (mp1 && kind_of(hwnd) == BS_AUTORADIOBUTTON) check_radio(hwnd);
      else set_check(hwnd, uint32_t(mp1 & 0xFFFF));
      return previous;
    }
    // Widened through a signed type so that -1, for no checked button, keeps its sign in the
    // result.
    case BM_QUERYCHECKINDEX: return MRESULT(intptr_t(query_check_index(hwnd)));
    case BM_QUERYHILITE: return control_state<ButtonState>(hwnd).hilited;
    case BM_SETHILITE: set_hilite(hwnd, mp1 != 0); return 0;
    case BM_SETDEFAULT: {
      ULONG style = window_style(hwnd);
      WinSetWindowULong(hwnd, QWL_STYLE, mp1 ? style | BS_DEFAULT : style & ~BS_DEFAULT);
      redraw(hwnd);
      return 1;
    }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

void register_button_class(Desktop &d) {
  // The last value reserves window words large enough for the ButtonState of each button.
  d.classes[WC_BUTTON] = WindowClass{WC_BUTTON, button_proc, 0, sizeof(ButtonState)};
}

}  // namespace tirel::platform
