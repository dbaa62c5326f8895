// The queue's internals shared with the input and the window code.
#pragma once

#include "platform/pm/desktop.h"

namespace tirel::platform {

bool message_pending();  // posted or input messages wait
void purge_posted(HWND hwnd);
void queue_input(ULONG msg, MPARAM mp1, MPARAM mp2);
bool filter_takes(HWND hwnd, ULONG msg, HWND hwnd_filter, ULONG first, ULONG last);
// Takes (or with remove false, reads) the next message, without reading the
// input script.  A key taken is translated first (menus, accelerators).
bool take_message(QueuedMessage *message, HWND hwnd_filter, ULONG first, ULONG last, bool remove);

}  // namespace tirel::platform
