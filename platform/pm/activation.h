// Activation, focus and capture kept right while windows go away.
#pragma once

#include "platform/pm/pm.h"

namespace tirel::platform {

// Before the window (a top-level one or any other) is hidden or destroyed:
// if the active frame is in it, sends WM_ACTIVATE 0 and leaves no frame
// active.  Returns whether it did.
bool deactivate_before_removal(HWND hwnd);
// Activates the frontmost shown, enabled top-level window, if any.
void activate_next_frame();
// Forgets focus, capture and system modality held by the window.
void forget_window(HWND hwnd);
// Whether mouse input may go to this window now (system modality).
bool input_allowed(HWND hwnd);

}  // namespace tirel::platform
