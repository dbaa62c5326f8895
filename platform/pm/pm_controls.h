// Controls and dialogs: buttons, statics, entry fields, multi-line entry
// fields, dialogs loaded from templates and the message box.  Part of what
// the OS layer includes (through pm.h).
//
// Controls draw through the graphics interface in the system's plain look,
// their text in the default font (System Proportional, 10 points).  A
// control tells its owner what happened with WM_CONTROL, mp1 (its id, a
// notification code); keys it has no use for (Tab, Enter, Esc, the arrows
// it does not move by) go on to its owner, so that a dialog sees them.
//
// Sizing to the text (BS_AUTOSIZE, SS_AUTOSIZE): a width or height of 0 or
// less given at creation is replaced, the other kept, and the bottom-left
// corner stays.  With t the width of the text and h the height of a line of
// the default font (its largest ascender plus its largest descender, 17
// pixels):
//   push button                 t + 20 wide, h + 8 high
//   check box, radio button     h - 2 + 6 + t wide (the box, a gap, the text), h high
//   static text                 t wide, h high
#pragma once

#include "platform/pm/pm.h"

namespace tirel::platform {

// ---- buttons (WC_BUTTON) ------------------------------------------------------

// Kinds (the low four bits of the style) and flags.
constexpr ULONG BS_PUSHBUTTON = 0;
constexpr ULONG BS_CHECKBOX = 1;          // checked only by BM_SETCHECK
constexpr ULONG BS_AUTOCHECKBOX = 2;      // a click toggles the check
constexpr ULONG BS_RADIOBUTTON = 3;
constexpr ULONG BS_AUTORADIOBUTTON = 4;   // a click checks it and clears the rest of its group
constexpr ULONG BS_USERBUTTON = 7;        // the owner draws it (BN_PAINT)
constexpr ULONG BS_PRIMARYSTYLES = 0x000F;
constexpr ULONG BS_AUTOSIZE = 0x0200;
constexpr ULONG BS_DEFAULT = 0x0400;      // the push button that Enter presses in a dialog

// A radio button's group: the buttons from one with WS_GROUP up to the next
// window with WS_GROUP among the parent's children, in creation order.

// Messages.  BM_SETCHECK on an auto radio button clears the other buttons of
// its group, so that a group never has two checked.
constexpr ULONG BM_CLICK = 0x0120;           // as if clicked
constexpr ULONG BM_QUERYCHECKINDEX = 0x0121; // to a group's first button: the index of the checked one, -1: none
constexpr ULONG BM_QUERYHILITE = 0x0122;
constexpr ULONG BM_SETHILITE = 0x0123;       // mp1 1: drawn pressed
constexpr ULONG BM_QUERYCHECK = 0x0124;      // 1 checked, 0 not
constexpr ULONG BM_SETCHECK = 0x0125;        // mp1 the state; returns the previous one
constexpr ULONG BM_SETDEFAULT = 0x0126;      // mp1 1: BS_DEFAULT on

// Notifications.  A push button posts WM_COMMAND (its id, CMDSRC_PUSHBUTTON)
// to its owner; the other buttons send WM_CONTROL BN_CLICKED (and
// BN_DBLCLICKED for a double click).  A user button sends BN_PAINT, with mp2
// a USERBUTTON, each time after it painted its rim: after a paint, a
// highlight change and an enable change.  Its owner draws the inside, 4
// pixels in from each edge.
constexpr ULONG BN_CLICKED = 1;
constexpr ULONG BN_DBLCLICKED = 2;
constexpr ULONG BN_PAINT = 3;

constexpr ULONG BDS_HILITED = 0x0100;
constexpr ULONG BDS_DISABLED = 0x0200;
constexpr ULONG BDS_DEFAULT = 0x0400;
struct USERBUTTON {
  HWND hwnd;
  HPS hps;  // a space of the button itself, released after the notification
  ULONG fsState;
  ULONG fsStateOld;
};

// ---- statics (WC_STATIC) --------------------------------------------------------

constexpr ULONG SS_TEXT = 0x0001;
constexpr ULONG SS_AUTOSIZE = 0x0040;

// ---- entry fields (WC_ENTRYFIELD) -----------------------------------------------

// One line of text with a cursor and a selection.  ES_MARGIN draws a border
// outside the text: the window grows by es_margin on every side at creation
// (its corner moving by -es_margin), so the text keeps the size asked for.
// ES_AUTOSCROLL scrolls the text to keep the cursor in view; without it the
// text stops where the field is full.  The text limit starts at
// es_default_text_limit characters; typing beyond it does nothing.
constexpr ULONG ES_AUTOSCROLL = 0x0004;
constexpr ULONG ES_MARGIN = 0x0008;
constexpr ULONG ES_READONLY = 0x0040;
constexpr int32_t es_margin = 3;
constexpr int32_t es_default_text_limit = 32;

constexpr ULONG EM_QUERYCHANGED = 0x0140;  // 1 once changed since the last query
constexpr ULONG EM_QUERYSEL = 0x0141;      // (anchor, cursor) as shorts
constexpr ULONG EM_SETSEL = 0x0142;        // mp1 (anchor, cursor)
constexpr ULONG EM_SETTEXTLIMIT = 0x0143;  // mp1 the number of characters
constexpr ULONG EM_CLEAR = 0x0144;         // deletes the selection

constexpr ULONG EN_CHANGE = 4;  // the text changed by typing

// ---- multi-line entry fields (WC_MLE) -------------------------------------------

// Lines of text ("\n" between lines) with a cursor; Enter starts a new line,
// the arrows move by characters and lines, the field scrolls to keep the
// cursor in view.  MLS_BORDER draws a border inside the window.
constexpr ULONG MLS_BORDER = 0x0002;
constexpr ULONG MLS_READONLY = 0x0004;

constexpr ULONG MLM_SETTEXTLIMIT = 0x01B0;  // mp1 the number of characters (64 KiB at first)
constexpr ULONG MLM_QUERYSEL = 0x01B1;      // the cursor's character index
constexpr ULONG MLM_SETSEL = 0x01B2;        // mp1 the cursor's character index

constexpr ULONG MLN_CHANGE = 7;  // the text changed by typing

// ---- dialogs --------------------------------------------------------------------

// A dialog is a frame (title bar and border from its template) whose
// controls are its own children, made from the template's items; the
// window procedure given to WinLoadDlg gets its messages and leaves the rest
// to WinDefDlgProc.  WM_INITDLG comes after the controls are made, mp2 the
// creation parameters.
constexpr ULONG WM_INITDLG = 0x0043;
constexpr ULONG DID_OK = 1;
constexpr ULONG DID_CANCEL = 2;
constexpr ULONG DID_ERROR = 0xFFFF;

// Loads dialog template `id` (find_dialog_resource) hidden: 0 when there is
// no such template.
HWND WinLoadDlg(HWND parent, HWND owner, PFNWP dialog_proc, ULONG module, ULONG id, void *create_params);
// The default dialog procedure:
//   Enter       presses the focused push button, or else the default push
//               button (BS_DEFAULT), which posts WM_COMMAND with its own id;
//   Esc         sends WM_CLOSE to the dialog;
//   Tab         moves the focus to the next control that takes it (enabled,
//               shown, not a static) in creation order, Shift+Tab to the
//               previous; a radio group is one stop, at its checked button;
//   arrows      move the focus within the group (left and up back, right and
//               down on, wrapping), and check an auto radio button moved to;
//   WM_COMMAND  dismisses the dialog with the command id as result;
//   WM_CLOSE    dismisses it with DID_CANCEL;
// and the focus given to the dialog goes on to its last focused control (at
// first the first that takes it).  Everything else is the frame's.
MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Shows and activates the dialog and dispatches messages until it is
// dismissed; returns the result.  A dialog dismissed while system-modal
// leaves no window active (none other could be activated meanwhile): the
// caller activates what it wants then, or calls activate_after_dialog.  A WM_QUIT taken meanwhile ends the loop
// with DID_ERROR and is posted again.
ULONG WinProcessDlg(HWND hwnd);
bool WinDismissDlg(HWND hwnd, ULONG result);  // hides it and ends WinProcessDlg
// When no window is active, activates `owner` if it is a shown window,
// else the frontmost frame.
void activate_after_dialog(HWND owner);
// WinLoadDlg, WinProcessDlg, WinDestroyWindow and activate_after_dialog in one.
ULONG WinDlgBox(HWND parent, HWND owner, PFNWP dialog_proc, ULONG module, ULONG id, void *create_params);
MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2);
bool WinSetDlgItemText(HWND dialog, ULONG id, const char *text);
int32_t WinQueryDlgItemText(HWND dialog, ULONG id, int32_t buffer_size, char *buffer);  // length copied
int32_t WinQueryDlgItemTextLength(HWND dialog, ULONG id);

