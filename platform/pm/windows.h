// The window tree: finding windows, their places on the desktop, and what
// part of the desktop each one shows.
#pragma once

#include <functional>

#include "platform/pm/desktop.h"

namespace tirel::platform {

Point desktop_origin(const Window &w);  // bottom-left corner on the desktop
Rect desktop_rect(const Window &w);
bool is_shown(const Window &w);  // it and every ancestor have WS_VISIBLE
bool is_enabled(const Window &w);  // neither it nor an ancestor is disabled
bool is_descendant(HWND hwnd, HWND ancestor);  // or the window itself
HWND top_level_of(HWND hwnd);  // the ancestor that is a child of the desktop
HWND frame_client(HWND frame);  // the FID_CLIENT child, or the frame itself
bool syncpaints(const Window &w);

// Calls f for the window and every descendant, parents before children,
// front to back among siblings.  f must not change the tree.
void for_each_in_tree(Window &root, const std::function<void(Window &)> &f);

// The part of the desktop that the window and its descendants show, and the
// part that the window alone shows (without its children), in desktop
// coordinates.
Region footprint(const Window &w);
Region visible_region(const Window &w);

// The frontmost shown window under a desktop point (the desktop if none).
Window &window_at(Point desktop_point);

}  // namespace tirel::platform
