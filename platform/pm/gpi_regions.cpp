// Regions and clipping through a presentation space, copies of blocks of
// pixels, coordinate conversion and the device's capabilities.
#include <algorithm>

#include "platform/pm/gpi_pixel_rules.h"
#include "platform/pm/gpi_space.h"

namespace tirel::platform {

// Returns 0, creating nothing, for an unknown space, a negative count or a null array with a
// positive count. A count of 0 is valid and gives an empty region that GpiSetRegion can fill
// later.
HRGN GpiCreateRegion(HPS hps, int32_t count, const Rect *rects) {
  if (!gpi_space(hps) || count < 0 || (count > 0 && !rects)) return 0;
  HRGN h = region_create();
  *region_of(h) = Region::from_rects(std::vector<Rect>(rects, rects + count));
  return h;
}

// The clip region belongs to its space and is not destroyed from outside.
bool GpiDestroyRegion(HPS hps, HRGN region) {
  PresentationSpace *ps = gpi_space(hps);
  // Refuses the space's selected clip region, since destroying it would leave clip_region naming a
  // dead handle; GpiSetClipRegion must deselect it first.
  if (!ps || !region || ps->gpi.clip_region == region) return false;
  return region_destroy(region);
}

// Replaces the whole contents in place, so the handle stays the same for whoever holds it; a count
// of 0 empties the region.
bool GpiSetRegion(HPS hps, HRGN region, int32_t count, const Rect *rects) {
  Region *r = region_of(region);
  if (!gpi_space(hps) || !r || count < 0 || (count > 0 && !rects)) return false;
  *r = Region::from_rects(std::vector<Rect>(rects, rects + count));
  return true;
}

int32_t GpiCombineRegion(HPS hps, HRGN destination, HRGN source1, HRGN source2, int32_t mode) {
  Region *d = region_of(destination), *a = region_of(source1);
  // A copy ignores source2, so that handle need not name a region in this mode.
  Region *b = mode == CRGN_COPY ? a : region_of(source2);
  if (!gpi_space(hps) || !d || !a || !b) return RGN_ERROR;
  // Works on a copy, so the destination may be one of the sources, and an unknown mode returns
  // with the destination untouched.
  Region result = *a;
  switch (mode) {
    case CRGN_COPY: break;
    case CRGN_OR: result.unite(*b); break;
    case CRGN_AND: result.intersect(*b); break;
    case CRGN_DIFF: result.subtract(*b); break;
    // Union minus intersection: columns 0 to 9 with columns 5 to 14 unite to 0 to 14, lose the
    // shared 5 to 9, and leave 0 to 4 and 10 to 14.
    case CRGN_XOR: {
      Region both = *a;
      both.intersect(*b);
      result.unite(*b);
      result.subtract(both);
      break;
    }
    default: return RGN_ERROR;
  }
  *d = result;
  return d->complexity();
}

// The box keeps the exclusive right and top edges of the extents, unlike GpiQueryClipBox, which
// returns inclusive ones.
int32_t GpiQueryRegionBox(HPS hps, HRGN region, Rect *box) {
  Region *r = region_of(region);
  if (!gpi_space(hps) || !r || !box) return RGN_ERROR;
  *box = r->extents();
  return r->complexity();
}

// Hands out the rectangles in portions: ircStart is the 1-based number of the first one wanted,
// crc the room in rects, and crcReturned the number written. A caller continues by raising
// ircStart by crcReturned, keeping the same bound and direction so that the order stays the same.
bool GpiQueryRegionRects(HPS hps, HRGN region, const Rect *bound, RGNRECT *control, Rect *rects) {
  Region *r = region_of(region);
  if (!gpi_space(hps) || !r || !control || control->ircStart < 1) return false;
  ULONG dir = control->ulDirection;
  if (dir < RECTDIR_LFRT_TOPBOT || dir > RECTDIR_RTLF_BOTTOP) return false;
  // Cutting to the bound happens on a copy; the region itself must not change in a query.
  Region part = *r;
  if (bound) part.intersect(*bound);
  std::vector<Rect> all = part.rects();
  bool top_first = dir == RECTDIR_LFRT_TOPBOT || dir == RECTDIR_RTLF_TOPBOT;
  bool left_first = dir == RECTDIR_LFRT_TOPBOT || dir == RECTDIR_LFRT_BOTTOP;
  // Rows come first, told apart by their bottom edge, and the horizontal direction only decides
  // between rectangles with equal yBottom.
  std::stable_sort(all.begin(), all.end(), [&](const Rect &a, const Rect &b) {
    if (a.yBottom != b.yBottom) return top_first ? a.yBottom > b.yBottom : a.yBottom < b.yBottom;
    return left_first ? a.xLeft < b.xLeft : a.xLeft > b.xLeft;
  });
  ULONG first = control->ircStart - 1;
  // With 5 rectangles, ircStart 4 and crc 10, first is 3 and n is min(10, 2) = 2. A start past the
  // end gives 0 and still succeeds; without the test the subtraction would go below zero.
  ULONG n = first < all.size() ? std::min<ULONG>(control->crc, ULONG(all.size()) - first) : 0;
  if (n > 0 && !rects) return false;
  for (ULONG i = 0; i < n; ++i) rects[i] = all[first + i];
  control->crcReturned = n;
  return true;
}

// Handle 0 removes the clip region and answers RGN_RECT. The former handle is reported only once
// the new one has proved valid, so a failed call leaves both the selection and *previous alone.
int32_t GpiSetClipRegion(HPS hps, HRGN region, HRGN *previous) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps || (region && !region_of(region))) return RGN_ERROR;
  if (previous) *previous = ps->gpi.clip_region;
  ps->gpi.clip_region = region;
  return region ? region_of(region)->complexity() : RGN_RECT;
}

