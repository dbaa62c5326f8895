// The frame window class and its parts (see pm_frames.h for the layout and
// the gestures), as the rest of the system sees them.
#pragma once

#include <string>

#include "platform/pm/desktop.h"
#include "platform/pm/resources.h"

namespace tirel::platform {

void register_frame_classes(Desktop &d);

// The frame's window procedure and the bytes of window words it uses (from
// offset 0), for classes built on frames: a dialog is a frame with its
// controls as children.
MRESULT frame_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
ULONG frame_window_words();
// The icon a frame made with FCF_ICON shows in its system menu button, or
// nullptr.
const IconTemplate *frame_icon(HWND frame);
void register_scroll_bar_class(Desktop &d);

// The band round a frame, per side.  It depends on the scroll bars alone:
// with them the sides take 2 SV_CXSIZEBORDER - 2 + SV_CYHSCROLL -
// SV_CXVSCROLL across and 2 SV_CYSIZEBORDER + SV_CXVSCROLL - SV_CYHSCROLL
// up; without them SV_CXSIZEBORDER - 2 across and SV_CYSIZEBORDER up.  These
// are the OS layer's own sums, so a frame it sizes for a client of w x h
// leaves the client exactly w x h.
struct FrameBorder {
  int32_t left, bottom, right, top;
};
FrameBorder frame_border(ULONG frame_flags);

// A named part of a window for input scripts, as a desktop point (its
// centre, or for a border a point on it).  `hwnd` is a frame, its client or a
// scroll bar; the names are listed in input_script.cpp.
bool frame_part_point(HWND hwnd, const std::string &name, Point *desktop_point);
bool scroll_bar_part_point(HWND scroll_bar, const std::string &name, Point *desktop_point);

}  // namespace tirel::platform
