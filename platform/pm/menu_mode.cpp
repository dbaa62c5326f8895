// The open menu (menu mode): the root (a menu bar or system menu button)
// holds the mouse capture and gets every key through the translation before
// dispatch, and its open levels are a chain of menus, each the submenu of
// the item selected in the one before.  Each level's selected item is its
// MenuData::selected.  See pm_menus.h for the gestures and keys.
#include <algorithm>

#include "platform/pm/input.h"
#include "platform/pm/menu.h"
#include "platform/pm/windows.h"

namespace tirel::platform {

namespace {

Desktop::MenuMode &mode() { return desktop().menu_mode; }

bool is_bar(HWND menu) {
  Window *w = window_of(menu);
  return w && (w->style & MS_ACTIONBAR);
}

const MenuEntry *selected_entry(size_t level) {
  if (level >= mode().levels.size()) return nullptr;
  MenuData *data = menu_data(mode().levels[level]);
  if (!data || data->selected < 0 || size_t(data->selected) >= data->entries.size()) return nullptr;
  return &data->entries[size_t(data->selected)];
}

bool opens_submenu(const MenuEntry *e) { return e && e->item.hwndSubMenu && is_menu(e->item.hwndSubMenu); }

void select(size_t level, int index) {
  MenuData *data = menu_data(mode().levels[level]);
  if (!data || data->selected == index) return;
  data->selected = index;
  WinInvalidateRect(mode().levels[level], nullptr, false);
}

// Hides the levels beyond `level`.
void close_beyond(size_t level) {
  auto &levels = mode().levels;
  while (levels.size() > level + 1) {
    HWND menu = levels.back();
    levels.pop_back();
    if (MenuData *data = menu_data(menu)) data->selected = -1;
    WinShowWindow(menu, false);
  }
}

// Where a submenu opens: below a menu bar's or title button's item, to the
// right of a pull-down's row (to the left when the desktop ends), kept on
// the desktop.
Point submenu_place(HWND holder, const MenuEntry &e, Point size) {
  Point corner{e.place.xLeft, e.place.yBottom};
  WinMapWindowPoints(holder, HWND_DESKTOP, &corner, 1);
  Point top_left{corner.x, corner.y};
  if (is_pull_down(holder)) {
    Window *w = window_of(holder);
    Point right{w->cx, e.place.yTop};
    WinMapWindowPoints(holder, HWND_DESKTOP, &right, 1);
    top_left = Point{right.x - 2, right.y};
    if (top_left.x + size.x > pm_desktop_width) top_left.x = desktop_rect(*w).xLeft - size.x + 2;
  }
  int32_t x = std::clamp(top_left.x, 0, std::max(0, pm_desktop_width - size.x));
  int32_t y = std::clamp(top_left.y - size.y, 0, std::max(0, pm_desktop_height - size.y));
  return Point{x, y};
}

// Opens the submenu of the item selected at `level`, with its first
// choosable item selected when `select_first`.
void open_submenu(size_t level, bool select_first) {
  close_beyond(level);
  const MenuEntry *e = selected_entry(level);
  if (!opens_submenu(e)) return;
  HWND holder = mode().levels[level], submenu = e->item.hwndSubMenu;
  uint16_t id = e->item.id;
  WinSendMsg(WinQueryWindow(mode().root, QW_OWNER), WM_INITMENU, id, submenu);
  if (!menu_mode_on() || mode().levels.size() != level + 1) return;  // the owner closed the menu
  e = selected_entry(level);
  if (!e || e->item.hwndSubMenu != submenu) return;
  Point size = pull_down_size(submenu);
  Point at = submenu_place(holder, *e, size);
  MenuData *data = menu_data(submenu);
  data->selected = -1;
  if (select_first)
    for (size_t i = 0; i < data->entries.size(); ++i)
      if (!(data->entries[i].item.afStyle & MIS_SEPARATOR)) {
        data->selected = int(i);
        break;
      }
  mode().levels.push_back(submenu);
  WinSetWindowPos(submenu, HWND_TOP, at.x, at.y, size.x, size.y, SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
  lay_out_menu(submenu);
  WinInvalidateRect(submenu, nullptr, false);
}

// Chooses the item selected at `level`: opens its submenu, or closes the
// menu and posts the item's command to the root's owner.
void choose(size_t level, bool by_pointer) {
  const MenuEntry *e = selected_entry(level);
  if (!e) return;
  if (opens_submenu(e)) {
    open_submenu(level, !by_pointer);
    return;
  }
  if (!is_choosable(*e)) return;
  ULONG msg = e->item.afStyle & MIS_SYSCOMMAND ? WM_SYSCOMMAND : WM_COMMAND;
  uint16_t id = e->item.id;
  HWND owner = WinQueryWindow(mode().root, QW_OWNER);
  end_menu_mode();
  WinPostMsg(owner, msg, id, mp_from_shorts(int32_t(CMDSRC_MENU), by_pointer ? 1 : 0));
}

// The innermost open level under a desktop point, and the item there.
bool level_at(Point p, size_t *level, int *index) {
  const auto &levels = mode().levels;
  for (size_t l = levels.size(); l-- > 0;) {
    Window *w = window_of(levels[l]);
    if (!w) continue;
    Rect r = desktop_rect(*w);
    if (p.x < r.xLeft || p.x >= r.xRight || p.y < r.yBottom || p.y >= r.yTop) continue;
    *level = l;
    *index = entry_at(levels[l], Point{p.x - r.xLeft, p.y - r.yBottom});
    return true;
  }
  return false;
}

// Selects the item (closing what was open beyond its level) and opens its
// submenu when `open`.
void point_at(size_t level, int index, bool open) {
  MenuData *data = menu_data(mode().levels[level]);
  if (data->selected != index) {
    close_beyond(level);
    select(level, index);
  }
  if (open && mode().levels.size() == level + 1 && opens_submenu(selected_entry(level))) open_submenu(level, false);
}

// The next item from `from` in steps of `step`, round the menu, skipping
// separators; -1 when there is none.
int next_item(const MenuData &data, int from, int step) {
  int n = int(data.entries.size());
  for (int k = 1; k <= n; ++k) {
    int i = ((from + step * k) % n + n) % n;
    if (from < 0 && step < 0 && k == 1) i = n - 1;
    if (!(data.entries[size_t(i)].item.afStyle & MIS_SEPARATOR)) return i;
  }
  return -1;
}

int mnemonic_item(const MenuData &data, int c) {
  for (size_t i = 0; i < data.entries.size(); ++i) {
    ItemText t = split_item_text(data.entries[i].text);
    if (t.mnemonic >= 0 && lower_key_form(uint8_t(t.label[size_t(t.mnemonic)])) == lower_key_form(c)) return int(i);
  }
  return -1;
}

// Left and right along a menu bar, keeping a pull-down open if one was.
void along_bar(int step) {
  if (!is_bar(mode().root)) return;
  MenuData *bar = menu_data(mode().root);
  bool was_open = mode().levels.size() > 1;
  int i = next_item(*bar, bar->selected, step);
  if (i < 0) return;
  close_beyond(0);
  select(0, i);
  if (was_open) open_submenu(0, true);
}

}  // namespace

bool menu_mode_on() { return mode().root != 0; }

HWND menu_mode_root() { return mode().root; }

void start_menu_mode(HWND root, int item, bool open, bool by_pointer) {
  if (mode().root == root) return;
  if (menu_mode_on()) end_menu_mode();
  if (!is_menu(root)) return;
  mode().root = root;
  mode().levels = {root};
  mode().by_pointer = by_pointer;
  WinSetCapture(HWND_DESKTOP, root);
  if (item >= 0) {
    select(0, item);
    if (open) open_submenu(0, true);
  }
}

void end_menu_mode() {
  if (!menu_mode_on()) return;
  close_beyond(0);
  HWND root = mode().root;
  mode().root = 0;
  mode().levels.clear();
  if (MenuData *data = menu_data(root)) {
    data->selected = -1;
    WinInvalidateRect(root, nullptr, false);
  }
  if (WinQueryCapture(HWND_DESKTOP) == root) WinSetCapture(HWND_DESKTOP, 0);
}

void menu_mode_forget(HWND menu) {
  const auto &levels = mode().levels;
  if (std::find(levels.begin(), levels.end(), menu) != levels.end()) end_menu_mode();
}

void menu_mode_mouse(ULONG msg, Point p) {
  size_t level = 0;
  int index = -1;
  bool inside = level_at(p, &level, &index);
  switch (msg) {
    case WM_MOUSEMOVE:
      if (inside && index >= 0) point_at(level, index, is_pull_down(mode().levels[level]) || mode().levels.size() > 1);
      return;
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
      mode().by_pointer = true;
      if (!inside) {
        end_menu_mode();
      } else if (index >= 0) {
        // A press on the open menu bar item closes the menu again.
        bool reopened = level == 0 && mode().levels.size() > 1 && menu_data(mode().root)->selected == index &&
                        is_bar(mode().root);
        if (reopened) end_menu_mode();
        else point_at(level, index, true);
      }
      return;
    case WM_BUTTON1UP:
    case WM_BUTTON2UP:
      if (inside && index >= 0 && mode().by_pointer) {
        point_at(level, index, false);
        if (!opens_submenu(selected_entry(level))) choose(level, true);
      }
      return;
    case WM_BUTTON1DBLCLK: {
      // The close gesture of the system menu button.
      HWND root = mode().root;
      if (!inside || level != 0 || is_bar(root) || is_pull_down(root)) return;
      end_menu_mode();
      WinSendMsg(WinQueryWindow(root, QW_OWNER), WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    }
  }
}

void menu_mode_key(MPARAM mp1, MPARAM mp2) {
  ULONG flags = ULONG(mp1) & 0xFFFF;
  if (flags & KC_KEYUP || !menu_mode_on()) return;
  ULONG vk = flags & KC_VIRTUALKEY ? ULONG(uint16_t(mp2 >> 16)) : 0;
  int c = flags & KC_CHAR ? int(uint8_t(mp2)) : -1;
  mode().by_pointer = false;
  size_t level = mode().levels.size() - 1;
  MenuData *data = menu_data(mode().levels[level]);
  bool in_bar = level == 0;
  switch (vk) {
    case VK_ESC:
      if (level == 0) end_menu_mode();
      else close_beyond(level - 1);
      return;
    case VK_F1 + 9:  // F10
      end_menu_mode();
      return;
    case VK_LEFT:
      if (level >= 2) close_beyond(level - 1);
      else along_bar(-1);
      return;
    case VK_RIGHT:
      if (!in_bar && opens_submenu(selected_entry(level))) open_submenu(level, true);
      else along_bar(1);
      return;
    case VK_UP:
    case VK_DOWN:
      if (in_bar) {
        if (data->selected < 0) select(0, next_item(*data, -1, 1));
        open_submenu(0, true);
      } else {
        select(level, next_item(*data, data->selected, vk == VK_DOWN ? 1 : -1));
      }
      return;
    case VK_NEWLINE:
    case VK_ENTER:
      choose(level, false);
      return;
  }
  if (c <= ' ') return;
  int i = mnemonic_item(*data, c);
  if (i < 0) return;
  close_beyond(level);
  select(level, i);
  choose(level, false);
}

}  // namespace tirel::platform
