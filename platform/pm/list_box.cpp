// List boxes (see pm_lists.h): the items, the selection, the top index and
// the scroll bar that shows it, painting, the pointer and the keys.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pm/frames.h"
#include "platform/pm/lists.h"
#include "platform/pm/part_painter.h"
#include "platform/pm/windows.h"

namespace tirel::platform {

namespace {

constexpr ULONG scroll_bar_id = 1;
constexpr int32_t border = 1;
// The scroll bar's window id, by which update_scroll_bar finds it among the list's children.
constexpr int32_t text_indent = 3;  // from the left edge, border included

// Per-window state, held in the window's control slot. Each change to items has to keep selected
// and top in step, since both are plain indexes into the vector.
struct ListState : ControlState {
  std::vector<std::string> items;
  // An index into items, or the negative LIT_NONE; tests such as selected >= 0 rely on that sign.
  int32_t selected = LIT_NONE;
  int32_t top = 0;
  // Replaced by the default line height in WM_CREATE. It is a divisor in visible_items and
  // item_at, so it must not be zero.
  int32_t item_height = 1;
};

// Null for a window that is gone, has no control state yet, or holds the state of another kind of
// control.
ListState *list_of(HWND hwnd) {
  Window *w = window_of(hwnd);
  return w ? dynamic_cast<ListState *>(w->control.get()) : nullptr;
}

int32_t scroll_bar_width() { return WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL); }

// Whole items that fit between the borders.
int32_t visible_items(const Window &w, const ListState &list) {
  // With cy 50 and items 16 high, 48 / 16 gives 3. A window lower than its two borders gives 0
  // instead of a negative count.
  return std::max(0, (w.cy - 2 * border) / list.item_height);
}

int32_t last_top(const Window &w, const ListState &list) {
  // The largest top index that still fills the list: 10 items with 3 visible give 7. It is 0 when
  // everything fits, so it can serve as the upper bound of a clamp from 0.
  return std::max(0, int32_t(list.items.size()) - visible_items(w, list));
}

// The rows of the item shown `row` places below the top one.
Rect item_band(const Window &w, const ListState &list, int32_t row) {
  // Window coordinates grow upwards and yTop is exclusive, so rows are counted down from the top
  // border. With cy 50 and items 16 high, row 0 covers 33 to 49 and row 1 covers 17 to 33.
  int32_t top = w.cy - border - row * list.item_height;
  return Rect{border, top - list.item_height, w.cx - border - scroll_bar_width(), top};
}

// The index of the item under a point of the window, or LIT_NONE.
int32_t item_at(const Window &w, const ListState &list, Point p) {
  // The extra 1 matches the exclusive top edge of item_band. With cy 50 and items 16 high, y 48
  // gives 0 and y 33 gives 15, both row 0, while y 32 gives 16 and so row 1. The x coordinate
  // plays no part.
  int32_t below_top = w.cy - border - 1 - p.y;
  if (below_top < 0 || p.y < border) return LIT_NONE;
  int32_t index = list.top + below_top / list.item_height;
  return index < int32_t(list.items.size()) ? index : LIT_NONE;
}

HWND notified_window(const Window &w) { return w.owner ? w.owner : w.parent; }

// The message is sent, not posted, so the receiver runs before this returns and may change or
// destroy the list. Callers should finish their own updates first.
void notify(HWND hwnd, ULONG code) {
  Window *w = window_of(hwnd);
  if (w) WinSendMsg(notified_window(*w), WM_CONTROL, mp_from_shorts(w->id, int32_t(code)), hwnd);
}

// Puts the scroll bar at the right and makes it show the top index.
void update_scroll_bar(HWND hwnd) {
  Window *w = window_of(hwnd);
  ListState *list = list_of(hwnd);
  HWND bar = WinWindowFromID(hwnd, scroll_bar_id);
  if (!w || !list || !bar) return;
  int32_t width = scroll_bar_width();
  WinSetWindowPos(bar, 0, w->cx - border - width, border, width, std::max(0, w->cy - 2 * border), SWP_MOVE | SWP_SIZE);
  int32_t count = int32_t(list->items.size());
  // The thumb shows the visible items against the total, while the range below ends at last_top:
  // for 10 items with 3 visible, 3 of 10 and positions 0 to 7.
  WinSendMsg(bar, SBM_SETTHUMBSIZE, mp_from_shorts(visible_items(*w, *list), count), 0);
  WinSendMsg(bar, SBM_SETSCROLLBAR, MPARAM(list->top), mp_from_shorts(0, last_top(*w, *list)));
}

void set_top(HWND hwnd, int32_t top) {
  Window *w = window_of(hwnd);
  ListState *list = list_of(hwnd);
  if (!w || !list) return;
  // Callers may pass indexes out of range, such as top - 1 at the start of the list; this brings
  // them back.
  top = std::clamp(top, 0, last_top(*w, *list));
  // Nothing moved, so the bar and the picture stay as they are. Slider tracking that repeats a
  // position costs no repaint.
  if (top == list->top) return;
  list->top = top;
  update_scroll_bar(hwnd);
  WinInvalidateRect(hwnd, nullptr, false);
}

// Scrolls as little as it takes to show the item whole.
void show_item(HWND hwnd, int32_t index) {
  Window *w = window_of(hwnd);
  ListState *list = list_of(hwnd);
  if (!w || !list || index < 0) return;
  // A window too low for one whole item still counts as showing one, which keeps the arithmetic
  // below meaningful.
  int32_t visible = std::max(1, visible_items(*w, *list));
  // An item above the view becomes the top one, an item below it the last whole one. With 3
  // visible and top 0, index 5 gives top 3, which shows 3, 4 and 5.
  if (index < list->top) set_top(hwnd, index);
  else if (index >= list->top + visible) set_top(hwnd, index - visible + 1);
}

// Selects one item (LIT_NONE: none); LN_SELECT when that changes it.
void select(HWND hwnd, int32_t index) {
  ListState *list = list_of(hwnd);
  // Selecting the same item again sends no LN_SELECT, so a drag within one item notifies once.
  if (!list || index == list->selected) return;
  list->selected = index;
  WinInvalidateRect(hwnd, nullptr, false);
  notify(hwnd, LN_SELECT);
}

// After the items changed: the top index back in range, the bar and the
// picture brought up to date.
void items_changed(HWND hwnd) {
  Window *w = window_of(hwnd);
  ListState *list = list_of(hwnd);
  if (!w || !list) return;
  // This does not go through set_top, which returns early when the top index is unchanged; the bar
  // needs its new range and thumb size even then.
  list->top = std::clamp(list->top, 0, last_top(*w, *list));
  update_scroll_bar(hwnd);
  WinInvalidateRect(hwnd, nullptr, false);
}

int32_t insert(HWND hwnd, int32_t where, const char *text) {
  ListState *list = list_of(hwnd);
  if (!list || !text) return LIT_ERROR;
  auto &items = list->items;
  int32_t index;
  if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING) {
    bool ascending = where == LIT_SORTASCENDING;
    // Finds the first item that sorts after the new text, which presumes a list already in that
    // order. Equal items are passed over: "b" put into "a", "b", "d" ascending lands at index 2.
    // The comparison is by bytes, so case matters.
    auto at = std::find_if(items.begin(), items.end(), [&](const std::string &item) {
      int order = std::strcmp(item.c_str(), text);
      return ascending ? order > 0 : order < 0;
    });
    index = int32_t(at - items.begin());
  } else if (where == LIT_END) {
    index = int32_t(items.size());
  } else if (where >= 0 && where <= int32_t(items.size())) {
    index = where;
  } else {
    return LIT_ERROR;
  }
  items.insert(items.begin() + index, text);
  // The selection stays on the same item, not the same index: with item 2 selected, an insertion
  // at 1 or 2 makes it 3. LIT_NONE is below any index and stays.
  if (list->selected >= index) ++list->selected;
  items_changed(hwnd);
  return index;
}

