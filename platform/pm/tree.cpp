// Walking the window tree: places on the desktop, visibility, hit testing.
#include <algorithm>

#include "platform/pm/windows.h"

namespace tirel::platform {

// Handles are resolved through window_of, and the tree is walked upward by parent links or
// downward by child lists, which run front to back. Positions are stored relative to the parent,
// so a place on the desktop is the sum of the offsets up the chain: a child at (10, 5) in a
// top-level window at (100, 50) lies at (110, 55). Regions and hit testing build on these places
// and on the order of the child lists.
Point desktop_origin(const Window &w) {
  Point p{0, 0};
  for (const Window *cur = &w; cur && cur->handle != HWND_DESKTOP; cur = window_of(cur->parent)) {
    p.x += cur->x;
    p.y += cur->y;
  }
  return p;
}

Rect desktop_rect(const Window &w) {
  Point o = desktop_origin(w);
  return {o.x, o.y, o.x + w.cx, o.y + w.cy};
}

// The desktop's own style counts too; the walk ends after it.
bool is_shown(const Window &w) {
  for (const Window *cur = &w; cur; cur = cur->handle == HWND_DESKTOP ? nullptr : window_of(cur->parent))
    if (!(cur->style & WS_VISIBLE)) return false;
  return true;
}

bool is_enabled(const Window &w) {
  for (const Window *cur = &w; cur; cur = cur->handle == HWND_DESKTOP ? nullptr : window_of(cur->parent))
    if (cur->style & WS_DISABLED) return false;
  return true;
}

bool is_descendant(HWND hwnd, HWND ancestor) {
  for (Window *cur = window_of(hwnd); cur; cur = cur->handle == HWND_DESKTOP ? nullptr : window_of(cur->parent))
    if (cur->handle == ancestor) return true;
  return false;
}

// Returns 0 for the desktop itself and for an unknown handle.
HWND top_level_of(HWND hwnd) {
  Window *cur = window_of(hwnd);
  if (!cur || hwnd == HWND_DESKTOP) return 0;
  while (cur->parent != HWND_DESKTOP) cur = window_of(cur->parent);
  return cur->handle;
}

HWND frame_client(HWND frame) {
  HWND client = WinWindowFromID(frame, FID_CLIENT);
  return client ? client : frame;
}

bool syncpaints(const Window &w) {
  return (w.style & WS_SYNCPAINT) || (w.window_class && (w.window_class->style & CS_SYNCPAINT));
}

void for_each_in_tree(Window &root, const std::function<void(Window &)> &f) {
  f(root);
  for (HWND child : root.children)
    if (Window *c = window_of(child)) for_each_in_tree(*c, f);
}

// What the window covers with its descendants: its rectangle, within each
// ancestor's, less every sibling in front of it or of an ancestor.
Region footprint(const Window &w) {
  if (!is_shown(w)) return Region();
  Region r(desktop_rect(w));
  const Window *cur = &w;
  while (cur->handle != HWND_DESKTOP) {
    const Window *parent = window_of(cur->parent);
    r.intersect(desktop_rect(*parent));
    for (HWND sibling : parent->children) {
      // The list runs front to back, so the siblings met before this window are the ones that
      // cover it.
      if (sibling == cur->handle) break;
      const Window *s = window_of(sibling);
      if (s->style & WS_VISIBLE) r.subtract(desktop_rect(*s));
    }
    cur = parent;
  }
  return r;
}

// Hidden children take nothing away, so the window shows through where they lie.
Region visible_region(const Window &w) {
  Region r = footprint(w);
  if (r.empty()) return r;
  for (HWND child : w.children) {
    const Window *c = window_of(child);
    if (c->style & WS_VISIBLE) r.subtract(desktop_rect(*c));
  }
  return r;
}

// Goes down one level at a time into the first shown child that holds the point. The right and top
// edges are outside: a window from x 0 to 10 takes 0 to 9.
Window &window_at(Point p) {
  Window *cur = &desktop_window();
  for (;;) {
    Window *hit = nullptr;
    for (HWND child : cur->children) {
      Window *c = window_of(child);
      Rect r = desktop_rect(*c);
      if ((c->style & WS_VISIBLE) && p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop) {
        hit = c;
        break;
      }
    }
    if (!hit) return *cur;
    cur = hit;
  }
}

}  // namespace tirel::platform
