// The resources a program supplies to the window system: the menu bar and
// icon that a frame loads with its resource id (FCF_MENU, FCF_ICON), dialog
// templates (WinLoadDlg) and pointer shapes (WinLoadPointer).  They are kept
// in one table, looked up by kind and id; the library fills it with defaults,
// and a program may replace entries before it starts the window system.
//
// The module handle of every lookup is 0 (the program itself); any other
// module has no resources.  A lookup that finds nothing gives nullptr, and
// the call that asked (frame creation, WinLoadDlg, WinLoadPointer) goes on
// without the resource or fails as that call documents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pm/pm.h"

namespace tirel::platform {

// One item of a menu: its text ("~" before the mnemonic, a tab before the
// shortcut text), id, MIS_ style and MIA_ attributes; a non-empty submenu
// makes it a pull-down or submenu entry.
struct MenuItemTemplate {
  std::string text;
  uint16_t id = 0;
  uint16_t style = 0;
  uint16_t attributes = 0;
  std::vector<MenuItemTemplate> submenu;
};

struct MenuTemplate {
  std::vector<MenuItemTemplate> items;  // left to right on a menu bar
};

// An icon: width × height pixels, 0xAARRGGBB, top row first.
struct IconTemplate {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// One control of a dialog, placed in the dialog window's coordinates
// (origin at its bottom-left corner, border and title bar included: a
// dialog has no client, its controls are its children), with its window
// class, text, style and id.
struct DialogItemTemplate {
  std::string window_class;
  std::string text;
  ULONG style = 0;
  uint16_t id = 0;
  int32_t x = 0, y = 0, cx = 0, cy = 0;
};

// A dialog: its frame (FCF_ flags, window style, title, position and size
// on the desktop) and the controls created in it, in order.
struct DialogTemplate {
  std::string title;
  ULONG frame_flags = 0;
  ULONG style = 0;
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  std::vector<DialogItemTemplate> items;
};

// A pointer shape: width × height pixels, 0xAARRGGBB, top row first (alpha 0
// is transparent), with its hot spot counted from the top left.
struct PointerTemplate {
  int32_t width = 0, height = 0;
  int32_t hot_x = 0, hot_y = 0;
  std::vector<uint32_t> pixels;
};

const MenuTemplate *find_menu_resource(ULONG module, ULONG id);
const IconTemplate *find_icon_resource(ULONG module, ULONG id);
const DialogTemplate *find_dialog_resource(ULONG module, ULONG id);
const PointerTemplate *find_pointer_resource(ULONG module, ULONG id);

}  // namespace tirel::platform
