// Multi-line entry fields (WC_MLE): the window text as lines separated by
// "\n", with a cursor.  Typing inserts at the cursor, Enter starts a new
// line, Backspace and Delete remove a character (or join lines), the arrows,
// Home and End move the cursor, and the lines scroll to keep it in view; a
// line longer than the field is cut at its right edge.  A press puts the
// cursor under the pointer.  Each change by typing sends MLN_CHANGE.
#include <algorithm>

#include "platform/pm/controls.h"
#include "platform/pm/part_painter.h"

namespace tirel::platform {

namespace {

// Edits the window's own text as one string and keeps only the cursor, scroll position and limit
// in the control's state. Handlers take a copy of the state through mle_state, change it and write
// it back, mostly through store, which also scrolls the cursor into view and repaints. Typing goes
// through edit, which changes the text, stores the state and then tells the owner. Lines are not
// kept anywhere: they are split from the text afresh whenever a position or a drawing needs them.
struct MleState {
  int32_t cursor;      // a character index, 0 … length
  int32_t first_line;  // the top line shown
  // The most characters typing may bring the text to, counting each "\n" as one.
  int32_t limit;
  uint32_t changed;
};

constexpr int32_t mle_default_text_limit = 65536;
constexpr int32_t text_indent = 3;  // from the window's edges to the text

// Where a character index is: its line and its column in the line.
struct LineColumn {
  int32_t line, column;
};

// A text with n newlines gives n + 1 lines, so even an empty text has one, and any line number
// from line_column is a valid index here.
std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') lines.emplace_back();
    else lines.back() += c;
  }
  return lines;
}

LineColumn line_column(const std::string &text, int32_t index) {
  LineColumn at{0, 0};
  for (int32_t i = 0; i < index && i < int32_t(text.size()); ++i) {
    if (text[size_t(i)] == '\n') at = LineColumn{at.line + 1, 0};
    else ++at.column;
  }
  return at;
}

int32_t index_of(const std::vector<std::string> &lines, LineColumn at) {
  int32_t index = 0;
  for (int32_t l = 0; l < at.line; ++l) index += int32_t(lines[size_t(l)].size()) + 1;
  return index + std::min(at.column, int32_t(lines[size_t(at.line)].size()));
}

// The cursor is clamped on each read, because the window text can become shorter without the state
// being told.
MleState mle_state(HWND hwnd) {
  MleState s = control_state<MleState>(hwnd);
  s.cursor = std::clamp(s.cursor, 0, int32_t(window_text(hwnd).size()));
  return s;
}

// Whole lines only: a height of 90 with lines of 16 shows (90 - 6) / 16 = 5. The minimum of 1 also
// keeps the lower bound in store from passing the upper one.
int32_t visible_lines(HWND hwnd) {
  Window *w = window_of(hwnd);
  return w ? std::max(1, (w->cy - 2 * text_indent) / text_measure().line_height) : 1;
}

void store(HWND hwnd, MleState s) {
  int32_t line = line_column(window_text(hwnd), s.cursor).line;
  s.first_line = std::clamp(s.first_line, std::max(0, line - visible_lines(hwnd) + 1), line);
  set_control_state(hwnd, s);
  WinInvalidateRect(hwnd, nullptr, false);
}

// Replaces the characters from `from` to `to` with `insert`.
void edit(HWND hwnd, MleState s, int32_t from, int32_t to, const std::string &insert) {
  std::string text = window_text(hwnd);
  // Only insertions are refused at the limit, without any notice; deleting still works on a text
  // that is already too long. Callers must pass 0 <= from <= to <= length, as substr relies on it.
  if (int32_t(text.size()) - (to - from) + int32_t(insert.size()) > s.limit && !insert.empty()) return;
  if (Window *w = window_of(hwnd)) w->text = text.substr(0, size_t(from)) + insert + text.substr(size_t(to));
  s.cursor = from + int32_t(insert.size());
  s.changed = 1;
  store(hwnd, s);
  // Comes last, so an owner that reads the field while handling the notice finds the new text and
  // cursor.
  notify_owner(hwnd, MLN_CHANGE);
}

