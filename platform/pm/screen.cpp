// The framebuffer, its colours and its screenshots.
#include "platform/pm/screen.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tirel::platform {

// Holds the desktop image in one Cairo surface, created and filled with the background colour here
// and destroyed with the object. Code that touches pixel memory directly reaches it through row(),
// which turns bottom-up desktop y into top-down surface rows. It flushes the surface first and
// marks it dirty after writing, so that Cairo's drawing and the raw accesses see each other's
// results. Screenshots go through Cairo instead.
Screen::Screen()
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, pm_desktop_width,
                                          pm_desktop_height)) {
  fill(Region(Rect{0, 0, pm_desktop_width, pm_desktop_height}), desktop_background_rgb);
}

Screen::~Screen() { cairo_surface_destroy(surface_); }

// Does no range check, so callers clip y to the desktop first. y = 0 gives the last surface row.
// The stride is in bytes, hence the cast only after the offset is added.
uint32_t *Screen::row(int32_t y) const {
  unsigned char *data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  return reinterpret_cast<uint32_t *>(data + size_t(pm_desktop_height - 1 - y) * size_t(stride));
}

uint32_t Screen::pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= pm_desktop_width || y >= pm_desktop_height) return 0;
  cairo_surface_flush(surface_);
  // The top byte of an RGB24 pixel is unused and may hold anything, so it is masked off.
  return row(y)[x] & 0xFFFFFF;
}

void Screen::fill(const Region &area, uint32_t rgb) {
  transform(area, [rgb](int32_t, int32_t, uint32_t) { return rgb; });
}

void Screen::shift(const Region &destination, int32_t dx, int32_t dy) {
  Region clipped = destination;
  clipped.intersect(Rect{0, 0, pm_desktop_width, pm_desktop_height});
  Region sources = clipped;
  sources.translate(-dx, -dy);
  // Pixels whose source lies off the desktop drop out here and keep their old contents.
  sources.intersect(Rect{0, 0, pm_desktop_width, pm_desktop_height});
  if (sources.empty()) return;
  // The source pixels are copied out first: source and destination overlap.
  Rect box = sources.extents();
  int32_t w = box.xRight - box.xLeft;
  std::vector<uint32_t> saved(size_t(w) * size_t(box.yTop - box.yBottom));
  cairo_surface_flush(surface_);
  for (int32_t y = box.yBottom; y < box.yTop; ++y)
    std::memcpy(&saved[size_t(y - box.yBottom) * size_t(w)], row(y) + box.xLeft, size_t(w) * 4);
  // Back to destination positions, now only those with a source on the desktop.
  sources.translate(dx, dy);
  for (const Rect &r : sources.rects())
    for (int32_t y = r.yBottom; y < r.yTop; ++y) {
      const uint32_t *from = &saved[size_t(y - dy - box.yBottom) * size_t(w)];
      uint32_t *to = row(y);
      // With dx = 10 and box.xLeft = 40, x = 50 reads from[0], the pixel saved from column 40.
      for (int32_t x = r.xLeft; x < r.xRight; ++x) to[x] = from[x - dx - box.xLeft];
    }
  cairo_surface_mark_dirty(surface_);
}

bool Screen::write_png(const char *path, const Rect &rect) const {
  Rect r{std::max(rect.xLeft, 0), std::max(rect.yBottom, 0),
         std::min(rect.xRight, pm_desktop_width), std::min(rect.yTop, pm_desktop_height)};
  if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) return false;
  cairo_surface_t *shot =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.xRight - r.xLeft, r.yTop - r.yBottom);
  cairo_t *cr = cairo_create(shot);
  // Cairo counts from the top, so the rectangle's top edge lies pm_desktop_height - r.yTop rows
  // down; moving the source up by that much puts it at row 0 of the shot.
  cairo_set_source_surface(cr, surface_, -r.xLeft, -(pm_desktop_height - r.yTop));
  cairo_paint(cr);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(shot, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(shot);
  return ok;
}

// The default colour table.  Indexes it does not hold give black.
uint32_t rgb_of_colour(int32_t colour) {
  // Results have a zero top byte, the form in which Screen::fill takes its colour.
  switch (colour) {
    case CLR_WHITE: return 0xFFFFFF;
    case CLR_BLACK: return 0x000000;
    case 0: return 0xFFFFFF;  // the background colour
    case CLR_BLUE: return 0x0000FF;
    case CLR_RED: return 0xFF0000;
    case CLR_PINK: return 0xFF00FF;
    case CLR_GREEN: return 0x00FF00;
    case CLR_CYAN: return 0x00FFFF;
    case CLR_YELLOW: return 0xFFFF00;
    case 7: return 0x000000;  // neutral
    case 8: return 0x808080;  // dark grey
    case 9: return 0x000080;  // dark blue
    case 10: return 0x800000;  // dark red
    case 11: return 0x800080;  // dark pink
    case 12: return 0x008000;  // dark green
    case 13: return 0x008080;  // dark cyan
    case 14: return 0x808000;  // brown
    case CLR_PALEGRAY: return 0xCCCCCC;
    default: return 0x000000;
  }
}

}  // namespace tirel::platform