HRGN GpiQueryClipRegion(HPS hps) {
  PresentationSpace *ps = gpi_space(hps);
  return ps ? ps->gpi.clip_region : 0;
}

// Path 0 drops the clip path and leaves a path under construction alone. Path 1 must have been
// ended; it is used up here, so a second call needs a newly built path.
bool GpiSetClipPath(HPS hps, int32_t path, ULONG options) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps) return false;
  GpiState &g = ps->gpi;
  if (path == 0) {
    g.clip_path.reset();
    return true;
  }
  if (path != 1 || g.path_state != GpiState::PathState::ended) return false;
  Region area = fill_pixels(g.path, (options & SCP_WINDING) != 0, gpi_bounds(*ps));
  g.path.clear();
  g.path_state = GpiState::PathState::none;
  // Without an earlier clip path there is nothing to intersect, and the new area stands alone even
  // with SCP_AND.
  if ((options & SCP_AND) && g.clip_path) area.intersect(*g.clip_path);
  g.clip_path = area;
  return true;
}

int32_t GpiQueryClipBox(HPS hps, Rect *box) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps || !box) return RGN_ERROR;
  Region clip = gpi_clip_in_space(*ps);
  if (clip.empty()) {
    *box = Rect{0, 0, -1, -1};
    return RGN_NULL;
  }
  // Extents end one past the last pixel, while the caller gets inclusive edges: columns 10 to 19
  // have xRight 20 and are reported as 19.
  Rect e = clip.extents();
  *box = Rect{e.xLeft, e.yBottom, e.xRight - 1, e.yTop - 1};
  return clip.complexity();
}

// Only checks its arguments: the points keep their values, whichever pair of known spaces is
// named.
bool GpiConvert(HPS hps, int32_t from, int32_t to, int32_t count, Point *points) {
  auto known = [](int32_t space) { return space >= CVTC_WORLD && space <= CVTC_DEVICE; };
  return gpi_space(hps) && known(from) && known(to) && count >= 0 && (count == 0 || points);
}

// Three points: target bottom-left, target top-right (exclusive), source
// bottom-left.  A fourth (the source's top-right) must give the same size.
int32_t GpiBitBlt(HPS target, HPS source, int32_t count, const Point *points, int32_t rop, ULONG) {
  PresentationSpace *ps = gpi_space(target);
  if (!ps || source != target || rop != ROP_SRCCOPY || (count != 3 && count != 4) || !points) return GPI_ERROR;
  Rect to{points[0].x, points[0].y, points[1].x, points[1].y};
  if (count == 4 && (points[3].x - points[2].x != to.xRight - to.xLeft ||
                     points[3].y - points[2].y != to.yTop - to.yBottom))
    return GPI_ERROR;
  // An empty or reversed target copies nothing and counts as success.
  if (to.xLeft >= to.xRight || to.yBottom >= to.yTop) return GPI_OK;
  Point o = gpi_origin(*ps);
  Region area(Rect{to.xLeft + o.x, to.yBottom + o.y, to.xRight + o.x, to.yTop + o.y});
  // Only the target is clipped; the source rectangle is not tested here.
  area.intersect(gpi_clip(*ps));
  // The distance runs from source to target, 20 for a source at x 10 and a target at x 30. The
  // origin would cancel out, so space coordinates serve.
  desktop().screen.shift(area, to.xLeft - points[2].x, to.yBottom - points[2].y);
  return GPI_OK;
}

HDC GpiQueryDevice(HPS hps) { return gpi_space(hps) ? display_device : 0; }

bool DevQueryCaps(HDC device, int32_t start, int32_t count, int32_t *values) {
  if (device != display_device || start < 0 || count < 0 || (count > 0 && !values)) return false;
  for (int32_t i = 0; i < count; ++i) {
    switch (start + i) {
      case CAPS_WIDTH: values[i] = pm_desktop_width; break;
      case CAPS_HEIGHT: values[i] = pm_desktop_height; break;
      case CAPS_HORIZONTAL_RESOLUTION:
      case CAPS_VERTICAL_RESOLUTION: values[i] = pm_pixels_per_metre; break;
      case CAPS_COLORS: values[i] = 1 << 24; break;
      case CAPS_HORIZONTAL_FONT_RES:
      case CAPS_VERTICAL_FONT_RES: values[i] = pm_dots_per_inch; break;
      // An index without a case yields 0 rather than failing the call, so a caller can ask for a
      // whole range at once.
      default: values[i] = 0;
    }
  }
  return true;
}

}  // namespace tirel::platform
