// The message box: a dialog laid out for its text, icon and buttons, run
// modally.
#include "platform/pm/message_box.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pm/controls.h"
#include "platform/pm/frames.h"
#include "platform/pm/part_painter.h"
#include "platform/pm/resources.h"

namespace tirel::platform {

namespace {

// Builds a dialog template sized to the text, icon and button set, creates the dialog from it and
// runs it modally until something dismisses it. The button set, icon and default button are all
// decoded from the one style value, both when the template is built and again when the box is set
// up to run. What closing the box returns is worked out once and kept as the box window's id,
// where the box's procedure finds it on WM_CLOSE. The icon is a window class of its own that must
// be registered before a box with an icon is created.
constexpr const char *icon_class = "#messagebox.icon";
// Used both for the template and for measuring the border in box_template; the two must agree or
// the contents will not fit the frame.
constexpr ULONG box_frame_flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER;
constexpr int32_t margin = 12, icon_size = 32, icon_gap = 12, button_gap = 8;
constexpr int32_t least_button_width = 72, least_content_width = 160;
constexpr ULONG icon_id = 0x100, first_text_id = 0x200;  // the button ids are their MBID_ values

// The lowest hex digit of the style picks the button set and the next one the icon; bits 8 and 9
// hold the default button's index.
ULONG buttons_of(ULONG style) { return style & 0x000F; }
ULONG icon_of(ULONG style) { return style & 0x00F0; }

struct BoxButton {
  ULONG id;
  const char *text;
};

// The order here is the order on screen from left to right, and the one the default button's index
// counts in. An unlisted set falls back to OK, so the result is never empty and size() - 1 is a
// valid index.
std::vector<BoxButton> box_buttons(ULONG style) {
  const BoxButton ok{MBID_OK, "OK"}, cancel{MBID_CANCEL, "Cancel"}, abort{MBID_ABORT, "Abort"},
      retry{MBID_RETRY, "Retry"}, ignore{MBID_IGNORE, "Ignore"}, yes{MBID_YES, "Yes"}, no{MBID_NO, "No"},
      enter{MBID_ENTER, "Enter"};
  switch (buttons_of(style)) {
    case MB_OKCANCEL: return {ok, cancel};
    case MB_RETRYCANCEL: return {retry, cancel};
    case MB_ABORTRETRYIGNORE: return {abort, retry, ignore};
    case MB_YESNO: return {yes, no};
    case MB_YESNOCANCEL: return {yes, no, cancel};
    case MB_CANCEL: return {cancel};
    case MB_ENTER: return {enter};
    default: return {ok};
  }
}

// Gives at least one line: null or empty text yields a single empty line, and "a\n" yields "a" and
// an empty line.
std::vector<std::string> lines_of(const char *text) {
  std::vector<std::string> lines(1);
  for (const char *c = text ? text : ""; *c; ++c) {
    if (*c == '\n') lines.emplace_back();
    else lines.back() += *c;
  }
  return lines;
}

// The icon: a disc in the icon's colour with its sign in the middle.
MRESULT icon_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  struct Look {
    ULONG icon;
    uint32_t rgb;
    const char *sign;
  };
  // Compared with the icon bits that box_template copied into this window's style; a value with no
  // entry leaves only the face colour.
  constexpr Look looks[] = {{MB_ICONQUESTION, 0x2850A0, "?"},
                            {MB_ICONEXCLAMATION, 0xE0A000, "!"},
                            {MB_ICONASTERISK, 0x2850A0, "i"},
                            {MB_ICONHAND, 0xC02020, "X"}};
  PartPainter p(hwnd);
  p.fill(Rect{0, 0, p.width(), p.height()}, face_rgb);
  for (const Look &look : looks)
    if (look.icon == (window_style(hwnd) & 0x00F0)) {
      Point centre{p.width() / 2, p.height() / 2};
      p.circle(centre, p.width() / 2 - 1, look.rgb, true);
      p.text(look.sign, centre.x - text_width(look.sign, 1) / 2, 0xFFFFFF);
    }
  return 0;
}

// The result of closing the box (Esc, the close gesture): Cancel when it
// has one, its only button when it has one, otherwise nothing.
ULONG close_result(ULONG style) {
  std::vector<BoxButton> buttons = box_buttons(style);
  for (const BoxButton &b : buttons)
    if (b.id == MBID_CANCEL) return MBID_CANCEL;
  // Yes/No and Abort/Retry/Ignore end up with 0, so those boxes can't be closed without choosing a
  // button.
  return buttons.size() == 1 ? buttons[0].id : 0;
}

// The box's id is what closing it gives (0: closing does nothing).
MRESULT box_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CLOSE) {
    if (ULONG result = WinQueryWindowUShort(hwnd, QWS_ID)) WinDismissDlg(hwnd, result);
    return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// The box's template: the icon and the text lines at the top, the buttons
// in a row below, centred, all in the box's window coordinates.
DialogTemplate box_template(const char *text, const char *caption, ULONG style) {
  TextMeasure m = text_measure();
  std::vector<std::string> lines = lines_of(text);
  std::vector<BoxButton> buttons = box_buttons(style);
  int32_t text_w = 0;
  for (const std::string &l : lines) text_w = std::max(text_w, text_width(l));
  int32_t text_h = int32_t(lines.size()) * m.line_height;
  int32_t button_w = least_button_width, button_h = m.line_height + 8;
  // All buttons share one width: that of the widest label plus 20, but at least 72.
  for (const BoxButton &b : buttons) button_w = std::max(button_w, text_width(b.text, int32_t(std::strlen(b.text))) + 20);
  // The last button has no gap after it: two buttons of 72 take 2 * (72 + 8) - 8 = 152.
  int32_t row_w = int32_t(buttons.size()) * (button_w + button_gap) - button_gap;
  int32_t icon_w = icon_of(style) ? icon_size + icon_gap : 0;
  int32_t content_w = std::max({least_content_width, icon_w + text_w, row_w});
  int32_t top_h = std::max(icon_of(style) ? icon_size : 0, text_h);
  FrameBorder b = frame_border(box_frame_flags);
  int32_t title = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  // Three margins in height: above the text, between the text and the buttons, and below the
  // buttons.
  int32_t inner_w = content_w + 2 * margin, inner_h = 3 * margin + top_h + button_h;

  DialogTemplate t;
  t.title = caption ? caption : "";
  t.frame_flags = box_frame_flags;
  t.cx = inner_w + b.left + b.right;
  t.cy = inner_h + b.top + b.bottom + title;
  t.x = (pm_desktop_width - t.cx) / 2;
  t.y = (pm_desktop_height - t.cy) / 2;
  // Window coordinates run upwards, so `top` is the upper edge of the contents and each item
  // subtracts its own height to get its lower edge.
  int32_t left = b.left + margin, top = t.cy - b.top - title - margin;
  if (icon_of(style))
    t.items.push_back({icon_class, "", WS_VISIBLE | icon_of(style), uint16_t(icon_id), left, top - icon_size, icon_size, icon_size});
  // Every line is a static control of its own, with ids counting up from first_text_id. An empty
  // line still gets a width of 1.
  for (size_t i = 0; i < lines.size(); ++i)
    t.items.push_back({WC_STATIC, lines[i], WS_VISIBLE | WS_GROUP | SS_TEXT, uint16_t(first_text_id + i), left + icon_w,
                       top - int32_t(i + 1) * m.line_height, std::max(1, text_width(lines[i])), m.line_height});
  // An index past the last button is cut to the last one: index 2 with two buttons gives 1.
  ULONG default_index = std::min<ULONG>((style >> 8) & 0x3, ULONG(buttons.size() - 1));
  // Centres the row in the content: a row of 152 in a content width of 160 starts 4 to the right
  // of the margin.
  int32_t x = b.left + margin + (content_w - row_w) / 2;
  for (size_t i = 0; i < buttons.size(); ++i, x += button_w + button_gap) {
    // Only the first button starts a group, so the whole row is one group for the arrow keys.
    ULONG button_style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == 0 ? WS_GROUP : 0) |
                         (i == default_index ? BS_DEFAULT : 0);
    t.items.push_back({WC_BUTTON, buttons[i].text, button_style, uint16_t(buttons[i].id), x, b.bottom + margin, button_w, button_h});
  }
  return t;
}

