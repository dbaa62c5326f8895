// A plain message box: a small frame in the middle of the desktop showing
// the text (as its client's window text, until text drawing comes) and one
// OK button.  It runs a modal loop over the same input as every other loop,
// and ends with a click on the button, Enter, Esc, space or the close
// gesture.  Mouse input to other windows is shut out while it is up.
#pragma once

#include "platform/pm/pm.h"

namespace tirel::platform {

constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MBID_OK = 1;
constexpr ULONG MBID_ERROR = 0xFFFF;

// Returns MBID_OK once the box is dismissed (MBID_ERROR when it cannot be
// shown); a WM_QUIT taken meanwhile ends the box and is posted again.
ULONG WinMessageBox(HWND parent, HWND owner, const char *text, const char *caption, ULONG id, ULONG style);

// The box's client while one is up (0 otherwise), for scripts and tests.
HWND message_box_client();

}  // namespace tirel::platform
