// A real display: the desktop shown in an SDL2 window, scaled to fit the
// screen, with its mouse and keyboard turned into the same input as the
// script's.  It opens only when asked (TIREL_DISPLAY=1 in the environment)
// and a display is there; otherwise the desktop stays headless.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pm/pm.h"

namespace tirel::platform {

bool display_open();  // opens it on the first call when asked; true while open
void display_close();
// Shows the framebuffer if it changed and turns waiting real events into
// input; never waits.  True when input came.
bool display_poll();
// Waits for a real event for at most `ms` (forever when none); true when
// one came.
bool display_wait(std::optional<uint64_t> ms);
// The pointer whose picture the SDL window shows as its cursor (0: the
// cursor is hidden), brought up to date first; for tests.
HPOINTER display_cursor();
// The pixel the SDL window shows at desktop pixel (x, y) from the top left
// (0xRRGGBB), for tests.
uint32_t display_pixel(int x, int y);

}  // namespace tirel::platform
