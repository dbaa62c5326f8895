// Update regions, WM_PAINT, and painting into the framebuffer.
#include "platform/pm/paint.h"

#include "platform/pm/presentation.h"
#include "platform/pm/windows.h"

namespace tirel::platform {

namespace {

// A region of window coordinates on the desktop, and back.
Region to_desktop(const Window &w, Region r) {
  Point o = desktop_origin(w);
  r.translate(o.x, o.y);
  return r;
}

// Inverse of to_desktop. For a window whose origin is at (100, 50) on the desktop, the area (110,
// 60) to (120, 70) comes back as (10, 10) to (20, 20).
Region to_window(const Window &w, Region r) {
  Point o = desktop_origin(w);
  r.translate(-o.x, -o.y);
  return r;
}

Region whole(const Window &w) { return Region(Rect{0, 0, w.cx, w.cy}); }

// The choice rests on paint_due, not on the update region, so a window that has had its WM_PAINT
// but never validated is not chosen again. A filter of 0 takes every window.
bool paint_candidate(const Window &w, HWND hwnd_filter) {
  return w.paint_due && !w.destroying && (!hwnd_filter || is_descendant(w.handle, hwnd_filter));
}

Window *first_paint_due(Window &w, HWND hwnd_filter, bool sync_only) {
  if (paint_candidate(w, hwnd_filter) && (!sync_only || syncpaints(w))) return &w;
  // A window that is not a candidate still has its children searched, since the filter or
  // sync_only may take one of them.
  for (HWND child : w.children)
    if (Window *c = window_of(child))
      if (Window *found = first_paint_due(*c, hwnd_filter, sync_only)) return found;
  return nullptr;
}

}  // namespace

void add_update(Window &w, const Region &area) {
  if (area.empty()) return;
  Region before = w.update;
  w.update.unite(area);
  w.update.merge_to(max_update_rects);
  // An area that leaves the region unchanged makes no new WM_PAINT due, which is why the region is
  // copied before the union.
  if (!(w.update == before)) w.paint_due = true;
}

void invalidate_area(Window &root, const Region &area) {
  if (area.empty()) return;
  for_each_in_tree(root, [&](Window &w) {
    if (!(w.style & WS_VISIBLE)) return;
    Region part = visible_region(w);
    part.intersect(area);
    add_update(w, to_window(w, part));
  });
}

void flush_sync_paints() {
  Desktop &d = desktop();
  // Window procedures run by paint_window may invalidate and so come back here. They return at
  // once, and the outermost loop finds what they made due.
  if (d.sync_paint_depth > 0) return;
  ++d.sync_paint_depth;
  // A window that invalidates itself while painting is painted again, a
  // bounded number of times.
  for (int round = 0; round < 1000; ++round) {
    // The search starts again from the desktop each round because a window procedure may have
    // changed the tree. The limit counts paints of all windows together; what is left stays due.
    Window *w = first_paint_due(desktop_window(), 0, true);
    if (!w) break;
    // Cleared before painting, so that an invalidation made during the paint can set it again, and
    // a window that never calls WinBeginPaint is not picked every round.
    w->paint_due = false;
    paint_window(w->handle);
  }
  --d.sync_paint_depth;
}

Window *next_paint_window(HWND hwnd_filter) {
  return first_paint_due(desktop_window(), hwnd_filter, false);
}

MRESULT paint_window(HWND hwnd) {
  Window *w = window_of(hwnd);
  if (!w) return 0;
  if (!w->update.empty()) {
    Rect box = w->update.extents();
    // The update region is only copied into this space and stays pending, so WinBeginPaint in the
    // WM_PAINT handler still finds the same area.
    HPS hps = presentation_create(hwnd, true, w->update);
    // The handler gets a pointer to a local, valid only during the call. The space is looked up
    // again afterwards because the handler may have released it.
    if (WinSendMsg(hwnd, WM_ERASEBACKGROUND, hps, MPARAM(&box)) != 0)
      if (PresentationSpace *ps = presentation_of(hps))
        desktop().screen.fill(drawing_clip(*ps), rgb_of_colour(CLR_WHITE));
    presentation_release(hps);
  }
  return WinSendMsg(hwnd, WM_PAINT, 0, 0);
}

bool WinInvalidateRegion(HWND hwnd, HRGN hrgn, bool include_children) {
  Window *w = window_of(hwnd);
  if (!w) return false;
  Region area = whole(*w);
  if (hrgn) {
    Region *r = region_of(hrgn);
    if (!r) return false;
    area.intersect(*r);
  }
  if (include_children) {
    // The area goes on uncut by what covers this window, because the covering children take their
    // own shares of it.
    invalidate_area(*w, to_desktop(*w, area));
  } else {
    Region part = to_window(*w, visible_region(*w));
    part.intersect(area);
    add_update(*w, part);
  }
  flush_sync_paints();
  return true;
}

bool WinInvalidateRect(HWND hwnd, const Rect *rect, bool include_children) {
  Window *w = window_of(hwnd);
  if (!w) return false;
  HRGN hrgn = 0;
  if (rect) {
    // The temporary region must outlive the call below, which reads it through its handle.
    hrgn = region_create();
    *region_of(hrgn) = Region(*rect);
  }
  bool ok = WinInvalidateRegion(hwnd, hrgn, include_children);
  if (hrgn) region_destroy(hrgn);
  return ok;
}

bool WinValidateRect(HWND hwnd, const Rect *rect, bool include_children) {
  Window *w = window_of(hwnd);
  if (!w) return false;
  Region area = rect ? Region(*rect) : whole(*w);
  // Desktop coordinates are the common ground here: the same spot is taken out of each window
  // after conversion to that window's own coordinates.
  Region on_desktop = to_desktop(*w, area);
  auto validate = [&](Window &v) {
    v.update.subtract(to_window(v, on_desktop));
    // A window validated only in part keeps its WM_PAINT due.
    if (v.update.empty()) v.paint_due = false;
  };
  if (include_children)
    for_each_in_tree(*w, validate);
  else
    validate(*w);
  return true;
}

bool WinQueryUpdateRect(HWND hwnd, Rect *rect) {
  Window *w = window_of(hwnd);
  if (!w) return false;
  if (rect) *rect = w->update.extents();
  return !w->update.empty();
}

int32_t WinQueryUpdateRegion(HWND hwnd, HRGN hrgn) {
  Window *w = window_of(hwnd);
  Region *r = region_of(hrgn);
  if (!w || !r) return RGN_ERROR;
  *r = w->update;
  return r->complexity();
}

HPS WinBeginPaint(HWND hwnd, HPS, Rect *rect) {
  Window *w = window_of(hwnd);
  if (!w) return 0;
  Region area = w->update;
  area.intersect(whole(*w));
  // Validation happens at the start of painting, after the area is copied. Whatever is invalidated
  // from here on collects in an empty region and brings another WM_PAINT.
  w->update.clear();
  w->paint_due = false;
  if (rect) *rect = area.extents();
  return presentation_create(hwnd, true, area);
}

bool WinEndPaint(HPS hps) {
  PresentationSpace *ps = presentation_of(hps);
  // The painting flag keeps the two pairs apart: this refuses a space from WinGetPS, and
  // WinReleasePS refuses one from WinBeginPaint.
  return ps && ps->painting && presentation_release(hps);
}

HPS WinGetPS(HWND hwnd) {
  return window_of(hwnd) ? presentation_create(hwnd, false, Region()) : 0;
}

bool WinReleasePS(HPS hps) {
  PresentationSpace *ps = presentation_of(hps);
  return ps && !ps->painting && presentation_release(hps);
}

bool WinFillRect(HPS hps, const Rect *rect, int32_t colour) {
  PresentationSpace *ps = presentation_of(hps);
  Window *w = ps ? window_of(ps->hwnd) : nullptr;
  if (!w || !rect) return false;
  Region area = to_desktop(*w, Region(*rect));
  // The framebuffer is shared by all windows, so the fill must be cut to the space's clip or it
  // would paint over others.
  area.intersect(drawing_clip(*ps));
  desktop().screen.fill(area, rgb_of_colour(colour));
  return true;
}

// The content within `area` (the window, limited by the scroll and clip
// rectangles) moves by (dx, dy).  A pixel keeps valid content only when the
// pixel it came from was inside the area and visible; the rest of the area
// is invalid.  The pending update region inside the area moves along.
int32_t WinScrollWindow(HWND hwnd, int32_t dx, int32_t dy, const Rect *scroll, const Rect *clip,
                        HRGN update, Rect *update_rect, ULONG flags) {
  Window *w = window_of(hwnd);
  if (!w) return RGN_ERROR;
  Region area = whole(*w);
  if (scroll) area.intersect(*scroll);
  if (clip) area.intersect(*clip);
  Region visible = to_window(*w, visible_region(*w));
  visible.intersect(area);

  Region moved = visible;
  moved.translate(dx, dy);
  // Example in x: visible is 0 to 40 and 50 to 100, dx is 10. Shifted, that is 10 to 50 and 60 to
  // 110; cut to visible, 10 to 40 and 60 to 100 keep valid content. Invalid are 0 to 10,
  // uncovered, and 50 to 60, whose source was covered.
  moved.intersect(visible);
  desktop().screen.shift(to_desktop(*w, moved), dx, dy);

  Region invalid = visible;
  invalid.subtract(moved);

  Region pending = w->update;
  pending.intersect(area);
  // Only the pending part inside the area moves; the rest stays where it is. What moves out of the
  // area is dropped by the second intersection.
  w->update.subtract(pending);
  pending.translate(dx, dy);
  pending.intersect(area);
  w->update.unite(pending);
  w->update.merge_to(max_update_rects);

  // Without the flag the invalid area is only reported to the caller, who then has to repaint it.
  if (flags & SW_INVALIDATERGN) add_update(*w, invalid);
  if (update)
    if (Region *r = region_of(update)) *r = invalid;
  if (update_rect) *update_rect = invalid.extents();
  flush_sync_paints();
  return invalid.complexity();
}

}  // namespace tirel::platform
