// Creating, destroying, placing, showing and describing windows.
#include <algorithm>
#include <cstring>

#include "platform/pm/activation.h"
#include "platform/pm/messages.h"
#include "platform/pm/paint.h"
#include "platform/pm/timers.h"
#include "platform/pm/windows.h"

namespace tirel::platform {

namespace {

// Puts the window among its parent's children: in front of all (HWND_TOP),
// behind all (HWND_BOTTOM), or just behind a sibling.
void place_in_z_order(Window &w, HWND insert_behind) {
  auto &siblings = window_of(w.parent)->children;
  // A new window is not in the list yet, and erasing it then does nothing. The insert position is
  // taken after this, since erasing invalidates iterators.
  std::erase(siblings, w.handle);
  auto at = siblings.begin();
  if (insert_behind == HWND_BOTTOM) {
    at = siblings.end();
  } else if (insert_behind != HWND_TOP) {
    // When insert_behind is not among the siblings, the window goes in front. That includes its
    // own handle, which was just erased.
    auto behind = std::find(siblings.begin(), siblings.end(), insert_behind);
    if (behind != siblings.end()) at = behind + 1;
  }
  siblings.insert(at, w.handle);
}

// After the window changed place, size, z-order or visibility: what it no
// longer covers is repainted by what is now there, and the window is
// repainted whole.
void repaint_after_change(Window &w, const Region &old_footprint) {
  // The old area is invalidated from the desktop down, so whichever windows now show there are
  // reached. The second footprint is worked out from the present state and is empty for a hidden
  // window.
  invalidate_area(desktop_window(), old_footprint);
  invalidate_area(w, footprint(w));
}

void send_destroy(HWND hwnd) {
  Window *w = window_of(hwnd);
  if (!w) return;
  // The mark is set before the message goes out, so a handler that calls WinDestroyWindow on this
  // window again is turned away.
  w->destroying = true;
  WinSendMsg(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children = w->children;  // a handler may change them
  for (HWND child : children) send_destroy(child);
}

void remove_window(HWND hwnd) {
  Window *w = window_of(hwnd);
  if (!w) return;
  // Works on a copy because each child erases itself from this window's list as it is removed.
  std::vector<HWND> children = w->children;
  for (HWND child : children) remove_window(child);
  stop_window_timers(hwnd);
  purge_posted(hwnd);
  forget_window(hwnd);
  if (Window *parent = window_of(w->parent)) std::erase(parent->children, hwnd);
  // The map owns the Window, so this frees it and w must not be used afterwards. Timers, posted
  // messages and the parent's list are cleared first, so that they do not keep a handle that no
  // longer resolves.
  desktop().windows.erase(hwnd);
}

// The window word at `index` of `size` bytes, or null.
uint8_t *window_word(Window &w, int32_t index, size_t size) {
  // The negative test comes first because the cast to size_t would turn -1 into a huge number. The
  // whole value has to fit: 4 bytes at index 6 of 8 need 10 and are refused.
  if (index < 0 || size_t(index) + size > w.words.size()) return nullptr;
  return w.words.data() + index;
}

}  // namespace

HWND WinCreateWindow(HWND parent, const char *class_name, const char *text, ULONG style,
                     int32_t x, int32_t y, int32_t cx, int32_t cy, HWND owner,
                     HWND insert_behind, ULONG id, void *control_data, void *) {
  Desktop &d = desktop();
  Window *p = window_of(parent);
  auto c = d.classes.find(class_name ? class_name : "");
  // A parent that is being destroyed takes no new children.
  if (!p || p->destroying || c == d.classes.end()) return 0;
  auto w = std::make_unique<Window>();
  HWND hwnd = d.next_window++;
  w->handle = hwnd;
  w->parent = parent;
  w->owner = window_of(owner) ? owner : 0;
  w->window_class = &c->second;
  w->procedure = c->second.procedure;
  w->style = style;
  // The id keeps its low 16 bits, so 0x10005 is stored as 5; WinWindowFromID cuts its argument the
  // same way.
  w->id = uint16_t(id);
  w->text = text ? text : "";
  w->x = x;
  w->y = y;
  w->cx = std::max(cx, 0);
  w->cy = std::max(cy, 0);
  w->words.assign(c->second.window_words, 0);
  // The reference stays valid after the move, because the unique_ptr changes hands and the Window
  // itself does not move.
  Window &created = *w;
  d.windows.emplace(hwnd, std::move(w));
  place_in_z_order(created, insert_behind);
  // The window is already registered and in its parent's list, so the WM_CREATE handler can use
  // its handle. A nonzero answer refuses creation, and the window then goes through the normal
  // destruction, WM_DESTROY included.
  if (WinSendMsg(hwnd, WM_CREATE, MPARAM(control_data), 0) != 0) {
    WinDestroyWindow(hwnd);
    return 0;
  }
  // The handle is looked up again because the WM_CREATE handler may have destroyed the window.
  if (Window *made = window_of(hwnd); made && is_shown(*made)) {
    invalidate_area(*made, footprint(*made));
    flush_sync_paints();
  }
  return hwnd;
}

// WM_DESTROY goes to the window, then to its children; the active frame, if
// it is in the window, is deactivated before and the next frame activated
// after.
bool WinDestroyWindow(HWND hwnd) {
  Window *w = window_of(hwnd);
  if (!w || hwnd == HWND_DESKTOP || w->destroying) return false;
  // The footprint has to be taken while the window is still in the tree; after remove_window there
  // is nothing left to measure, yet the uncovered area must be repainted.
  Region old_footprint = footprint(*w);
  bool was_active = deactivate_before_removal(hwnd);
  send_destroy(hwnd);
  remove_window(hwnd);
  invalidate_area(desktop_window(), old_footprint);
  if (was_active) activate_next_frame();
  flush_sync_paints();
  return true;
}

bool WinIsWindow(HAB, HWND hwnd) { return hwnd != HWND_DESKTOP && window_of(hwnd) != nullptr; }

// Child lists run front to back, so QW_TOP is the first entry and QW_NEXT steps toward the back.
// The ends of the list give 0.
HWND WinQueryWindow(HWND hwnd, int32_t relation) {
  Window *w = window_of(hwnd);
  if (!w) return 0;
  switch (relation) {
    case QW_PARENT: return hwnd == HWND_DESKTOP ? 0 : w->parent;
    case QW_OWNER: return w->owner;
    case QW_TOP: return w->children.empty() ? 0 : w->children.front();
    case QW_BOTTOM: return w->children.empty() ? 0 : w->children.back();
    case QW_NEXT:
    case QW_PREV: {
      if (hwnd == HWND_DESKTOP) return 0;
      auto &siblings = window_of(w->parent)->children;
      auto at = std::find(siblings.begin(), siblings.end(), hwnd);
      if (relation == QW_NEXT) return at + 1 == siblings.end() ? 0 : *(at + 1);
      return at == siblings.begin() ? 0 : *(at - 1);
    }
    default: return 0;
  }
}

// Looks at direct children, not deeper descendants; with duplicate ids the frontmost one is found.
HWND WinWindowFromID(HWND parent, ULONG id) {
  Window *p = window_of(parent);
  if (!p) return 0;
  for (HWND child : p->children)
    if (window_of(child)->id == uint16_t(id)) return child;
  return 0;
}

// The point is in the parent's coordinates. A hit on a shown child gives that child, or with
// `children` the deepest window there; a point on no child gives the parent if it lies inside it,
// otherwise 0.
HWND WinWindowFromPoint(HWND parent, const Point *point, bool children) {
  Window *p = window_of(parent);
  if (!p || !point) return 0;
  Point o = desktop_origin(*p);
  for (HWND child : p->children) {
    Window *c = window_of(child);
    int32_t x = point->x - c->x, y = point->y - c->y;
    if (!(c->style & WS_VISIBLE) || x < 0 || y < 0 || x >= c->cx || y >= c->cy) continue;
    if (!children) return child;
    // window_at searches from the desktop, so the point is first moved to desktop coordinates.
    return window_at(Point{o.x + point->x, o.y + point->y}).handle;
  }
  return point->x >= 0 && point->y >= 0 && point->x < p->cx && point->y < p->cy ? parent : 0;
}

uint16_t WinQueryWindowUShort(HWND hwnd, int32_t index) {
  Window *w = window_of(hwnd);
  if (!w) return 0;
  if (index == QWS_ID) return w->id;
  uint16_t value = 0;
  // The words are plain bytes and the index may be unaligned, so values are copied with memcpy. A
  // value that does not fit in the words reads as 0.
  if (uint8_t *p = window_word(*w, index, sizeof value)) std::memcpy(&value, p, sizeof value);
  return value;
}

bool WinSetWindowUShort(HWND hwnd, int32_t index, uint16_t value) {
  Window *w = window_of(hwnd);
  if (!w) return false;
  if (index == QWS_ID) {
    w->id = value;
    return true;
  }
  uint8_t *p = window_word(*w, index, sizeof value);
  if (p) std::memcpy(p, &value, sizeof value);
  return p != nullptr;
}

ULONG WinQueryWindowULong(HWND hwnd, int32_t index) {
  Window *w = window_of(hwnd);
  if (!w) return 0;
  if (index == QWL_STYLE) return w->style;
  ULONG value = 0;
  if (uint8_t *p = window_word(*w, index, sizeof value)) std::memcpy(&value, p, sizeof value);
  return value;
}

bool WinSetWindowULong(HWND hwnd, int32_t index, ULONG value) {
  Window *w = window_of(hwnd);
  if (!w) return false;
  if (index == QWL_STYLE) {
    // Visibility and enabling change only through their own calls.
    constexpr ULONG kept = WS_VISIBLE | WS_DISABLED;
    // Writing 0 to a visible, enabled window therefore leaves WS_VISIBLE set and clears the rest.
    // Nothing is repainted here.
    w->style = (w->style & kept) | (value & ~kept);
    return true;
  }
  uint8_t *p = window_word(*w, index, sizeof value);
  if (p) std::memcpy(p, &value, sizeof value);
  return p != nullptr;
}

// Null may mean an unknown window, an index out of range or a stored null; the result does not
// tell them apart.
void *WinQueryWindowPtr(HWND hwnd, int32_t index) {
  Window *w = window_of(hwnd);
  void *value = nullptr;
  if (w)
    if (uint8_t *p = window_word(*w, index, sizeof value)) std::memcpy(&value, p, sizeof value);
  return value;
}

// Stores the pointer value itself, not what it points to, so the pointed-to object stays the
// caller's to manage.
bool WinSetWindowPtr(HWND hwnd, int32_t index, void *value) {
  Window *w = window_of(hwnd);
  uint8_t *p = w ? window_word(*w, index, sizeof value) : nullptr;
  if (p) std::memcpy(p, &value, sizeof value);
  return p != nullptr;
}

bool WinSetWindowText(HWND hwnd, const char *text) {
  Window *w = window_of(hwnd);
  if (!w || hwnd == HWND_DESKTOP) return false;
  // A null text empties the window's text.
  w->text = text ? text : "";
  invalidate_area(*w, footprint(*w));
  flush_sync_paints();
  return true;
}

int32_t WinQueryWindowText(HWND hwnd, int32_t buffer_size, char *buffer) {
  Window *w = window_of(hwnd);
  if (!buffer || buffer_size <= 0) return 0;
  // One byte is kept for the terminator: "Hello" into a buffer of 4 gives "Hel" and returns 3. An
  // unknown window gives an empty string.
  size_t n = w ? std::min(w->text.size(), size_t(buffer_size - 1)) : 0;
  if (n) std::memcpy(buffer, w->text.data(), n);
  buffer[n] = '\0';
  return int32_t(n);
}

// The terminator is not counted, so a buffer for the whole text needs one byte more.
int32_t WinQueryWindowTextLength(HWND hwnd) {
  Window *w = window_of(hwnd);
  return w ? int32_t(w->text.size()) : 0;
}

bool WinQueryWindowPos(HWND hwnd, WindowPos *pos) {
  Window *w = window_of(hwnd);
  if (!w || !pos) return false;
  *pos = WindowPos{w->maximized ? SWP_MAXIMIZE : 0, w->x, w->y, w->cx, w->cy, hwnd};
  return true;
}

// The rectangle is in the window's own coordinates and so starts at (0, 0); WinQueryWindowPos
// gives the place within the parent.
bool WinQueryWindowRect(HWND hwnd, Rect *rect) {
  Window *w = window_of(hwnd);
  if (!w || !rect) return false;
  *rect = Rect{0, 0, w->cx, w->cy};
  return true;
}

bool WinSetWindowPos(HWND hwnd, HWND insert_behind, int32_t x, int32_t y, int32_t cx, int32_t cy,
                     ULONG flags) {
  Window *w = window_of(hwnd);
  if (!w || hwnd == HWND_DESKTOP) return false;
  // The old footprint, size and visibility are recorded before any change, since the repaint and
  // WM_SIZE below compare against them.
  Region old_footprint = footprint(*w);
  int32_t old_cx = w->cx, old_cy = w->cy;
  bool was_shown = is_shown(*w);

  if (flags & SWP_MAXIMIZE) {
    // The restore rectangle is saved on the first maximize alone; a repeat would overwrite it with
    // the maximized size.
    if (!w->maximized) w->restore = Rect{w->x, w->y, w->x + w->cx, w->y + w->cy};
    w->maximized = true;
    // Without a place or size from the caller, the window fills its parent.
    if (!(flags & (SWP_MOVE | SWP_SIZE))) {
      const Window *parent = window_of(w->parent);
      w->x = w->y = 0;
      w->cx = parent->cx;
      w->cy = parent->cy;
    }
  }
  // Restoring a maximized window brings back the saved rectangle and ignores x, y, cx and cy. If
  // it is not maximized, the move and size flags apply as usual.
  if ((flags & SWP_RESTORE) && w->maximized) {
    w->maximized = false;
    w->x = w->restore.xLeft;
    w->y = w->restore.yBottom;
    w->cx = w->restore.xRight - w->restore.xLeft;
    w->cy = w->restore.yTop - w->restore.yBottom;
  } else {
    if (flags & SWP_MOVE) w->x = x, w->y = y;
    if (flags & SWP_SIZE) w->cx = std::max(cx, 0), w->cy = std::max(cy, 0);
  }
  if (flags & SWP_ZORDER) place_in_z_order(*w, insert_behind);
  if (flags & SWP_SHOW) w->style |= WS_VISIBLE;

  bool was_active = false;
  if ((flags & SWP_HIDE) && (w->style & WS_VISIBLE)) {
    // Deactivation happens while the window is still marked visible; the next frame is activated
    // further down, after the hidden window's area has been invalidated.
    was_active = deactivate_before_removal(hwnd);
    w->style &= ~WS_VISIBLE;
  }
  if (was_shown || is_shown(*w)) repaint_after_change(*w, old_footprint);
  // WM_SIZE carries the old size and then the new one, and is skipped when a move leaves the size
  // as it was. The handler may destroy the window, so the steps after it use hwnd and not w.
  if (w->cx != old_cx || w->cy != old_cy)
    WinSendMsg(hwnd, WM_SIZE, mp_from_shorts(old_cx, old_cy), mp_from_shorts(w->cx, w->cy));
  if (was_active) activate_next_frame();
  if (flags & SWP_ACTIVATE) WinSetActiveWindow(HWND_DESKTOP, hwnd);
  flush_sync_paints();
  return true;
}

// The window keeps its (x, y) in the new parent's coordinates and goes in
// front of its new siblings.
bool WinSetParent(HWND hwnd, HWND new_parent, bool) {
  Window *w = window_of(hwnd);
  Window *p = window_of(new_parent);
  // A window may not move into itself or one of its descendants, as that would close the parent
  // chain into a loop and the walks up the tree would not end.
  if (!w || !p || hwnd == HWND_DESKTOP || is_descendant(new_parent, hwnd)) return false;
  if (w->parent == new_parent) return true;
  Region old_footprint = footprint(*w);
  if (Window *old = window_of(w->parent)) std::erase(old->children, hwnd);
  w->parent = new_parent;
  p->children.insert(p->children.begin(), hwnd);
  // Nothing is repainted when the window neither showed before nor shows now.
  if (is_shown(*w) || !old_footprint.empty()) repaint_after_change(*w, old_footprint);
  flush_sync_paints();
  return true;
}

bool WinShowWindow(HWND hwnd, bool show) {
  Window *w = window_of(hwnd);
  if (!w || hwnd == HWND_DESKTOP) return false;
  // This compares the window's own bit. Inside a hidden parent the call still changes the bit,
  // though nothing appears until the parent is shown.
  if (bool(w->style & WS_VISIBLE) == show) return true;
  return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, show ? SWP_SHOW : SWP_HIDE);
}

bool WinIsWindowVisible(HWND hwnd) {
  Window *w = window_of(hwnd);
  return w && is_shown(*w);
}

bool WinEnableWindow(HWND hwnd, bool enable) {
  Window *w = window_of(hwnd);
  if (!w || hwnd == HWND_DESKTOP) return false;
  // A set WS_DISABLED bit means not enabled, so the two values differ exactly when the window is
  // already in the wanted state.
  if (bool(w->style & WS_DISABLED) != enable) return true;
  w->style = enable ? w->style & ~WS_DISABLED : w->style | WS_DISABLED;
  invalidate_area(*w, footprint(*w));  // a control looks different when disabled
  flush_sync_paints();
  return true;
}

bool WinIsWindowEnabled(HWND hwnd) {
  Window *w = window_of(hwnd);
  return w && is_enabled(*w);
}

bool WinMapWindowPoints(HWND from, HWND to, Point *points, int32_t count) {
  Window *a = window_of(from), *b = window_of(to);
  if (!a || !b || (!points && count > 0)) return false;
  // Points go through desktop coordinates: from a window at (100, 50) to one at (30, 20), the
  // point (5, 5) becomes (75, 35).
  Point oa = desktop_origin(*a), ob = desktop_origin(*b);
  for (int32_t i = 0; i < count; ++i) {
    points[i].x += oa.x - ob.x;
    points[i].y += oa.y - ob.y;
  }
  return true;
}

// Returns the procedure that was replaced, so the new one can pass messages on to it and the
// caller can put it back later.
PFNWP WinSubclassWindow(HWND hwnd, PFNWP procedure) {
  Window *w = window_of(hwnd);
  if (!w || !procedure) return nullptr;
  PFNWP previous = w->procedure;
  w->procedure = procedure;
  return previous;
}

}  // namespace tirel::platform
