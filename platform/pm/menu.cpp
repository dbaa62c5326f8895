// The menu window class: its items and the MM_ messages that change and
// read them.  Layout and look are in menu_look.cpp, the open menu in
// menu_mode.cpp.
#include "platform/pm/menu.h"

#include <algorithm>
#include <cstring>

#include "platform/pm/frames.h"
#include "platform/pm/part_painter.h"
#include "platform/pm/windows.h"

namespace tirel::platform {

namespace {

// Answers that are positions or ids are 16-bit values (MIT_ERROR is -1).
MRESULT short_answer(int32_t v) { return MRESULT(uint16_t(int16_t(v))); }

// The handle alone is not enough, since the submenu's window may have been destroyed while the
// item still names it.
bool has_submenu(const MenuEntry &e) { return e.item.hwndSubMenu && window_of(e.item.hwndSubMenu); }

// The menu holding the item with this id, and its index there: the menu
// itself first, then (deep) each submenu in item order.
bool find_item(HWND menu, uint16_t id, bool deep, HWND *holder, int *index) {
  // holder and index are written only on success. The whole level is searched before any submenu,
  // so with duplicate ids an item in the menu itself wins over one nested deeper.
  MenuData *data = menu_data(menu);
  if (!data) return false;
  for (size_t i = 0; i < data->entries.size(); ++i)
    if (data->entries[i].item.id == id) {
      *holder = menu;
      *index = int(i);
      return true;
    }
  if (!deep) return false;
  for (const MenuEntry &e : data->entries)
    if (has_submenu(e) && find_item(e.item.hwndSubMenu, id, true, holder, index)) return true;
  return false;
}

// The low half of mp1 is the id, a nonzero high half asks for submenus too. The pointer leads into
// the holder's vector and is good only until entries are inserted or erased there.
MenuEntry *item_of(HWND menu, MPARAM mp1, HWND *holder = nullptr) {
  HWND h;
  int index;
  if (!find_item(menu, uint16_t(mp1), mp_high_short(mp1) != 0, &h, &index)) return nullptr;
  if (holder) *holder = h;
  return &menu_data(h)->entries[size_t(index)];
}

// A menu bar shows itself with its first item and hides with its last, and
// its frame lays its parts out again.
void show_bar_as_filled(HWND menu) {
  Window *w = window_of(menu);
  if (!w || !(w->style & MS_ACTIONBAR)) return;
  bool filled = !menu_data(menu)->entries.empty();
  // Visibility already matches, so the frame is laid out again only when the bar appears or
  // disappears, not for each item.
  if (bool(w->style & WS_VISIBLE) == filled) return;
  WinShowWindow(menu, filled);
  WinSendMsg(w->parent, WM_UPDATEFRAME, 0, 0);
}

// For changes that can move items or alter widths: places are computed anew before the repaint
// that uses them.
void changed(HWND menu) {
  lay_out_menu(menu);
  WinInvalidateRect(menu, nullptr, false);
}

// A submenu leaves its creator for the desktop, hidden, owned by the menu
// that holds it.
void adopt_submenu(HWND menu, HWND submenu) {
  Window *s = window_of(submenu);
  // A handle that is no menu, or the menu itself, is left alone, though the item keeps it.
  if (!s || !is_menu(submenu) || submenu == menu) return;
  WinShowWindow(submenu, false);
  WinSetParent(submenu, HWND_DESKTOP, false);
  // Ownership records which menu is responsible for the submenu; delete_item and destroy_submenus
  // destroy only submenus whose owner is still the holding menu.
  s->owner = menu;
}

MRESULT insert_item(HWND menu, const MENUITEM *item, const char *text) {
  MenuData *data = menu_data(menu);
  if (!item) return short_answer(MIT_ERROR);
  MenuEntry e{*item, text && !(item->afStyle & MIS_SEPARATOR) ? text : "", {}};
  // A negative position means the end, and one past the end is cut to it: 10 in a menu of 3 items
  // gives 3.
  size_t at = item->iPosition < 0 ? data->entries.size()
                                  : std::min(size_t(item->iPosition), data->entries.size());
  e.item.iPosition = int16_t(at);
  if (e.item.hwndSubMenu) adopt_submenu(menu, e.item.hwndSubMenu);
  data->entries.insert(data->entries.begin() + ptrdiff_t(at), std::move(e));
  // Keeps the highlight on the same entry: with 1 selected, an insertion at 0 or 1 makes it 2. The
  // -1 for no selection stays, as at is never negative.
  if (data->selected >= int(at)) ++data->selected;
  changed(menu);
  show_bar_as_filled(menu);
  return short_answer(int32_t(at));
}

MRESULT delete_item(HWND menu, MPARAM mp1) {
  HWND holder;
  int index;
  if (!find_item(menu, uint16_t(mp1), mp_high_short(mp1) != 0, &holder, &index)) return short_answer(MIT_ERROR);
  // The open menu is closed before any entry goes, and the data is fetched only afterwards.
  if (menu_mode_on()) end_menu_mode();
  MenuData *data = menu_data(holder);
  // Saved before the erase, which removes the entry that holds it. The answer below is the number
  // of items left in the menu that held the item, which may be a submenu.
  HWND submenu = data->entries[size_t(index)].item.hwndSubMenu;
  data->entries.erase(data->entries.begin() + index);
  if (submenu && window_of(submenu) && WinQueryWindow(submenu, QW_OWNER) == holder) WinDestroyWindow(submenu);
  changed(holder);
  show_bar_as_filled(holder);
  return short_answer(int32_t(menu_data(holder)->entries.size()));
}

// Submenus were moved to the desktop, so they go with their menu here.
void destroy_submenus(HWND menu) {
  // Menu mode lets go of this menu while its entries are still there.
  menu_mode_forget(menu);
  // The handles are gathered first, because destroying a window runs its own handlers and should
  // not happen while the entries are being walked.
  std::vector<HWND> submenus;
  for (const MenuEntry &e : menu_data(menu)->entries)
    if (has_submenu(e) && WinQueryWindow(e.item.hwndSubMenu, QW_OWNER) == menu) submenus.push_back(e.item.hwndSubMenu);
  for (HWND s : submenus) WinDestroyWindow(s);
}

// Menu mode works in desktop coordinates, since the root receives the pointer also while it is
// over other menu windows.
Point desktop_point_of(HWND hwnd, MPARAM mp1) {
  Point p{mp_low_short(mp1), mp_high_short(mp1)};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
  return p;
}

MRESULT mouse(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window *w = window_of(hwnd);
  // While the menu is open its root hands every mouse message to menu mode and skips the default
  // handling.
  if (menu_mode_root() == hwnd) {
    menu_mode_mouse(msg, desktop_point_of(hwnd, mp1));
    return 0;
  }
  bool root = w && (w->style & (MS_ACTIONBAR | MS_TITLEBUTTON));
  if (msg == WM_MOUSEMOVE || (root && msg == WM_BUTTON1DOWN)) WinDefWindowProc(hwnd, msg, mp1, mp2);
  // The window is looked up again because the default handling of the press may have destroyed it.
  // Menu mode opens with no item selected, then gets the same press to find the item under the
  // pointer.
  if (root && msg == WM_BUTTON1DOWN && window_of(hwnd)) {
    start_menu_mode(hwnd, -1, false, true);
    menu_mode_mouse(msg, desktop_point_of(hwnd, mp1));
  }
  return 0;
}

MRESULT key(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  if (menu_mode_root() != hwnd) {
    // A mnemonic typed with Alt, redirected here by the translation.
    if (ULONG(mp1) & KC_KEYUP) return 0;
    start_menu_mode(hwnd, -1, false, false);
  }
  // The key that opened the mode is also passed on, so the mnemonic takes effect at once.
  menu_mode_key(mp1, mp2);
  return 0;
}

MRESULT menu_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      if (Window *w = window_of(hwnd)) w->class_data = std::make_shared<MenuData>();
      return 0;
    case WM_DESTROY:
      // Each submenu destroyed here gets its own WM_DESTROY, so nested menus go level by level.
      destroy_submenus(hwnd);
      return 0;
    case WM_SIZE:
      lay_out_menu(hwnd);
      return 0;
    case WM_PAINT:
      paint_menu(hwnd);
      return 0;
    case MM_INSERTITEM:
      return insert_item(hwnd, reinterpret_cast<const MENUITEM *>(mp1), reinterpret_cast<const char *>(mp2));
    case MM_DELETEITEM:
      return delete_item(hwnd, mp1);
    case MM_QUERYITEM: {
      HWND holder;
      int index;
      auto *out = reinterpret_cast<MENUITEM *>(mp2);
      if (!find_item(hwnd, uint16_t(mp1), mp_high_short(mp1) != 0, &holder, &index)) return 0;
      if (out) {
        *out = menu_data(holder)->entries[size_t(index)].item;
        // The stored position dates from insertion and is not updated when items before it come or
        // go, so the current index is given instead.
        out->iPosition = int16_t(index);
      }
      return 1;
    }
    case MM_QUERYITEMCOUNT:
      return MRESULT(menu_data(hwnd)->entries.size());
    case MM_QUERYITEMATTR: {
      MenuEntry *e = item_of(hwnd, mp1);
      return e ? MRESULT(e->item.afAttribute & uint16_t(mp2)) : 0;
    }
    case MM_SETITEMATTR: {
      HWND holder;
      MenuEntry *e = item_of(hwnd, mp1, &holder);
      if (!e) return 0;
      uint16_t mask = uint16_t(mp2), value = uint16_t(mp2 >> 16);
      // Only bits in the mask change: attributes 6 with mask 2 and value 0 become 4. No new layout
      // is needed, as places depend on style and text, not attributes.
      e->item.afAttribute = uint16_t((e->item.afAttribute & ~mask) | (value & mask));
      WinInvalidateRect(holder, nullptr, false);
      return 1;
    }
    case MM_SETITEMTEXT: {
      HWND holder;
      // The id is repacked with a 1 in the high half, so submenus are always searched, whatever
      // the caller put there.
      MenuEntry *e = item_of(hwnd, mp_from_shorts(int16_t(uint16_t(mp1)), 1), &holder);
      if (!e) return 0;
      e->text = mp2 ? reinterpret_cast<const char *>(mp2) : "";
      changed(holder);
      return 1;
    }
    case MM_QUERYITEMTEXT: {
      MenuEntry *e = item_of(hwnd, mp_from_shorts(int16_t(uint16_t(mp1)), 1));
      // Here the high half of mp1 is the buffer size, not the search flag, which is why the id is
      // repacked above. The size includes the closing zero; the returned length does not.
      int32_t size = int32_t(uint16_t(mp1 >> 16));
      auto *buffer = reinterpret_cast<char *>(mp2);
      if (!e || !buffer || size <= 0) return 0;
      size_t n = std::min(e->text.size(), size_t(size - 1));
      std::memcpy(buffer, e->text.data(), n);
      buffer[n] = '\0';
      return MRESULT(n);
    }
    case MM_ITEMPOSITIONFROMID: {
      HWND holder;
      int index;
      return short_answer(find_item(hwnd, uint16_t(mp1), mp_high_short(mp1) != 0, &holder, &index) ? index : MIT_NONE);
    }
    case MM_ITEMIDFROMPOSITION: {
      const auto &entries = menu_data(hwnd)->entries;
      int32_t position = mp_low_short(mp1);
      if (position < 0 || size_t(position) >= entries.size()) return short_answer(MIT_ERROR);
      return MRESULT(entries[size_t(position)].item.id);
    }
    case MM_STARTMENUMODE: {
      const auto &entries = menu_data(hwnd)->entries;
      if (entries.empty()) return 0;
      // Starts with the first item selected; a nonzero low half of mp1 opens its submenu too. An
      // empty menu is refused above.
      start_menu_mode(hwnd, 0, mp_low_short(mp1) != 0, false);
      return 1;
    }
    case MM_ENDMENUMODE:
      // Another menu's mode is left running, and the answer is 1 either way.
      if (menu_mode_root() == hwnd) end_menu_mode();
      return 1;
    case WM_MOUSEMOVE:
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DOWN:
    case WM_BUTTON2UP:
      return mouse(hwnd, msg, mp1, mp2);
    case WM_CHAR:
      return key(hwnd, mp1, mp2);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

void register_menu_class(Desktop &d) { d.classes[WC_MENU] = WindowClass{WC_MENU, menu_proc, CS_SYNCPAINT, 0}; }

MenuData *menu_data(HWND menu) {
  Window *w = window_of(menu);
  // The class name is checked because class_data carries no type of its own; the cast below is
  // valid only for windows of this class.
  if (!w || !w->window_class || w->window_class->name != WC_MENU || !w->class_data) return nullptr;
  return static_cast<MenuData *>(w->class_data.get());
}

bool is_menu(HWND hwnd) { return menu_data(hwnd) != nullptr; }

// Judged by style bits alone, without checking the window class, so the handle should already be
// known to be a menu's.
bool is_pull_down(HWND menu) {
  Window *w = window_of(menu);
  return w && !(w->style & (MS_ACTIONBAR | MS_TITLEBUTTON));
}

ItemText split_item_text(const std::string &text) {
  ItemText t;
  size_t tab = text.find('\t');
  if (tab != std::string::npos) t.shortcut = text.substr(tab + 1);
  // Without a tab, tab is npos and substr takes the whole text. "~Open\tCtrl+O" gives the label
  // "Open", mnemonic 0 and the shortcut "Ctrl+O".
  MnemonicLabel m = mnemonic_label(text.substr(0, tab));
  t.label = m.label;
  t.mnemonic = m.mnemonic;
  return t;
}

bool is_choosable(const MenuEntry &e) {
  return !(e.item.afStyle & MIS_SEPARATOR) && !(e.item.afAttribute & MIA_DISABLED);
}

// Open levels first (innermost first), then the menu bar of hwnd's frame.
bool menu_item_point(HWND hwnd, const std::string &label, Point *p) {
  // The levels are walked in reverse, so with equal labels the innermost open menu wins. A frame
  // without a menu bar adds a null handle, which the loop skips.
  std::vector<HWND> menus(desktop().menu_mode.levels.rbegin(), desktop().menu_mode.levels.rend());
  menus.push_back(WinWindowFromID(top_level_of(hwnd), FID_MENU));
  for (HWND menu : menus) {
    MenuData *data = menu_data(menu);
    Window *w = window_of(menu);
    if (!data || !w || !is_shown(*w)) continue;
    for (const MenuEntry &e : data->entries) {
      if (e.item.afStyle & MIS_SEPARATOR || split_item_text(e.text).label != label) continue;
      // Uses the place from the last layout, in the menu's own coordinates, and maps it to the
      // desktop: an item from x 0 to 60 gives 30 before mapping.
      Point centre{(e.place.xLeft + e.place.xRight) / 2, (e.place.yBottom + e.place.yTop) / 2};
      WinMapWindowPoints(menu, HWND_DESKTOP, &centre, 1);
      *p = centre;
      return true;
    }
  }
  return false;
}

}  // namespace tirel::platform
