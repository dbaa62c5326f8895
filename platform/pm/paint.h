// Invalid regions and the WM_PAINT they bring.
#pragma once

#include "platform/pm/desktop.h"

namespace tirel::platform {

// Adds to the update regions of `root` and its shown descendants what each
// shows of `area` (desktop coordinates).
void invalidate_area(Window &root, const Region &area);
// Adds `area` (window coordinates) to the window's update region, merged to
// at most max_update_rects rectangles; a growth makes a WM_PAINT due.
constexpr int max_update_rects = 10;
void add_update(Window &w, const Region &area);

// Sends WM_PAINT to every window that paints synchronously and has one due.
// Called at the end of each call that may invalidate; nested calls leave it
// to the outermost.
void flush_sync_paints();

// The first window (parents before children) with a WM_PAINT due that the
// filter takes, or null.
Window *next_paint_window(HWND hwnd_filter);

// Delivers WM_PAINT: first WM_ERASEBACKGROUND, whose non-zero answer fills
// the update region white, then WM_PAINT itself.
MRESULT paint_window(HWND hwnd);

}  // namespace tirel::platform