// The index on another line at the same horizontal place.
int32_t index_on_line(HWND hwnd, int32_t line, int32_t x) {
  std::vector<std::string> lines = lines_of(window_text(hwnd));
  // Up on the first line and Down on the last therefore stay on that line.
  line = std::clamp(line, 0, int32_t(lines.size()) - 1);
  return index_of(lines, LineColumn{line, character_at(lines[size_t(line)], x)});
}

// Measured from the start of the text, without text_indent, which paint adds itself.
int32_t cursor_x(HWND hwnd, const MleState &s) {
  std::string text = window_text(hwnd);
  LineColumn at = line_column(text, s.cursor);
  std::string line = lines_of(text)[size_t(at.line)];
  return text_width(line.data(), at.column);
}

// Returns 1 for a key the field uses. Releases and keys it has no use for go to the owner.
MRESULT key(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  KeyStroke k = key_stroke(mp1, mp2);
  if (k.released()) return pass_key_to_owner(hwnd, mp1, mp2);
  MleState s = mle_state(hwnd);
  std::string text = window_text(hwnd);
  bool read_only = window_style(hwnd) & MLS_READONLY;
  LineColumn at = line_column(text, s.cursor);
  std::vector<std::string> lines = lines_of(text);
  int32_t length = int32_t(text.size());
  if (k.is(VK_NEWLINE) || k.is(VK_ENTER)) {
    // In a read-only field the editing keys do nothing but still count as used, so Enter does not
    // reach the owner.
    if (!read_only) edit(hwnd, s, s.cursor, s.cursor, "\n");
  } else if (k.printable()) {
    if (!read_only) edit(hwnd, s, s.cursor, s.cursor, std::string(1, char(k.character)));
  } else if (k.is(VK_BACKSPACE)) {
    // At the start of a line the character before the cursor is the newline, so removing it joins
    // the two lines.
    if (!read_only && s.cursor > 0) edit(hwnd, s, s.cursor - 1, s.cursor, "");
  } else if (k.is(VK_DELETE)) {
    if (!read_only && s.cursor < length) edit(hwnd, s, s.cursor, s.cursor + 1, "");
  } else if (k.is(VK_LEFT) || k.is(VK_RIGHT)) {
    // The newline counts as one step, so moving past a line's end goes on to the next line.
    s.cursor = std::clamp(s.cursor + (k.is(VK_LEFT) ? -1 : 1), 0, length);
    store(hwnd, s);
  } else if (k.is(VK_UP) || k.is(VK_DOWN)) {
    // The horizontal place is measured from the cursor each time, so moving through a short line
    // loses the old column.
    s.cursor = index_on_line(hwnd, at.line + (k.is(VK_UP) ? -1 : 1), cursor_x(hwnd, s));
    store(hwnd, s);
  } else if (k.is(VK_HOME) || k.is(VK_END)) {
    s.cursor = index_of(lines, LineColumn{at.line, k.is(VK_HOME) ? 0 : int32_t(lines[size_t(at.line)].size())});
    store(hwnd, s);
  } else {
    return pass_key_to_owner(hwnd, mp1, mp2);
  }
  return 1;
}

