// The message box (WinMessageBox, declared in pm_controls.h) is a dialog
// made from a template built for its text, icon and buttons.
#pragma once

#include "platform/pm/desktop.h"

namespace tirel::platform {

void register_message_box_classes(Desktop &d);

// The box's window while one is up (0 otherwise), for scripts and tests.
HWND message_box_window();

}  // namespace tirel::platform
