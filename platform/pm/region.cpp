// Regions over pixman, and the handle table of regions.
#include "platform/pm/region.h"

#include <algorithm>
#include <climits>

#include "platform/pm/desktop.h"

namespace tirel::platform {

namespace {

Rect rect_of(const pixman_box32_t &b) { return {b.x1, b.y1, b.x2, b.y2}; }
int64_t area(const Rect &r) { return int64_t(r.xRight - r.xLeft) * (r.yTop - r.yBottom); }
Rect bounding(const Rect &a, const Rect &b) {
  return {std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
          std::max(a.yTop, b.yTop)};
}

}  // namespace

Region::Region(const Rect &rect) {
  if (rect.xLeft < rect.xRight && rect.yBottom < rect.yTop)
    pixman_region32_init_rect(&r_, rect.xLeft, rect.yBottom, uint32_t(rect.xRight - rect.xLeft),
                              uint32_t(rect.yTop - rect.yBottom));
  else
    pixman_region32_init(&r_);
}

Region::Region(const Region &other) {
  pixman_region32_init(&r_);
  pixman_region32_copy(&r_, &other.r_);
}

Region &Region::operator=(const Region &other) {
  if (this != &other) pixman_region32_copy(&r_, &other.r_);
  return *this;
}

Rect Region::extents() const {
  if (empty()) return {0, 0, 0, 0};
  return rect_of(*pixman_region32_extents(&r_));
}

std::vector<Rect> Region::rects() const {
  int n = 0;
  const pixman_box32_t *boxes = pixman_region32_rectangles(&r_, &n);
  std::vector<Rect> out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) out.push_back(rect_of(boxes[i]));
  return out;
}

bool Region::contains(Point p) const {
  return pixman_region32_contains_point(&r_, p.x, p.y, nullptr);
}

// Pixman splits overlapping rectangles into bands, so a merged set may come
// back as more rectangles than it was made of; after a few rounds the
// bounding box is taken, which always fits.
void Region::merge_to(int limit) {
  for (int round = 0; round < 8; ++round) {
    std::vector<Rect> rs = rects();
    if (int(rs.size()) <= limit) return;
    while (int(rs.size()) > limit) {
      size_t best_i = 0, best_j = 1;
      int64_t best_cost = INT64_MAX;
      for (size_t i = 0; i < rs.size(); ++i)
        for (size_t j = i + 1; j < rs.size(); ++j) {
          int64_t cost = area(bounding(rs[i], rs[j])) - area(rs[i]) - area(rs[j]);
          if (cost < best_cost) best_cost = cost, best_i = i, best_j = j;
        }
      rs[best_i] = bounding(rs[best_i], rs[best_j]);
      rs.erase(rs.begin() + long(best_j));
    }
    clear();
    for (const Rect &r : rs) unite(r);
  }
  if (int(rects().size()) > limit) *this = Region(extents());
}

int32_t Region::complexity() const {
  int n = pixman_region32_n_rects(&r_);
  return n == 0 ? RGN_NULL : n == 1 ? RGN_RECT : RGN_COMPLEX;
}

HRGN region_create() {
  auto &regions = desktop().regions;
  HRGN h = regions.next_handle++;
  regions.table.emplace(h, Region());
  return h;
}

bool region_destroy(HRGN hrgn) { return desktop().regions.table.erase(hrgn) != 0; }

Region *region_of(HRGN hrgn) {
  auto &table = desktop().regions.table;
  auto it = table.find(hrgn);
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace tirel::platform