MRESULT remove(HWND hwnd, int32_t index) {
  ListState *list = list_of(hwnd);
  if (!list || index < 0 || index >= int32_t(list->items.size())) return MRESULT(LIT_ERROR);
  list->items.erase(list->items.begin() + index);
  // Taken before the indexes are adjusted. Removing an item above the selected one only shifts the
  // selection and notifies nobody; removing the selected one clears it and sends LN_SELECT, once
  // the list is consistent again.
  bool lost_selection = list->selected == index;
  if (list->selected > index) --list->selected;
  if (lost_selection) list->selected = LIT_NONE;
  items_changed(hwnd);
  if (lost_selection) notify(hwnd, LN_SELECT);
  return list->items.size();
}

MRESULT query_text(const ListState &list, MPARAM mp1, char *buffer) {
  int32_t index = mp_low_short(mp1), size = mp_high_short(mp1);
  // The size must be positive, because size - 1 is converted to an unsigned type below and would
  // become huge for 0.
  if (index < 0 || index >= int32_t(list.items.size()) || !buffer || size <= 0) return 0;
  const std::string &text = list.items[size_t(index)];
  // The size includes the closing zero, the answer does not: "hello" with size 4 copies "hel" and
  // returns 3.
  size_t n = std::min(text.size(), size_t(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return n;
}

// Without LS_NOADJUSTPOS the height is cut to whole items, the top edge
// kept.
void adjust_height(HWND hwnd) {
  Window *w = window_of(hwnd);
  ListState *list = list_of(hwnd);
  if (!w || !list || (w->style & LS_NOADJUSTPOS)) return;
  // For cy 60 and items 16 high, 3 items fit and 50 is wanted; y goes up by 10 because positions
  // are measured from the bottom. The height is never increased, and a second pass at 50 finds
  // nothing to cut, so a WM_SIZE caused by this call does not repeat it.
  int32_t wanted = 2 * border + visible_items(*w, *list) * list->item_height;
  if (wanted < w->cy) WinSetWindowPos(hwnd, 0, w->x, w->y + w->cy - wanted, w->cx, wanted, SWP_MOVE | SWP_SIZE);
}

void paint(HWND hwnd) {
  PartPainter p(hwnd);
  Window *w = window_of(hwnd);
  ListState *list = list_of(hwnd);
  if (!w || !list) return;
  Rect all{0, 0, w->cx, w->cy};
  p.fill(all, field_rgb);
  bool enabled = is_enabled(*w);
  int32_t count = int32_t(list->items.size());
  for (int32_t row = 0; list->top + row < count; ++row) {
    Rect band = item_band(*w, *list, row);
    // Stops at the first row wholly below the view. A row cut by the bottom border is still
    // painted.
    if (band.yTop <= border) break;
    int32_t index = list->top + row;
    bool selected = index == list->selected;
    if (selected) p.fill(band, enabled ? selection_rgb : disabled_text_rgb);
    p.text_in(list->items[size_t(index)].c_str(), band, text_indent,
              selected ? field_rgb : enabled ? text_rgb : disabled_text_rgb);
  }
  // Drawn last, so that it covers whatever a cut-off bottom row painted over the border.
  p.outline(all, edge_rgb);
}

bool is_combo_list(const Window &w) {
  Window *parent = window_of(w.parent);
  return parent && parent->window_class && parent->window_class->name == WC_COMBOBOX;
}

// The keys that move the selection: its new index, or false for a key the
// list leaves to its owner.
bool moved_selection(const Window &w, const ListState &list, ULONG virtual_key, int32_t *index) {
  // A page is one less than the visible items, so one stays in view as a landmark: with 3 visible,
  // Page Down goes from 4 to 6.
  int32_t count = int32_t(list.items.size()), page = std::max(1, visible_items(w, list) - 1);
  if (count == 0) return false;
  int32_t from = list.selected;
  switch (virtual_key) {
    case VK_UP: *index = from < 0 ? 0 : from - 1; break;
    case VK_DOWN: *index = from + 1; break;
    case VK_PAGEUP: *index = from < 0 ? 0 : from - page; break;
    case VK_PAGEDOWN: *index = from < 0 ? 0 : from + page; break;
    case VK_HOME: *index = 0; break;
    case VK_END: *index = count - 1; break;
    default: return false;
  }
  *index = std::clamp(*index, 0, count - 1);
  // True even when the clamp left the selection where it was, so an arrow key at either end is
  // consumed and does not reach the owner.
  return true;
}

MRESULT key(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  Window *w = window_of(hwnd);
  ListState *list = list_of(hwnd);
  ULONG flags = ULONG(mp1) & 0xFFFF, virtual_key = ULONG(mp_high_short(mp2));
  bool down = !(flags & KC_KEYUP), is_virtual = flags & KC_VIRTUALKEY;
  int32_t index;
  // Movement keys stop here. Key releases, characters, Alt combinations and everything in an empty
  // list go on to the owner below.
  if (down && is_virtual && !(flags & KC_ALT) && moved_selection(*w, *list, virtual_key, &index)) {
    select(hwnd, index);
    show_item(hwnd, index);
    return 1;
  }
  if (down && is_virtual && (virtual_key == VK_NEWLINE || virtual_key == VK_ENTER) && list->selected >= 0) {
    // Read before the notification, whose receiver may destroy this window and leave w dangling.
    bool in_combo = is_combo_list(*w);
    notify(hwnd, LN_ENTER);
    if (in_combo) return 1;  // the choice is made: the dialog must not see the Enter too
  }
  // The LN_ENTER receiver may have closed the window; the handle is looked up afresh before the
  // key is passed on.
  if (!window_of(hwnd)) return 1;
  return WinSendMsg(notified_window(*window_of(hwnd)), WM_CHAR, mp1, mp2);
}

// A press selects; while the button is held the selection follows the
// pointer within the shown items.
void follow(HWND hwnd, MPARAM mp1) {
  Window *w = window_of(hwnd);
  ListState *list = list_of(hwnd);
  if (!w || !list) return;
  // Clamping y keeps a drag above or below the window on the first or last shown row, so dragging
  // does not scroll.
  Point p{mp_low_short(mp1), std::clamp(int32_t(mp_high_short(mp1)), border, w->cy - border - 1)};
  int32_t index = item_at(*w, *list, p);
  if (index != LIT_NONE) select(hwnd, index);
}

MRESULT list_box_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window *w = window_of(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_CREATE: {
      // The state goes in first, since adjust_height and update_scroll_bar do nothing without it.
      // The scroll bar is created with no size and placed by the last call.
      auto state = std::make_unique<ListState>();
      state->item_height = default_line_height();
      w->control = std::move(state);
      WinCreateWindow(hwnd, WC_SCROLLBAR, "", WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, hwnd, HWND_TOP, scroll_bar_id,
                      nullptr, nullptr);
      adjust_height(hwnd);
      update_scroll_bar(hwnd);
      return 0;
    }
    case WM_SIZE:
      // The height is settled first, because the top index and the bar's range depend on how many
      // items fit.
      adjust_height(hwnd);
      items_changed(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_BUTTON1DOWN:
      WinDefWindowProc(hwnd, msg, mp1, mp2);
      if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
      // With the capture, moves and the release reach the list even outside its window; the cases
      // below take the capture as the sign of a press begun here.
      WinSetCapture(HWND_DESKTOP, hwnd);
      follow(hwnd, mp1);
      return 0;
    case WM_MOUSEMOVE:
      WinDefWindowProc(hwnd, msg, mp1, mp2);
      if (WinQueryCapture(HWND_DESKTOP) == hwnd) follow(hwnd, mp1);
      return 0;
    case WM_BUTTON1UP: {
      if (WinQueryCapture(HWND_DESKTOP) != hwnd) return 0;
      WinSetCapture(HWND_DESKTOP, 0);
      // The list of a combo box chooses when the button comes up on an item.
      ListState *list = list_of(hwnd);
      // A release outside the window makes no choice, though the selection the drag made remains.
      bool inside = mp_low_short(mp1) >= 0 && mp_low_short(mp1) < w->cx && mp_high_short(mp1) >= 0 &&
                    mp_high_short(mp1) < w->cy;
      if (is_combo_list(*w) && inside && list->selected >= 0) notify(hwnd, LN_ENTER);
      return 0;
    }
    case WM_BUTTON1DBLCLK: {
      ListState *list = list_of(hwnd);
      Point p{mp_low_short(mp1), mp_high_short(mp1)};
      // The first test matters: below the last item item_at gives LIT_NONE, which would equal an
      // empty selection.
      if (list->selected >= 0 && item_at(*w, *list, p) == list->selected) notify(hwnd, LN_ENTER);
      return 0;
    }
    case WM_CHAR:
      return key(hwnd, mp1, mp2);
    case WM_SETFOCUS:
      // A zero mp2 means the focus is leaving; gaining it is not reported.
      if (!mp2) notify(hwnd, LN_KILLFOCUS);
      return 0;
    case WM_VSCROLL: {
      ListState *list = list_of(hwnd);
      int32_t page = std::max(1, visible_items(*w, *list) - 1);
      switch (ULONG(mp_high_short(mp2))) {
        case SB_LINEUP: set_top(hwnd, list->top - 1); break;
        case SB_LINEDOWN: set_top(hwnd, list->top + 1); break;
        case SB_PAGEUP: set_top(hwnd, list->top - page); break;
        case SB_PAGEDOWN: set_top(hwnd, list->top + page); break;
        case SB_SLIDERTRACK:
        case SB_SLIDERPOSITION: set_top(hwnd, mp_low_short(mp2)); break;
      }
      return 0;
    }
    case LM_QUERYITEMCOUNT:
      return list_of(hwnd)->items.size();
    case LM_INSERTITEM:
      return MRESULT(insert(hwnd, mp_low_short(mp1), reinterpret_cast<const char *>(mp2)));
    case LM_DELETEITEM:
      return remove(hwnd, mp_low_short(mp1));
    case LM_DELETEALL: {
      ListState *list = list_of(hwnd);
      // Remembered before clearing, so that LN_SELECT is sent only when a selection was lost.
      bool had_selection = list->selected != LIT_NONE;
      list->items.clear();
      list->selected = LIT_NONE;
      list->top = 0;
      items_changed(hwnd);
      if (had_selection) notify(hwnd, LN_SELECT);
      return 1;
    }
    case LM_SELECTITEM: {
      ListState *list = list_of(hwnd);
      int32_t index = mp_low_short(mp1);
      if (index == LIT_NONE) {
        if (!mp2) select(hwnd, LIT_NONE);
        return mp2 ? 0 : 1;
      }
      if (index < 0 || index >= int32_t(list->items.size())) return 0;
      // A nonzero mp2 selects, zero deselects. Deselecting an item that is not selected changes
      // nothing but still answers 1.
      if (mp2) select(hwnd, index);
      else if (list->selected == index) select(hwnd, LIT_NONE);
      return 1;
    }
    case LM_QUERYSELECTION: {
      ListState *list = list_of(hwnd);
      // From LIT_FIRST (-1) any selected item is after it.
      return MRESULT(list->selected > mp_low_short(mp1) ? list->selected : LIT_NONE);
    }
    case LM_SETITEMTEXT: {
      ListState *list = list_of(hwnd);
      int32_t index = mp_low_short(mp1);
      const char *text = reinterpret_cast<const char *>(mp2);
      if (index < 0 || index >= int32_t(list->items.size()) || !text) return 0;
      list->items[size_t(index)] = text;
      WinInvalidateRect(hwnd, nullptr, false);
      return 1;
    }
    case LM_QUERYITEMTEXTLENGTH: {
      ListState *list = list_of(hwnd);
      int32_t index = mp_low_short(mp1);
      if (index < 0 || index >= int32_t(list->items.size())) return MRESULT(LIT_ERROR);
      return list->items[size_t(index)].size();
    }
    case LM_QUERYITEMTEXT:
      return query_text(*list_of(hwnd), mp1, reinterpret_cast<char *>(mp2));
    case LM_SETTOPINDEX: {
      int32_t index = mp_low_short(mp1);
      if (index < 0 || index >= int32_t(list_of(hwnd)->items.size())) return 0;
      // The top index may end up lower than asked: with 10 items and 3 visible, index 9 gives 7,
      // and the answer is still 1.
      set_top(hwnd, index);
      return 1;
    }
    case LM_QUERYTOPINDEX:
      return MRESULT(list_of(hwnd)->items.empty() ? LIT_NONE : list_of(hwnd)->top);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

void register_list_box_class(Desktop &d) {
  d.classes[WC_LISTBOX] = WindowClass{WC_LISTBOX, list_box_proc, 0, 0};
}

}  // namespace tirel::platform
