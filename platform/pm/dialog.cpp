// Dialogs: frames made from templates with their controls as children, the
// default dialog procedure (keyboard moves between controls, Enter and Esc),
// and the modal loop.
#include <algorithm>

#include "platform/pm/activation.h"
#include "platform/pm/controls.h"
#include "platform/pm/frames.h"
#include "platform/pm/input.h"
#include "platform/pm/part_painter.h"
#include "platform/pm/resources.h"
#include "platform/pm/windows.h"

namespace tirel::platform {

namespace {

constexpr const char *dialog_class = "#dialog";

// Kept in the window words after the frame's own.
struct DialogState {
  // Set by WinDismissDlg and cleared when WinProcessDlg starts; the modal loop looks at it before
  // taking each message.
  uint32_t dismissed;
  // Means something only while dismissed is set.
  ULONG result;
  HWND focus;  // the control that had the focus last
};

// Gives all zeros when the window is gone or its words are too short, which reads as not dismissed
// and no remembered control.
DialogState dialog_state(HWND dialog) {
  DialogState s{};
  Window *w = window_of(dialog);
  if (w && w->words.size() >= frame_window_words() + sizeof s)
    std::memcpy(&s, w->words.data() + frame_window_words(), sizeof s);
  return s;
}

// Writes the whole struct, so callers read the state, change one field and write it back;
// otherwise they would wipe the other fields.
void set_dialog_state(HWND dialog, const DialogState &s) {
  Window *w = window_of(dialog);
  if (w && w->words.size() >= frame_window_words() + sizeof s)
    std::memcpy(w->words.data() + frame_window_words(), &s, sizeof s);
}

// Goes by the class and not the procedure, because create_dialog replaces the procedure with the
// caller's.
bool is_dialog(HWND hwnd) {
  Window *w = window_of(hwnd);
  return w && w->window_class && w->window_class->name == dialog_class;
}

bool is_child_of(HWND hwnd, HWND dialog) { return hwnd && WinQueryWindow(hwnd, QW_PARENT) == dialog; }

// A Tab stop: a control that takes the focus; of a radio group only the
// checked button (or, with none checked, the first that takes the focus).
bool is_tab_stop(HWND hwnd) {
  if (!takes_focus(hwnd)) return false;
  if (!is_radio_button(hwnd)) return true;
  HWND first = 0;
  for (HWND b : button_group(hwnd)) {
    if (!is_radio_button(b) || !takes_focus(b)) continue;
    // A checked button that can take the focus settles the answer for its whole group: with B
    // checked in A B C, only B is a Tab stop.
    if (WinSendMsg(b, BM_QUERYCHECK, 0, 0)) return b == hwnd;
    if (!first) first = b;
  }
  return first == hwnd;
}

// The next (or previous) window after `from` in `ring` that `wanted`
// accepts, wrapping round; 0 when none.
template <class Accept>
HWND next_in(const std::vector<HWND> &ring, HWND from, bool forward, Accept wanted) {
  auto at = std::find(ring.begin(), ring.end(), from);
  int32_t n = int32_t(ring.size());
  // When from is not in the ring, the start is chosen so that the first step lands on the first
  // element going forward and on the last going backward.
  int32_t start = at == ring.end() ? (forward ? -1 : 0) : int32_t(at - ring.begin());
  // The last step comes back to from itself, so from is returned when it is the only window
  // accepted.
  for (int32_t step = 1; step <= n; ++step) {
    // The remainder of a negative number is negative in C++, hence the second one: in a ring of 4,
    // one step back from 0 gives -1, then 3.
    int32_t i = ((start + (forward ? step : -step)) % n + n) % n;
    if (wanted(ring[size_t(i)])) return ring[size_t(i)];
  }
  return 0;
}

HWND first_tab_stop(HWND dialog) {
  std::vector<HWND> controls = dialog_controls(dialog);
  // No control has handle 0, so the search begins with the first control created.
  return next_in(controls, 0, true, is_tab_stop);
}

// A default button that is hidden or disabled is passed over, so Enter cannot press it.
HWND default_push_button(HWND dialog) {
  for (HWND c : dialog_controls(dialog))
    if (is_push_button(c) && (window_style(c) & BS_DEFAULT) && takes_focus(c)) return c;
  return 0;
}

void focus_control(HWND dialog, HWND control) {
  if (!control) return;
  WinSetFocus(HWND_DESKTOP, control);
  // The state is read after WinSetFocus, because the focus messages it causes can reach
  // dialog_focus, which stores a state of its own.
  DialogState s = dialog_state(dialog);
  s.focus = control;
  set_dialog_state(dialog, s);
}

void move_in_group(HWND dialog, HWND focus, bool forward) {
  if (!is_child_of(focus, dialog)) return;
  HWND to = next_in(button_group(focus), focus, forward, takes_focus);
  // With no other control to go to, the focus stays and no click is sent.
  if (!to || to == focus) return;
  focus_control(dialog, to);
  // An arrow key also selects an automatic radio button; a plain one only gets the focus, and the
  // program decides about its check mark.
  if (is_radio_button(to) && (window_style(to) & BS_PRIMARYSTYLES) == BS_AUTORADIOBUTTON) WinSendMsg(to, BM_CLICK, 0, 0);
}

// Alt and a button's mnemonic: a push button is pressed, any other button
// gets the focus and is clicked.  False when no button has it.
bool press_mnemonic(HWND dialog, int character) {
  for (HWND c : dialog_controls(dialog)) {
    if (!is_button(c) || !takes_focus(c)) continue;
    MnemonicLabel m = mnemonic_label(window_text(c));
    // The cast to uint8_t keeps label characters above 0x7F from turning negative and so missing
    // the key's character.
    if (m.mnemonic < 0 || lower_key_form(uint8_t(m.label[size_t(m.mnemonic)])) != lower_key_form(character)) continue;
    if (!is_push_button(c)) focus_control(dialog, c);
    WinSendMsg(c, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

// Returns 1 for a key the dialog has used and 0 for one it leaves alone. Alt with a character is
// tried as a mnemonic first; after that, releases and strokes with Ctrl or Alt are dropped.
MRESULT dialog_key(HWND dialog, MPARAM mp1, MPARAM mp2) {
  KeyStroke k = key_stroke(mp1, mp2);
  if (!k.released() && (k.flags & KC_ALT) && !(k.flags & KC_CTRL) && (k.flags & KC_CHAR))
    return press_mnemonic(dialog, k.character);
  if (k.released() || (k.flags & (KC_CTRL | KC_ALT))) return 0;
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  // The character is tested beside the virtual key because a stroke may carry only one of them;
  // Enter and Esc are treated the same way below.
  if (k.is(VK_TAB) || k.character == '\t') {
    focus_control(dialog, next_in(dialog_controls(dialog), focus, !(k.flags & KC_SHIFT), is_tab_stop));
  } else if (k.is(VK_LEFT) || k.is(VK_UP) || k.is(VK_RIGHT) || k.is(VK_DOWN)) {
    move_in_group(dialog, focus, k.is(VK_RIGHT) || k.is(VK_DOWN));
  } else if (k.is(VK_NEWLINE) || k.is(VK_ENTER) || k.character == '\r') {
    // A focused push button takes Enter ahead of the default button, so the user presses the
    // button they are on.
    HWND button = is_child_of(focus, dialog) && is_push_button(focus) ? focus : default_push_button(dialog);
    if (button) WinSendMsg(button, BM_CLICK, 0, 0);
  } else if (k.is(VK_ESC) || k.character == 27) {
    // Posted, not sent, so the key is finished with before the close arrives, and the dialog's own
    // procedure gets to see it first.
    WinPostMsg(dialog, WM_CLOSE, 0, 0);
  } else {
    return 0;
  }
  return 1;
}

// The focus given to the dialog goes on to a control; the control that
// loses it to a window elsewhere is remembered.
void dialog_focus(HWND dialog, MPARAM other, bool gaining) {
  if (!gaining) {
    // The focus went to one of the dialog's own controls, so that control becomes the remembered
    // one; a window elsewhere leaves the memory unchanged.
    if (is_child_of(HWND(other), dialog)) {
      DialogState s = dialog_state(dialog);
      s.focus = HWND(other);
      set_dialog_state(dialog, s);
    }
    return;
  }
  HWND remembered = dialog_state(dialog).focus;
  // The remembered control may have been destroyed, hidden or disabled since, in which case the
  // first Tab stop is used.
  HWND to = is_child_of(remembered, dialog) && takes_focus(remembered) ? remembered : first_tab_stop(dialog);
  focus_control(dialog, to);
}

}  // namespace

void activate_after_dialog(HWND owner) {
  // If some window is already active, the choice has been made and is not overridden.
  if (WinQueryActiveWindow(HWND_DESKTOP)) return;
  if (owner && owner != HWND_DESKTOP && WinIsWindow(0, owner) && WinIsWindowVisible(owner))
    WinSetActiveWindow(HWND_DESKTOP, owner);
  else
    activate_next_frame();
}

HWND create_dialog(HWND parent, HWND owner, PFNWP dialog_proc, const DialogTemplate &t, void *create_params) {
  FRAMECDATA data{sizeof(FRAMECDATA), t.frame_flags, 0, 0};
  // Made without WS_VISIBLE, so the frame, its controls and the work of WM_INITDLG are all
  // complete before line by line building could be seen on the screen.
  HWND dialog = WinCreateWindow(parent, dialog_class, t.title.c_str(), t.style & ~WS_VISIBLE, t.x, t.y, t.cx, t.cy,
                                owner, HWND_TOP, 0, &data, nullptr);
  if (!dialog) return 0;
  WinSendMsg(dialog, WM_UPDATEFRAME, 0, 0);
  // The caller's procedure goes in before the controls are made, so it receives what they send
  // their owner, but after WM_UPDATEFRAME, which only the frame procedure sees.
  WinSubclassWindow(dialog, dialog_proc ? dialog_proc : WinDefDlgProc);
  // Template order becomes creation order, and with it the order of Tab and of the button groups.
  for (const DialogItemTemplate &item : t.items)
    WinCreateWindow(dialog, item.window_class.c_str(), item.text.c_str(), item.style, item.x, item.y, item.cx, item.cy,
                    dialog, HWND_TOP, item.id, nullptr, nullptr);
  WinSendMsg(dialog, WM_INITDLG, 0, MPARAM(create_params));
  if (t.style & WS_VISIBLE) WinShowWindow(dialog, true);
  return dialog;
}

void remember_dialog_focus(HWND dialog, HWND control) {
  // Anything but a direct child of a dialog is ignored, so callers can pass whatever window has
  // the focus, even 0.
  if (!is_dialog(dialog) || !is_child_of(control, dialog)) return;
  DialogState s = dialog_state(dialog);
  s.focus = control;
  set_dialog_state(dialog, s);
}

HWND WinLoadDlg(HWND parent, HWND owner, PFNWP dialog_proc, ULONG module, ULONG id, void *create_params) {
  const DialogTemplate *t = find_dialog_resource(module, id);
  return t ? create_dialog(parent, owner, dialog_proc, *t, create_params) : 0;
}

MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!is_dialog(hwnd)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_CHAR: return dialog_key(hwnd, mp1, mp2);
    case WM_SETFOCUS: dialog_focus(hwnd, mp1, mp2 != 0); return 0;
    // Unless the dialog's procedure handles it, any command closes the dialog, with the command's
    // id as the result; the mask keeps the id within 16 bits.
    case WM_COMMAND: WinDismissDlg(hwnd, ULONG(mp_low_short(mp1)) & 0xFFFF); return 0;
    case WM_CLOSE: WinDismissDlg(hwnd, DID_CANCEL); return 0;
    case WM_INITDLG: return 0;
    case WM_ACTIVATE:
      // On deactivation the focused control is stored before the frame procedure runs, so that it
      // gets the focus back when the dialog does.
      if (!mp_low_short(mp1)) remember_dialog_focus(hwnd, WinQueryFocus(HWND_DESKTOP));
      return frame_window_proc(hwnd, msg, mp1, mp2);
    default: return frame_window_proc(hwnd, msg, mp1, mp2);
  }
}

// Only records the result and hides the window. It still exists, so its controls can be queried
// until the caller destroys it.
bool WinDismissDlg(HWND hwnd, ULONG result) {
  if (!is_dialog(hwnd)) return false;
  DialogState s = dialog_state(hwnd);
  s.dismissed = 1;
  s.result = result;
  set_dialog_state(hwnd, s);
  WinShowWindow(hwnd, false);
  return true;
}

// The dialog is system-modal while the loop runs; the windows it owns (a
// message box opened from it) still take input.
ULONG WinProcessDlg(HWND hwnd) {
  if (!is_dialog(hwnd)) return DID_ERROR;
  DialogState s = dialog_state(hwnd);
  // Cleared so that a dialog dismissed earlier can be run again without the loop ending at once.
  s.dismissed = 0;
  set_dialog_state(hwnd, s);
  HWND previous_modal = WinQuerySysModalWindow(HWND_DESKTOP);
  WinShowWindow(hwnd, true);
  WinSetSysModalWindow(HWND_DESKTOP, hwnd);
  WinSetActiveWindow(HWND_DESKTOP, hwnd);
  ULONG result = DID_ERROR;
  QueuedMessage message;
  for (;;) {
    // The message just dispatched may have destroyed the dialog; the result is then DID_ERROR.
    if (!WinIsWindow(0, hwnd)) break;
    if (dialog_state(hwnd).dismissed) {
      result = dialog_state(hwnd).result;
      break;
    }
    if (!WinGetMsg(0, &message, 0, 0, 0)) {
      // WM_QUIT is put back for the loop outside this one; swallowed here, it would close the
      // dialog but not the program.
      WinPostQueueMsg(1, WM_QUIT, 0, 0);
      break;
    }
    WinDispatchMsg(0, &message);
  }
  // Modality is handed back only if this dialog still holds it or is gone, so a window made modal
  // meanwhile keeps it. Nested dialogs thus restore each other in turn.
  if (WinQuerySysModalWindow(HWND_DESKTOP) == hwnd || !WinIsWindow(0, hwnd))
    WinSetSysModalWindow(HWND_DESKTOP, WinIsWindow(0, previous_modal) ? previous_modal : 0);
  return result;
}

ULONG WinDlgBox(HWND parent, HWND owner, PFNWP dialog_proc, ULONG module, ULONG id, void *create_params) {
  HWND dialog = WinLoadDlg(parent, owner, dialog_proc, module, id, create_params);
  if (!dialog) return DID_ERROR;
  ULONG result = WinProcessDlg(dialog);
  WinDestroyWindow(dialog);
  // Comes after the destruction, which may leave no window active; the owner is then brought back.
  activate_after_dialog(owner);
  return result;
}

MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND item = WinWindowFromID(dialog, id);
  return item ? WinSendMsg(item, msg, mp1, mp2) : 0;
}

bool WinSetDlgItemText(HWND dialog, ULONG id, const char *text) {
  HWND item = WinWindowFromID(dialog, id);
  return item && WinSetWindowText(item, text);
}

int32_t WinQueryDlgItemText(HWND dialog, ULONG id, int32_t buffer_size, char *buffer) {
  HWND item = WinWindowFromID(dialog, id);
  if (!item) {
    // A missing item still leaves the caller with a terminated, empty string.
    if (buffer && buffer_size > 0) buffer[0] = 0;
    return 0;
  }
  return WinQueryWindowText(item, buffer_size, buffer);
}

int32_t WinQueryDlgItemTextLength(HWND dialog, ULONG id) {
  HWND item = WinWindowFromID(dialog, id);
  return item ? WinQueryWindowTextLength(item) : 0;
}

void register_dialog_class(Desktop &d) {
  // The frame's own words come first and the DialogState after them, matching the offset that
  // dialog_state and set_dialog_state use.
  d.classes[dialog_class] = WindowClass{dialog_class, frame_window_proc, CS_NOCLIPCHILDREN,
                                        ULONG(frame_window_words() + sizeof(DialogState))};
}

}  // namespace tirel::platform
