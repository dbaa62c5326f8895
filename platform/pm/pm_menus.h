// Menus and accelerator tables.  Part of what the OS layer includes (through
// pm.h).
//
// A menu is a window of the class WC_MENU holding a list of items, each with
// a style (MIS_), attributes (MIA_), an id, a text and perhaps a submenu (a
// menu window of its own).  Three kinds, by window style:
//
//   MS_ACTIONBAR    a menu bar: items left to right (a frame's FID_MENU);
//   MS_TITLEBUTTON  the system menu button at the left of a title bar (a
//                   frame's FID_SYSMENU);
//   neither         a pull-down: items top to bottom, shown only while open.
//
// A menu window made as the child of another menu and then inserted as an
// item's submenu becomes a hidden top-level window, so that it can open
// over anything; its owner is the menu that holds it.  Destroying a menu
// destroys its submenus.
//
// Item texts: "~" marks the next character as the mnemonic (drawn
// underlined; typed, with Alt on a menu bar, it chooses the item), and a tab
// starts the shortcut text, drawn right-aligned in a pull-down.
//
// Choosing an item that has no submenu posts to the owner of the outermost
// menu (a frame, for its menu bar and system menu) WM_SYSCOMMAND when the item
// has MIS_SYSCOMMAND, WM_COMMAND otherwise, with mp1 low the item's id and mp2
// (CMDSRC_MENU, 1 when chosen with the pointer); a frame passes WM_COMMAND on
// to its client.  Disabled items and separators cannot be chosen.
//
// Menu mode.  A press on a menu bar or the system menu button, F10, Alt
// pressed and released alone, or Alt with the mnemonic of a menu bar item
// (the menu bar of the frame that has the focus) opens the menu: while it is
// open it has the mouse and every key.  With the pointer: moving over a menu
// bar item opens its pull-down, moving over a submenu item opens the submenu,
// releasing the button over an item chooses it, a press outside every open
// menu closes them all.  With the keyboard: left and right move along the
// menu bar (left also closes a submenu), up and down move in the open
// pull-down, Enter chooses (or opens a submenu), a mnemonic chooses its item
// at the innermost open level, Esc closes one level, F10 or Alt closes the
// whole menu.  Before a pull-down opens, its outermost menu's owner gets
// WM_INITMENU.
//
// The system menu button holds one item (id SC_SYSMENU) whose submenu is
// the system pull-down, of a fixed shape: at positions 0 … 4 "~Restore",
// "~Minimize", "Ma~ximize", a separator, "~Close" (ids SC_RESTORE,
// SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE, all MIS_SYSCOMMAND).  Programs find
// the pull-down as the submenu of the button's item at position 0 and put
// their own items in front (an "~About..." entry and its separator at
// positions 0 and 1).  Items that do not apply to the frame at the moment
// (restoring a frame that is not maximized, a button the frame lacks) are
// disabled when the pull-down opens.  A double click on the button closes
// the frame (SC_CLOSE).
//
// Accelerator tables translate keys into commands before the key is
// dispatched (as the queue hands the message out): a key press that matches
// an entry of the focus frame's table (or else of the queue's table) becomes
// WM_COMMAND (WM_SYSCOMMAND with AF_SYSCOMMAND) to that frame, with mp1 low
// the entry's command and mp2 (CMDSRC_ACCELERATOR, 0), and the release of a
// key that matches is dropped, so the window with the focus never sees
// either.  An entry matches when the key is down with exactly the modifiers
// its AF_SHIFT, AF_CONTROL and AF_ALT ask for and
//   AF_CHAR        the character equals the key, letters in either case;
//   AF_VIRTUALKEY  the virtual key equals the key.
// An entry with neither flag never matches: it stays in the table inert.
#pragma once

#include "platform/pm/pm.h"