void paint(HWND hwnd) {
  PartPainter p(hwnd);
  p.fill(Rect{0, 0, p.width(), p.height()}, field_rgb);
  std::string text = window_text(hwnd);
  std::vector<std::string> lines = lines_of(text);
  MleState s = mle_state(hwnd);
  TextMeasure m = text_measure();
  uint32_t colour = WinIsWindowEnabled(hwnd) ? text_rgb : disabled_text_rgb;
  // Coordinates run upwards, so lines are laid out downwards from here: at height 86 with lines of
  // 16, the first line's bottom is 83 - 16 = 67.
  int32_t top = p.height() - text_indent;
  for (int32_t l = s.first_line; l < int32_t(lines.size()) && l < s.first_line + visible_lines(hwnd); ++l) {
    int32_t bottom = top - (l - s.first_line + 1) * m.line_height;
    const std::string &line = lines[size_t(l)];
    p.text_at(line.data(), int32_t(line.size()), Point{text_indent, bottom + m.descender}, colour);
  }
  LineColumn at = line_column(text, s.cursor);
  // After a scroll position is stored the cursor is in view, but the field may have been resized
  // since.
  if (has_focus(hwnd) && at.line >= s.first_line && at.line < s.first_line + visible_lines(hwnd)) {
    int32_t x = text_indent + cursor_x(hwnd, s);
    int32_t bottom = top - (at.line - s.first_line + 1) * m.line_height;
    p.line(Point{x, bottom}, Point{x, bottom + m.line_height - 1}, text_rgb);
  }
  // The band round the text stays clear of cut lines.
  Rect all{0, 0, p.width(), p.height()};
  p.fill(Rect{0, 0, text_indent, all.yTop}, field_rgb);
  p.fill(Rect{all.xRight - text_indent, 0, all.xRight, all.yTop}, field_rgb);
  p.fill(Rect{0, 0, all.xRight, text_indent}, field_rgb);
  // Drawn last, or the fills above would cover it.
  if (window_style(hwnd) & MLS_BORDER) p.outline(all, edge_rgb);
}

MRESULT mle_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      // Zeroed state puts the cursor and the top line at the start of the text.
      MleState s{};
      s.limit = mle_default_text_limit;
      set_control_state(hwnd, s);
      return 0;
    }
    case WM_PAINT: paint(hwnd); return 0;
    case WM_CHAR: return key(hwnd, mp1, mp2);
    // Repaints because the cursor is drawn only while the field has the focus.
    case WM_SETFOCUS: WinInvalidateRect(hwnd, nullptr, false); return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
      WinDefWindowProc(hwnd, msg, mp1, mp2);
      WinSetFocus(HWND_DESKTOP, hwnd);
      MleState s = mle_state(hwnd);
      Window *w = window_of(hwnd);
      // Counts rows down from the first text pixel: at height 86 with lines of 16, a press at y 50
      // gives (86 - 3 - 1 - 50) / 16 = 2, the third row shown. A press in the top band is raised
      // to row 0 below.
      int32_t row = w ? (w->cy - text_indent - 1 - mp_high_short(mp1)) / text_measure().line_height : 0;
      s.cursor = index_on_line(hwnd, s.first_line + std::max(0, row), mp_low_short(mp1) - text_indent);
      store(hwnd, s);
      return 0;
    }
    case WM_MOUSEMOVE:
      WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, false));
      return 0;
    case MLM_SETTEXTLIMIT: {
      MleState s = mle_state(hwnd);
      // Cut before the conversion, since a larger value would not fit in an int32_t. Text already
      // longer than the new limit is left as it is.
      s.limit = int32_t(std::min<MPARAM>(mp1, MPARAM(INT32_MAX)));
      set_control_state(hwnd, s);
      return 1;
    }
    // There is no selected range, so the cursor stands for the selection.
    case MLM_QUERYSEL: return MRESULT(mle_state(hwnd).cursor);
    case MLM_SETSEL: {
      MleState s = mle_state(hwnd);
      s.cursor = std::clamp(int32_t(std::min<MPARAM>(mp1, MPARAM(INT32_MAX))), 0, int32_t(window_text(hwnd).size()));
      store(hwnd, s);
      return 1;
    }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

// The class asks for sizeof(MleState) bytes per window, the size of the state each field keeps.
void register_mle_class(Desktop &d) { d.classes[WC_MLE] = WindowClass{WC_MLE, mle_proc, 0, sizeof(MleState)}; }

}  // namespace tirel::platform