// ---- the message box ------------------------------------------------------------

// Buttons (the low four bits), icons and the default button.
constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_OKCANCEL = 0x0001;
constexpr ULONG MB_RETRYCANCEL = 0x0002;
constexpr ULONG MB_ABORTRETRYIGNORE = 0x0003;
constexpr ULONG MB_YESNO = 0x0004;
constexpr ULONG MB_YESNOCANCEL = 0x0005;
constexpr ULONG MB_CANCEL = 0x0006;
constexpr ULONG MB_ENTER = 0x0007;
constexpr ULONG MB_NOICON = 0x0000;
constexpr ULONG MB_ICONQUESTION = 0x0010;
constexpr ULONG MB_ICONEXCLAMATION = 0x0020;
constexpr ULONG MB_ICONASTERISK = 0x0030;
constexpr ULONG MB_ICONHAND = 0x0040;
constexpr ULONG MB_DEFBUTTON1 = 0x0000;
constexpr ULONG MB_DEFBUTTON2 = 0x0100;
constexpr ULONG MB_DEFBUTTON3 = 0x0200;

// What WinMessageBox returns: the button chosen (also the id of its push
// button in the box), MBID_ERROR when the box cannot be shown.
constexpr ULONG MBID_OK = 1;
constexpr ULONG MBID_CANCEL = 2;
constexpr ULONG MBID_ABORT = 3;
constexpr ULONG MBID_RETRY = 4;
constexpr ULONG MBID_IGNORE = 5;
constexpr ULONG MBID_YES = 6;
constexpr ULONG MBID_NO = 7;
constexpr ULONG MBID_ENTER = 9;
constexpr ULONG MBID_ERROR = 0xFFFF;

// The box is a system-modal dialog centred on the desktop, owned by
// `owner`: the icon, the text (one line per "\n") and a row of push
// buttons, the first (or the MB_DEFBUTTONn) the default.  It waits in a
// modal loop over the same input as every other loop and returns the button
// pressed; Esc and the close gesture give MBID_CANCEL when the box has a
// Cancel button, otherwise its only button (MB_OK, MB_ENTER) or nothing.  A
// WM_QUIT taken meanwhile ends the box with MBID_ERROR and is posted again.
// Input scripts reach its buttons with "move item 0 ID" while it is up.
ULONG WinMessageBox(HWND parent, HWND owner, const char *text, const char *caption, ULONG id, ULONG style);

}  // namespace tirel::platform
