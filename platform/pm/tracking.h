// Following the pointer while button 1 is held: the modal loop under frame
// moves and sizes, WinTrackRect and the scroll bars' thumbs.
#pragma once

#include <functional>

#include "platform/pm/pm.h"

namespace tirel::platform {

enum class TrackEnd { released, cancelled };

// Takes the mouse input (queued first, then from the script or the display)
// and calls `moved` with each desktop position of the pointer, the release's
// included, until button 1 is up.  Esc cancels.  Other keys are dropped;
// pending WM_PAINT messages are dispatched on the way.  When no input can
// come any more (no script line, no display) and the button is still down,
// the tracking ends as if released there: a scripted run never hangs.
TrackEnd follow_pointer(const std::function<void(Point)> &moved);

// Where tracking measures from: the pointer of the last input message taken
// (the press that started the gesture).
Point tracking_start_point();

}  // namespace tirel::platform
