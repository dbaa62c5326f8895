// What the control classes share.
#include "platform/pm/controls.h"

#include <algorithm>

#include "platform/pm/windows.h"

namespace tirel::platform {

namespace {

// A space of the desktop for measuring in the default font.
class MeasuringSpace {
 public:
  // The space lives as long as the object, so each measuring function gives it back on every
  // return path; copying is deleted because two owners would release it twice.
  MeasuringSpace() : hps_(WinGetPS(HWND_DESKTOP)) {}
  ~MeasuringSpace() { WinReleasePS(hps_); }
  MeasuringSpace(const MeasuringSpace &) = delete;
  MeasuringSpace &operator=(const MeasuringSpace &) = delete;
  HPS hps() const { return hps_; }

 private:
  HPS hps_;
};

bool is_frame_part(const Window &w) { return w.id >= FID_CLIENT && w.id <= FID_HORZSCROLL; }

bool of_class(HWND hwnd, const char *name) {
  Window *w = window_of(hwnd);
  return w && w->window_class && w->window_class->name == name;
}

}  // namespace

TextMeasure text_measure() {
  MeasuringSpace space;
  FONTMETRICS m{};
  GpiQueryFontMetrics(space.hps(), sizeof m, &m);
  // Ascender and descender are each the font's largest, so a line of this height holds any
  // character of the font.
  return TextMeasure{m.lMaxAscender + m.lMaxDescender, m.lMaxDescender};
}

int32_t text_width(const char *text, int32_t length) {
  // An empty or negative length is answered here, before a space is taken.
  if (length <= 0) return 0;
  MeasuringSpace space;
  Point box[TXTBOX_COUNT];
  if (!GpiQueryTextBox(space.hps(), length, text, TXTBOX_COUNT, box)) return 0;
  // The concatenation point is where the next text would start, so trailing blanks count in the
  // width, which the corners of the box would not promise.
  return box[TXTBOX_CONCAT].x;
}

// Measures ever longer prefixes from the start, so the result is a byte index from 0 to the text's
// size; an x beyond the last midpoint gives the size.
int32_t character_at(const std::string &text, int32_t x) {
  int32_t previous = 0;
  for (int32_t i = 1; i <= int32_t(text.size()); ++i) {
    int32_t width = text_width(text.data(), i);
    // The midpoint of the character is rounded up: with boundaries at 0 and 7 it is 4, so x 3
    // gives index 0 and x 4 gives index 1.
    if (x < (previous + width) / 2 + (previous + width) % 2) return i - 1;
    previous = width;
  }
  return int32_t(text.size());
}

std::string window_text(HWND hwnd) {
  Window *w = window_of(hwnd);
  return w ? w->text : std::string();
}

ULONG window_style(HWND hwnd) {
  Window *w = window_of(hwnd);
  return w ? w->style : 0;
}

ULONG control_id(HWND hwnd) {
  Window *w = window_of(hwnd);
  return w ? w->id : 0;
}

// Without the test of hwnd, handle 0 would count as focused whenever no window has the focus.
bool has_focus(HWND hwnd) { return hwnd && WinQueryFocus(HWND_DESKTOP) == hwnd; }

MRESULT notify_owner(HWND control, ULONG code, MPARAM mp2) {
  HWND owner = WinQueryWindow(control, QW_OWNER);
  return owner ? WinSendMsg(owner, WM_CONTROL, mp_from_shorts(int32_t(control_id(control)), int32_t(code)), mp2) : 0;
}

MRESULT pass_key_to_owner(HWND control, MPARAM mp1, MPARAM mp2) {
  HWND owner = WinQueryWindow(control, QW_OWNER);
  return owner ? WinSendMsg(owner, WM_CHAR, mp1, mp2) : 0;
}

KeyStroke key_stroke(MPARAM mp1, MPARAM mp2) {
  // The flags say which parts of mp2 count. With KC_CHAR and KC_VIRTUALKEY both set, an mp2 of
  // 0x00160041 gives character 0x41 and virtual key 0x16.
  ULONG flags = ULONG(mp1) & 0xFFFF;
  int character = flags & KC_CHAR ? int(mp2 & 0xFF) : 0;
  ULONG virtual_key = flags & KC_VIRTUALKEY ? ULONG(mp2 >> 16) & 0xFFFF : 0;
  return KeyStroke{flags, character, virtual_key};
}

void autosize(HWND hwnd, int32_t width, int32_t height) {
  Window *w = window_of(hwnd);
  if (!w || (w->cx > 0 && w->cy > 0)) return;
  // Only the missing measure is filled in: a control made 80 by 0 that asks for 60 by 20 becomes
  // 80 by 20. SWP_SIZE alone leaves its position as it was.
  WinSetWindowPos(hwnd, 0, 0, 0, w->cx > 0 ? w->cx : width, w->cy > 0 ? w->cy : height, SWP_SIZE);
}

// Handles are given out in increasing order, so they give creation order.
std::vector<HWND> dialog_controls(HWND dialog) {
  std::vector<HWND> controls;
  if (Window *d = window_of(dialog))
    for (HWND child : d->children)
      if (Window *c = window_of(child); c && !is_frame_part(*c)) controls.push_back(child);
  std::sort(controls.begin(), controls.end());
  return controls;
}

std::vector<HWND> button_group(HWND button) {
  std::vector<HWND> siblings = dialog_controls(WinQueryWindow(button, QW_PARENT));
  auto at = std::find(siblings.begin(), siblings.end(), button);
  // A button that is not among its parent's controls forms a group of its own, so the result is
  // never empty.
  if (at == siblings.end()) return {button};
  auto first = at;
  while (first != siblings.begin() && !(window_style(*first) & WS_GROUP)) --first;
  // WS_GROUP marks the first control of a group, so the next one carrying it ends this group. With
  // A and C marked in A B C D, button B gives A and B.
  auto last = at + 1;
  while (last != siblings.end() && !(window_style(*last) & WS_GROUP)) ++last;
  return std::vector<HWND>(first, last);
}

bool is_radio_button(HWND hwnd) {
  ULONG kind = window_style(hwnd) & BS_PRIMARYSTYLES;
  // The class must be checked as well, since the low style bits mean something else in other
  // window classes.
  return of_class(hwnd, WC_BUTTON) && (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON);
}

bool is_button(HWND hwnd) { return of_class(hwnd, WC_BUTTON); }

bool is_push_button(HWND hwnd) {
  return of_class(hwnd, WC_BUTTON) && (window_style(hwnd) & BS_PRIMARYSTYLES) == BS_PUSHBUTTON;
}

bool takes_focus(HWND hwnd) {
  Window *w = window_of(hwnd);
  return w && is_shown(*w) && is_enabled(*w) && !of_class(hwnd, WC_STATIC) && !is_frame_part(*w);
}

}  // namespace tirel::platform
