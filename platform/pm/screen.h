// The desktop's framebuffer: 32-bit pixels (0x00RRGGBB) in a Cairo image
// surface, so that drawing code can use Cairo on it.  Positions here are
// desktop coordinates with the origin at the bottom left; the surface's rows
// run from the top, and this is the one place that turns one into the other.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "platform/pm/pm.h"
#include "platform/pm/region.h"

namespace tirel::platform {

class Screen {
 public:
  Screen();
  ~Screen();
  Screen(const Screen &) = delete;
  Screen &operator=(const Screen &) = delete;

  cairo_surface_t *surface() const { return surface_; }
  uint32_t pixel(int32_t x, int32_t y) const;  // desktop coordinates
  void fill(const Region &area, uint32_t rgb);
  // Copies the pixels of `destination` from where they are (dx, dy) away.
  void shift(const Region &destination, int32_t dx, int32_t dy);
  // Replaces each pixel p at desktop (x, y) of the area by f(x, y, p).
  template <class F>
  void transform(const Region &area, F f);
  // A PNG of the rectangle; false when it cannot be written.
  bool write_png(const char *path, const Rect &rect) const;

 private:
  uint32_t *row(int32_t y) const;  // the row of desktop y
  cairo_surface_t *surface_;
};

template <class F>
void Screen::transform(const Region &area, F f) {
  Region clipped = area;
  clipped.intersect(Rect{0, 0, pm_desktop_width, pm_desktop_height});
  cairo_surface_flush(surface_);
  for (const Rect &r : clipped.rects())
    for (int32_t y = r.yBottom; y < r.yTop; ++y) {
      uint32_t *p = row(y);
      for (int32_t x = r.xLeft; x < r.xRight; ++x) p[x] = f(x, y, p[x] & 0xFFFFFF);
    }
  cairo_surface_mark_dirty(surface_);
}

// The RGB value of a colour index of the default colour table.
uint32_t rgb_of_colour(int32_t colour);

constexpr uint32_t desktop_background_rgb = 0x4A7090;

}  // namespace tirel::platform