HWND current_box = 0;

}  // namespace

void register_message_box_classes(Desktop &d) { d.classes[icon_class] = WindowClass{icon_class, icon_proc, 0, 0}; }

HWND message_box_window() { return current_box; }

// The first window argument and the unnamed number are ignored; the box is always a child of the
// desktop. Returns MBID_ERROR when the dialog can't be created.
ULONG WinMessageBox(HWND, HWND owner, const char *text, const char *caption, ULONG, ULONG style) {
  HWND box = create_dialog(HWND_DESKTOP, owner, box_proc, box_template(text, caption, style), nullptr);
  if (!box) return MBID_ERROR;
  // Must come before the box runs, since box_proc reads the id when WM_CLOSE arrives.
  WinSetWindowUShort(box, QWS_ID, uint16_t(close_result(style)));
  // The same sum as in box_template, so that the focus lands on the button drawn as the default.
  ULONG default_index = std::min<ULONG>((style >> 8) & 0x3, ULONG(box_buttons(style).size() - 1));
  remember_dialog_focus(box, WinWindowFromID(box, box_buttons(style)[default_index].id));
  HWND previous_active = WinQueryActiveWindow(HWND_DESKTOP);
  // One box can open while another runs, so the outer one is put back afterwards instead of 0.
  HWND previous_box = current_box;
  current_box = box;
  ULONG result = WinProcessDlg(box);
  current_box = previous_box;
  WinDestroyWindow(box);
  // The window that was active may have been destroyed or hidden while the box ran.
  if (previous_active && WinIsWindow(0, previous_active) && WinIsWindowVisible(previous_active))
    WinSetActiveWindow(HWND_DESKTOP, previous_active);
  return result;
}

}  // namespace tirel::platform
