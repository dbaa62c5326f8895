// What the control classes share: their registration, the state each keeps
// in its window words, their text's measures, and how they talk to their
// owner.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/pm/desktop.h"
#include "platform/pm/pm_controls.h"

namespace tirel::platform {

void register_button_class(Desktop &d);
void register_static_class(Desktop &d);
void register_entry_field_class(Desktop &d);
void register_mle_class(Desktop &d);
void register_dialog_class(Desktop &d);

// A dialog made from a template (WinLoadDlg's work once the template is
// found); the message box builds its own template.
struct DialogTemplate;
HWND create_dialog(HWND parent, HWND owner, PFNWP dialog_proc, const DialogTemplate &t, void *create_params);
// The control that gets the focus when the dialog next gets it.
void remember_dialog_focus(HWND dialog, HWND control);

// A control's state, kept as a plain struct at the start of its window
// words (the class registers sizeof(State) bytes).
template <class State>
State control_state(HWND hwnd) {
  State s{};
  if (Window *w = window_of(hwnd); w && w->words.size() >= sizeof s) std::memcpy(&s, w->words.data(), sizeof s);
  return s;
}
template <class State>
void set_control_state(HWND hwnd, const State &s) {
  if (Window *w = window_of(hwnd); w && w->words.size() >= sizeof s) std::memcpy(w->words.data(), &s, sizeof s);
}

// The default font's measures, in pixels.
struct TextMeasure {
  int32_t line_height;  // largest ascender + largest descender
  int32_t descender;    // from the bottom of a line to its baseline
};
TextMeasure text_measure();
int32_t text_width(const char *text, int32_t length);
inline int32_t text_width(const std::string &s) { return text_width(s.data(), int32_t(s.size())); }
// The character boundary nearest to x pixels from the text's start.
int32_t character_at(const std::string &text, int32_t x);

std::string window_text(HWND hwnd);
ULONG window_style(HWND hwnd);
ULONG control_id(HWND hwnd);
bool has_focus(HWND hwnd);

// WM_CONTROL (id, code) sent to the control's owner.
MRESULT notify_owner(HWND control, ULONG code, MPARAM mp2 = 0);
// A key the control does not use goes to its owner (a dialog).
MRESULT pass_key_to_owner(HWND control, MPARAM mp1, MPARAM mp2);

// WM_CHAR's parts.
struct KeyStroke {
  ULONG flags;
  int character;  // 0 without KC_CHAR
  ULONG virtual_key;  // 0 without KC_VIRTUALKEY
  bool released() const { return flags & KC_KEYUP; }
  bool printable() const {
    return (flags & KC_CHAR) && !(flags & (KC_CTRL | KC_ALT)) && character >= 0x20 && character != 0x7F;
  }
  bool is(ULONG vk) const { return virtual_key == vk; }
};
KeyStroke key_stroke(MPARAM mp1, MPARAM mp2);

// Sizes a control made with a width or height of 0 to what it needs there.
void autosize(HWND hwnd, int32_t width, int32_t height);

// A dialog's controls in creation order (its frame parts left out).
std::vector<HWND> dialog_controls(HWND dialog);
// The radio group a button belongs to, in creation order.
std::vector<HWND> button_group(HWND button);
bool is_radio_button(HWND hwnd);
bool is_push_button(HWND hwnd);
bool is_button(HWND hwnd);  // of WC_BUTTON, any kind
bool takes_focus(HWND hwnd);

}  // namespace tirel::platform
