// What the window procedures share with the keyboard translation.
#pragma once

#include "oslayer/connection.h"

namespace tirel::oslayer {

// WM_CHAR to a program window's client: posts the key event (or an update
// event for a key without a key code) and records the keyboard snapshot.
MRESULT translate_key(HWND client, MPARAM mp1, MPARAM mp2);

}  // namespace tirel::oslayer
