// A region of pixels over pixman: a set of rectangles in one coordinate
// system (which one is the holder's business; y may grow either way).
#pragma once

#include <pixman.h>

#include <vector>

#include "platform/pm/pm.h"

namespace tirel::platform {

class Region {
 public:
  Region() { pixman_region32_init(&r_); }
  explicit Region(const Rect &rect);
  // The union of the rectangles (which may overlap); empty ones are skipped.
  static Region from_rects(const std::vector<Rect> &rects);
  Region(const Region &other);
  Region &operator=(const Region &other);
  ~Region() { pixman_region32_fini(&r_); }

  bool empty() const { return !pixman_region32_not_empty(&r_); }
  Rect extents() const;
  std::vector<Rect> rects() const;
  bool contains(Point p) const;

  void clear() { pixman_region32_clear(&r_); }
  void unite(const Region &other) { pixman_region32_union(&r_, &r_, &other.r_); }
  void unite(const Rect &rect) { unite(Region(rect)); }
  void intersect(const Region &other) { pixman_region32_intersect(&r_, &r_, &other.r_); }
  void intersect(const Rect &rect) { intersect(Region(rect)); }
  void subtract(const Region &other) { pixman_region32_subtract(&r_, &r_, &other.r_); }
  void subtract(const Rect &rect) { subtract(Region(rect)); }
  void translate(int32_t dx, int32_t dy) { pixman_region32_translate(&r_, dx, dy); }
  bool operator==(const Region &other) const { return pixman_region32_equal(&r_, &other.r_); }

  // Replaces the region by one of at most `limit` rectangles that covers it,
  // merging the rectangles whose bounding box adds the least area.
  void merge_to(int limit);
  // RGN_NULL, RGN_RECT or RGN_COMPLEX.
  int32_t complexity() const;

 private:
  pixman_region32_t r_;
};

// Regions by handle, for the calls that take an HRGN.
HRGN region_create();
bool region_destroy(HRGN hrgn);
Region *region_of(HRGN hrgn);  // null for a bad handle

}  // namespace tirel::platform
