// Presentation spaces: where a drawing call on an HPS may put pixels.  The
// graphics interface keeps its attributes beside these.
#pragma once

#include "platform/pm/desktop.h"

namespace tirel::platform {

HPS presentation_create(HWND hwnd, bool painting, const Region &paint_area);
PresentationSpace *presentation_of(HPS hps);  // null for a bad handle
bool presentation_release(HPS hps);

// Where drawing through the space lands, in desktop coordinates: the
// window's visible region, within the paint area while painting; for a
// space of WinGetPS on a window of a CS_NOCLIPCHILDREN class, the part that
// the window and its children show.
Region drawing_clip(const PresentationSpace &ps);

}  // namespace tirel::platform
