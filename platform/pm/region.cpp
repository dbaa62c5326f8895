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

Region Region::from_rects(const std::vector<Rect> &rects) {
  std::vector<pixman_box32_t> boxes;
  boxes.reserve(rects.size());
  for (const Rect &r : rects)
    if (r.xLeft < r.xRight && r.yBottom < r.yTop) boxes.push_back({r.xLeft, r.yBottom, r.xRight, r.yTop});
  Region out;
  pixman_region32_fini(&out.r_);
  pixman_region32_init_rects(&out.r_, boxes.data(), int(boxes.size()));
  return out;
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

// Merges one pair of rectangles at a time into their bounding box: the pair
// that leaves the fewest rectangles (pixman splits overlapping rectangles
// into bands, so a merge can add as many as it removes), and of those the
// one that adds the least area.  If merging stops helping, the bounding box
// of the whole region is taken, which always fits.
void Region::merge_to(int limit) {
  for (int round = 0; round < 64; ++round) {
    std::vector<Rect> rs = rects();
    if (int(rs.size()) <= limit) return;
    Region best;
    size_t best_count = SIZE_MAX;
    int64_t best_cost = INT64_MAX;
    for (size_t i = 0; i < rs.size(); ++i)
      for (size_t j = i + 1; j < rs.size(); ++j) {
        Rect box = bounding(rs[i], rs[j]);
        Region merged = *this;
        merged.unite(box);
        size_t count = size_t(pixman_region32_n_rects(&merged.r_));
        int64_t cost = area(box) - area(rs[i]) - area(rs[j]);
        if (count < best_count || (count == best_count && cost < best_cost))
          best = merged, best_count = count, best_cost = cost;
      }
    if (best_count >= rs.size()) break;
    *this = best;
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