namespace tirel::platform {

// Menu messages.  "With submenus" (mp1 high non-zero) searches the items of
// the submenus, at any depth, when the menu itself has no item of that id.
constexpr ULONG MM_INSERTITEM = 0x0180;         // mp1 MENUITEM *, mp2 the text → position, MIT_ERROR
constexpr ULONG MM_DELETEITEM = 0x0181;         // mp1 (id, with submenus) → items left in that menu
constexpr ULONG MM_QUERYITEM = 0x0182;          // mp1 (id, with submenus), mp2 MENUITEM * → found
constexpr ULONG MM_QUERYITEMCOUNT = 0x0184;     // → the menu's number of items
constexpr ULONG MM_STARTMENUMODE = 0x0185;      // mp1 low: open the first item's submenu too
constexpr ULONG MM_ENDMENUMODE = 0x0186;
constexpr ULONG MM_QUERYITEMTEXT = 0x018B;      // mp1 (id, buffer size), mp2 char * → length; submenus searched
constexpr ULONG MM_SETITEMTEXT = 0x018E;        // mp1 low id (submenus searched), mp2 the text → done
constexpr ULONG MM_ITEMPOSITIONFROMID = 0x018F; // mp1 (id, with submenus) → position, MIT_NONE
constexpr ULONG MM_ITEMIDFROMPOSITION = 0x0190; // mp1 position → id, MIT_ERROR
constexpr ULONG MM_QUERYITEMATTR = 0x0191;      // mp1 (id, with submenus), mp2 mask → attributes & mask
constexpr ULONG MM_SETITEMATTR = 0x0192;        // mp1 (id, with submenus), mp2 (mask, value) → done

// Sent to the owner of the outermost menu before one of its submenus opens:
// mp1 low the id of the item that holds it, mp2 the submenu.
constexpr ULONG WM_INITMENU = 0x0043;

// Positions and errors (MENUITEM's iPosition, the answers above).
constexpr int16_t MIT_END = -1;
constexpr int16_t MIT_NONE = -1;
constexpr int16_t MIT_ERROR = -1;

// Item styles.
constexpr uint16_t MIS_TEXT = 0x0001;
constexpr uint16_t MIS_SEPARATOR = 0x0004;
constexpr uint16_t MIS_SUBMENU = 0x0010;
constexpr uint16_t MIS_SYSCOMMAND = 0x0040;

// Item attributes.
constexpr uint16_t MIA_CHECKED = 0x2000;
constexpr uint16_t MIA_DISABLED = 0x4000;
constexpr uint16_t MIA_HILITED = 0x8000;  // the item selected while the menu is open

// Menu window styles.
constexpr ULONG MS_ACTIONBAR = 0x0001;
constexpr ULONG MS_TITLEBUTTON = 0x0002;

// The id of the system menu button's one item.
constexpr ULONG SC_SYSMENU = 5;


struct MENUITEM {
  int16_t iPosition;  // MIT_END: after the last
  uint16_t afStyle;
  uint16_t afAttribute;
  uint16_t id;
  HWND hwndSubMenu;   // with MIS_SUBMENU, or any item that has one
  ULONG hItem;        // kept for the program, not used
};

// Accelerator tables.
using HACCEL = uint32_t;

constexpr uint16_t AF_CHAR = 0x0001;
constexpr uint16_t AF_VIRTUALKEY = 0x0002;
constexpr uint16_t AF_SHIFT = 0x0008;
constexpr uint16_t AF_CONTROL = 0x0010;
constexpr uint16_t AF_ALT = 0x0020;
constexpr uint16_t AF_SYSCOMMAND = 0x0100;

struct ACCEL {
  uint16_t fs;   // AF_ flags
  uint16_t key;  // a character (AF_CHAR) or a virtual key (AF_VIRTUALKEY)
  uint16_t cmd;
};

// A table as a block: the count, the code page, then `cAccel` entries.
struct ACCELTABLE {
  uint16_t cAccel;
  uint16_t codepage;
  ACCEL aaccel[1];
};
static_assert(sizeof(ACCEL) == 6 && sizeof(ACCELTABLE) == 10);

// The size in bytes of a table block of n entries.
constexpr ULONG accel_table_size(ULONG n) { return 4 + 6 * n; }

HACCEL WinCreateAccelTable(HAB hab, const ACCELTABLE *table);  // a copy; 0 for no table
bool WinDestroyAccelTable(HACCEL haccel);
// Sets the table of a frame (frame 0: the queue's own); table 0 removes it.
// The table is not copied: destroying it leaves the frame without one.
bool WinSetAccelTable(HAB hab, HACCEL haccel, HWND frame);
HACCEL WinQueryAccelTable(HAB hab, HWND frame);
// Copies the table's block into `buffer` (at most `size` bytes) and returns
// the bytes copied; with no buffer, the bytes the whole block takes.
ULONG WinCopyAccelTable(HACCEL haccel, ACCELTABLE *buffer, ULONG size);

// Changes a window's parent; the window keeps its place in its new parent's
// coordinates and goes in front of its new siblings.
bool WinSetParent(HWND hwnd, HWND new_parent, bool redraw);

}  // namespace tirel::platform
