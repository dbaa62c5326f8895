// The test interface over the window system.
#include <tirel/testing.h>

#include <algorithm>

#include "platform/pm/clock.h"
#include "platform/pm/desktop.h"
#include "platform/pm/input_script.h"
#include "platform/pm/windows.h"

using namespace tirel::platform;

extern "C" int tirel_test_input(const char *line) {
  return line ? execute_script_line(line, false) : -1;
}

// (x, y) counts rows from the top.
extern "C" uint32_t tirel_test_pixel(int x, int y) {
  return desktop().screen.pixel(x, pm_desktop_height - 1 - y);
}

extern "C" int tirel_test_screenshot(const char *png_path, int hwnd) {
  if (!png_path) return -1;
  Rect area{0, 0, pm_desktop_width, pm_desktop_height};
  if (hwnd) {
    Window *w = window_of(HWND(hwnd));
    if (!w) return -1;
    area = desktop_rect(*w);
  }
  return desktop().screen.write_png(png_path, area) ? 0 : -1;
}

extern "C" void tirel_test_virtual_clock(int on) { clock_set_virtual(on != 0); }

// Returns how many beeps there were; the first `max` of them are copied.
extern "C" int tirel_test_beeps(int *frequency, int *duration, int max) {
  const auto &beeps = desktop().beeps;
  int n = int(beeps.size());
  for (int i = 0; i < std::min(n, max); ++i) {
    if (frequency) frequency[i] = beeps[size_t(i)].first;
    if (duration) duration[i] = beeps[size_t(i)].second;
  }
  return n;
}
