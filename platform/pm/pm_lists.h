// List boxes and drop-down list combo boxes.  Part of what the OS layer
// includes (through pm.h).
//
// A list box (WC_LISTBOX) shows a column of text items, one of which may be
// selected, with a vertical scroll bar (a WC_SCROLLBAR child, SV_CXVSCROLL
// wide) inside its one-pixel border at the right.  Items are one line of the
// default font high (its maximum ascender plus descender) and their text
// starts 3 pixels from the left edge, so a list as wide as SV_CXVSCROLL +
// its widest text + 4 shows every text whole.  Without LS_NOADJUSTPOS the
// height is cut down to a whole number of items (the top edge stays); with
// it the list keeps the size it is given.
//
// A press selects the item under the pointer and the selection follows the
// pointer while the button is held; up, down, page up, page down, home and
// end move it; a double click or Enter on a selected item sends LN_ENTER.
// Keys the list does not use (Tab, Esc, Enter after LN_ENTER, key
// releases) go on to the owner, so that a dialog sees them.  Every change of
// the selection, by the user or by LM_SELECTITEM, sends LN_SELECT.
//
// Notifications are WM_CONTROL to the owner (the parent when there is
// none): mp1 (id, code), mp2 the list's handle.
//
// A combo box (WC_COMBOBOX; every style behaves as CBS_DROPDOWNLIST) is a
// selection field at its top, one line plus 4 pixels high with a drop button
// at its right, over the list that drops down into the rest of its window:
// the window's height includes the list's, whether it is shown or not
// (while it is not, that area shows the dialog face).  A click on the field
// opens or closes the list; while open, a press chooses the item under the
// pointer and Enter the selected one, both closing the list; Esc or the
// focus leaving closes it without a choice.  While closed, up and down
// choose the previous or next item, and Alt+Down opens it.  The field shows
// the combo box's window text (WinSetWindowText, WinSetDlgItemText), which a
// choice sets to the chosen item's text.  The LM_ messages sent to a combo
// box act on its list.
#pragma once

#include "platform/pm/pm.h"

namespace tirel::platform {

// Styles (the low 16 bits of the window style).
constexpr ULONG LS_NOADJUSTPOS = 0x0004;
constexpr ULONG CBS_SIMPLE = 0x0001;
constexpr ULONG CBS_DROPDOWN = 0x0002;
constexpr ULONG CBS_DROPDOWNLIST = 0x0004;

// Item indexes with a meaning of their own.
constexpr int32_t LIT_END = -1;             // LM_INSERTITEM: after the last
constexpr int32_t LIT_SORTASCENDING = -2;   // LM_INSERTITEM: before the first greater text
constexpr int32_t LIT_SORTDESCENDING = -3;  // LM_INSERTITEM: before the first smaller text
constexpr int32_t LIT_FIRST = -1;           // LM_QUERYSELECTION: from the start
constexpr int32_t LIT_NONE = -1;            // no item (no selection; LM_SELECTITEM: every item)
constexpr int32_t LIT_ERROR = -3;           // an index outside the list

// Messages to a list box or a combo box.  Indexes count from 0 at the top;
// an index outside the list is answered LIT_ERROR (0 for the messages that
// answer true or false).
constexpr ULONG LM_QUERYITEMCOUNT = 0x0160;       // → the number of items
constexpr ULONG LM_INSERTITEM = 0x0161;           // mp1 index or LIT_, mp2 const char * → its index
constexpr ULONG LM_SETTOPINDEX = 0x0162;          // mp1 index to show at the top → true
constexpr ULONG LM_DELETEITEM = 0x0163;           // mp1 index → the number left
constexpr ULONG LM_SELECTITEM = 0x0164;           // mp1 index (LIT_NONE: all), mp2 true select, false deselect
constexpr ULONG LM_QUERYSELECTION = 0x0165;       // mp1 LIT_FIRST or an index → the selected one after it, or LIT_NONE
constexpr ULONG LM_SETITEMTEXT = 0x0166;          // mp1 index, mp2 const char * → true
constexpr ULONG LM_QUERYITEMTEXTLENGTH = 0x0167;  // mp1 index → its length
constexpr ULONG LM_QUERYITEMTEXT = 0x0168;        // mp1 (index, buffer size), mp2 char * → characters copied
constexpr ULONG LM_QUERYTOPINDEX = 0x016B;        // → the index shown at the top
constexpr ULONG LM_DELETEALL = 0x016E;            // → true

// Notification codes (WM_CONTROL).
constexpr ULONG LN_SELECT = 1;     // the selection changed
constexpr ULONG LN_ENTER = 2;      // Enter or a double click on the selected item
constexpr ULONG LN_KILLFOCUS = 3;  // the list lost the focus
constexpr ULONG CBN_LBSELECT = 1;  // the chosen item (the field's text) changed
constexpr ULONG CBN_SHOWLIST = 2;  // the list dropped down

// The id of a combo box's list (a child of the combo box).
constexpr ULONG CBID_LIST = 0x029A;

}  // namespace tirel::platform
