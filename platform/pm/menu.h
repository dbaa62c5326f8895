// The menu window class inside the system: its items, their layout and
// look, and the open menu (menu mode).  See pm_menus.h for what programs see.
#pragma once

#include <string>
#include <vector>

#include "platform/pm/desktop.h"

namespace tirel::platform {

struct MenuEntry {
  MENUITEM item;
  std::string text;  // as given: "~" before the mnemonic, a tab before the shortcut
  Rect place{};      // where the item is drawn, in the menu's coordinates
};

struct MenuData {
  std::vector<MenuEntry> entries;
  int selected = -1;  // the highlighted entry while the menu is open
};

void register_menu_class(Desktop &d);

// The items of a menu window (null when it is no menu).
MenuData *menu_data(HWND menu);
bool is_menu(HWND hwnd);
bool is_pull_down(HWND menu);  // neither a menu bar nor a title button

// An item's text split at "~" and the tab.
struct ItemText {
  std::string label;     // without the tilde
  int mnemonic = -1;     // index in label of the underlined character
  std::string shortcut;  // after the tab
};
ItemText split_item_text(const std::string &text);
bool is_choosable(const MenuEntry &e);  // enabled, no separator

// Layout (menu_look.cpp): places the entries of a menu bar along its width,
// or of a pull-down in a column, and gives the pull-down's size.
void lay_out_menu(HWND menu);
Point pull_down_size(HWND menu);
void paint_menu(HWND menu);
// The entry under a point of the menu (-1: none).
int entry_at(HWND menu, Point in_menu);

// Menu mode (menu_mode.cpp).
bool menu_mode_on();
HWND menu_mode_root();
// Opens the menu mode on a menu bar or title button: with `item` >= 0 that
// item selected (its submenu opened when open_submenu).
void start_menu_mode(HWND root, int item, bool open_submenu, bool by_pointer);
void end_menu_mode();
// The mouse and keys while the menu is open (the root gets them).
void menu_mode_mouse(ULONG msg, Point desktop_point);
void menu_mode_key(MPARAM mp1, MPARAM mp2);
// A menu going away leaves the open menu first.
void menu_mode_forget(HWND menu);

// The translation before dispatch (accelerators.cpp): redirects keys to the
// open menu or a menu bar, turns accelerator keys into commands.  False: the
// message is dropped.
bool translate_before_dispatch(QueuedMessage *message);

// For input scripts: the centre of the shown item whose text (without "~"
// and the shortcut) is `label`, in the menus of hwnd's frame or in an open
// pull-down, as a desktop point.
bool menu_item_point(HWND hwnd, const std::string &label, Point *desktop_point);

}  // namespace tirel::platform
