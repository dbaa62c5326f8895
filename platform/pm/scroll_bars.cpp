// Scroll bars: two arrows, the page areas between them and a thumb that
// can be dragged; the same class serves frames and stands alone as a
// control (a dialog's), where it also takes keys while it has the focus.  Lengths are measured along the bar from its start: the
// top of a vertical bar, the left of a horizontal one.
#include <algorithm>
#include <cstring>

#include "platform/pm/frames.h"
#include "platform/pm/part_painter.h"
#include "platform/pm/tracking.h"
#include "platform/pm/windows.h"

namespace tirel::platform {

namespace {

constexpr int32_t min_thumb = 8;

// What a scroll bar keeps in its window words.  While the thumb is dragged,
// drag_offset (>= 0) is where it is drawn.
struct ScrollState {
  int32_t first, last, position;
  int32_t visible, total;
  int32_t drag_offset;
};

ScrollState state_of(const Window &w) {
  ScrollState s{};
  if (w.words.size() >= sizeof s) std::memcpy(&s, w.words.data(), sizeof s);
  return s;
}

void set_state(Window &w, const ScrollState &s) {
  if (w.words.size() >= sizeof s) std::memcpy(w.words.data(), &s, sizeof s);
}

bool vertical(const Window &w) { return w.style & SBS_VERT; }

enum class Part { none, line_back, line_forward, page_back, page_forward, thumb };

// The bar's pieces along its length.
struct Geometry {
  int32_t length, arrow, track;  // track: the length between the arrows
  int32_t thumb, thumb_offset;   // from the track's start
  int32_t travel() const { return track - thumb; }
};

Geometry geometry_of(const Window &w, const ScrollState &s) {
  Geometry g{};
  g.length = vertical(w) ? w.cy : w.cx;
  int32_t breadth = vertical(w) ? w.cx : w.cy;
  g.arrow = std::min(breadth, g.length / 2);
  g.track = g.length - 2 * g.arrow;
  int32_t range = s.last - s.first;
  if (range <= 0) {
    g.thumb = g.track;
  } else if (s.visible > 0 && s.total > 0) {
    g.thumb = int32_t(int64_t(g.track) * std::min(s.visible, s.total) / s.total);
  } else {
    g.thumb = breadth;
  }
  g.thumb = std::clamp(g.thumb, std::min(min_thumb, g.track), g.track);
  if (s.drag_offset >= 0)
    g.thumb_offset = std::min(s.drag_offset, g.travel());
  else if (range > 0)
    g.thumb_offset = int32_t(int64_t(s.position - s.first) * g.travel() / range);
  return g;
}

// The position a thumb at this offset stands for, to the nearest.
int32_t position_at(const ScrollState &s, const Geometry &g, int32_t offset) {
  int32_t range = s.last - s.first;
  if (range <= 0 || g.travel() <= 0) return s.first;
  return s.first + int32_t((int64_t(offset) * range + g.travel() / 2) / g.travel());
}

// The stretch [from, to) along the bar that a part covers.
std::pair<int32_t, int32_t> stretch_of(const Geometry &g, Part part) {
  int32_t thumb_start = g.arrow + g.thumb_offset, thumb_end = thumb_start + g.thumb;
  switch (part) {
    case Part::line_back: return {0, g.arrow};
    case Part::line_forward: return {g.length - g.arrow, g.length};
    case Part::page_back: return {g.arrow, thumb_start};
    case Part::page_forward: return {thumb_end, g.length - g.arrow};
    case Part::thumb: return {thumb_start, thumb_end};
    default: return {0, 0};
  }
}

// A stretch as a rectangle of the window.
Rect rect_of(const Window &w, std::pair<int32_t, int32_t> stretch) {
  auto [from, to] = stretch;
  return vertical(w) ? Rect{0, w.cy - to, w.cx, w.cy - from} : Rect{from, 0, to, w.cy};
}

Part part_at(const Window &w, const Geometry &g, Point p) {
  int32_t along = vertical(w) ? w.cy - 1 - p.y : p.x;
  for (Part part : {Part::line_back, Part::line_forward, Part::thumb, Part::page_back, Part::page_forward}) {
    auto [from, to] = stretch_of(g, part);
    if (along >= from && along < to) return part;
  }
  return Part::none;
}

void notify(const Window &w, int32_t position, ULONG command) {
  WinSendMsg(w.owner ? w.owner : w.parent, vertical(w) ? WM_VSCROLL : WM_HSCROLL, w.id,
             mp_from_shorts(position, int32_t(command)));
}

// Follows the pointer with the thumb; the bar keeps the position where it
// is dropped.
void drag_thumb(HWND hwnd) {
  Window *w = window_of(hwnd);
  ScrollState s = state_of(*w);
  Geometry g = geometry_of(*w, s);
  Point start = tracking_start_point();
  bool is_vertical = vertical(*w);
  int32_t start_offset = g.thumb_offset, position = s.position;
  TrackEnd end = follow_pointer([&](Point p) {
    Window *bar = window_of(hwnd);
    if (!bar) return;
    int32_t moved = is_vertical ? start.y - p.y : p.x - start.x;
    ScrollState now = state_of(*bar);
    now.drag_offset = std::clamp(start_offset + moved, 0, std::max(0, g.travel()));
    position = position_at(now, g, now.drag_offset);
    set_state(*bar, now);
    WinInvalidateRect(hwnd, nullptr, false);
    notify(*bar, position, SB_SLIDERTRACK);
  });
  w = window_of(hwnd);
  if (!w) return;
  s = state_of(*w);
  s.drag_offset = -1;
  if (end == TrackEnd::released) s.position = position;
  set_state(*w, s);
  WinInvalidateRect(hwnd, nullptr, false);
  if (end == TrackEnd::released) notify(*w, position, SB_SLIDERPOSITION);
}

void press(HWND hwnd, Point p) {
  Window *w = window_of(hwnd);
  ScrollState s = state_of(*w);
  switch (part_at(*w, geometry_of(*w, s), p)) {
    case Part::line_back: notify(*w, s.position, SB_LINEUP); break;
    case Part::line_forward: notify(*w, s.position, SB_LINEDOWN); break;
    case Part::page_back: notify(*w, s.position, SB_PAGEUP); break;
    case Part::page_forward: notify(*w, s.position, SB_PAGEDOWN); break;
    case Part::thumb: drag_thumb(hwnd); break;
    default: break;
  }
}

void paint(HWND hwnd) {
  PartPainter p(hwnd);
  Window *w = window_of(hwnd);
  if (!w) return;
  Geometry g = geometry_of(*w, state_of(*w));
  p.fill(Rect{0, 0, w->cx, w->cy}, track_rgb);
  bool v = vertical(*w);
  Rect back = rect_of(*w, stretch_of(g, Part::line_back));
  Rect forward = rect_of(*w, stretch_of(g, Part::line_forward));
  for (const Rect &arrow : {back, forward}) {
    p.fill(arrow, face_rgb);
    p.outline(arrow, edge_rgb);
  }
  // A disabled bar shows grey arrows and no thumb.
  bool enabled = is_enabled(*w);
  uint32_t arrow_rgb = enabled ? edge_rgb : disabled_text_rgb;
  p.triangle(back, v ? Direction::up : Direction::left, arrow_rgb);
  p.triangle(forward, v ? Direction::down : Direction::right, arrow_rgb);
  if (!enabled) return;
  Rect thumb = rect_of(*w, stretch_of(g, Part::thumb));
  p.fill(thumb, face_rgb);
  p.outline(thumb, edge_rgb);
}

// The keys of a bar that has the focus: the arrows along it give line
// commands, page up and down page commands; other keys go on to the owner.
MRESULT key(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  Window *w = window_of(hwnd);
  ULONG flags = ULONG(mp1) & 0xFFFF, virtual_key = ULONG(mp_high_short(mp2));
  bool v = vertical(*w);
  ULONG command = 0;
  if ((flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP)) {
    if (virtual_key == (v ? VK_UP : VK_LEFT)) command = SB_LINEUP;
    else if (virtual_key == (v ? VK_DOWN : VK_RIGHT)) command = SB_LINEDOWN;
    else if (virtual_key == VK_PAGEUP) command = SB_PAGEUP;
    else if (virtual_key == VK_PAGEDOWN) command = SB_PAGEDOWN;
  }
  if (!command) return WinSendMsg(w->owner ? w->owner : w->parent, WM_CHAR, mp1, mp2);
  notify(*w, state_of(*w).position, command);
  return 1;
}

int32_t clamped(const ScrollState &s, int32_t position) {
  return std::clamp(position, s.first, std::max(s.first, s.last));
}

MRESULT scroll_bar_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window *w = window_of(hwnd);
  if (!w) return 0;
  ScrollState s = state_of(*w);
  switch (msg) {
    case WM_CREATE:
      set_state(*w, ScrollState{0, 0, 0, 0, 0, -1});
      return 0;
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_BUTTON1DOWN:
      WinDefWindowProc(hwnd, msg, mp1, mp2);
      press(hwnd, Point{mp_low_short(mp1), mp_high_short(mp1)});
      return 0;
    case WM_CHAR:
      return key(hwnd, mp1, mp2);
    case SBM_SETSCROLLBAR:
      s.first = mp_low_short(mp2);
      s.last = std::max(s.first, mp_high_short(mp2));
      s.position = clamped(s, mp_low_short(mp1));
      break;
    case SBM_SETPOS:
      s.position = clamped(s, mp_low_short(mp1));
      break;
    case SBM_QUERYPOS:
      return MRESULT(uint16_t(s.position));
    case SBM_QUERYRANGE:
      return mp_from_shorts(s.first, s.last);
    case SBM_SETTHUMBSIZE:
      s.visible = std::max(0, mp_low_short(mp1));
      s.total = std::max(0, mp_high_short(mp1));
      break;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  set_state(*w, s);
  WinInvalidateRect(hwnd, nullptr, false);
  return 1;
}

}  // namespace

void register_scroll_bar_class(Desktop &d) {
  d.classes[WC_SCROLLBAR] = WindowClass{WC_SCROLLBAR, scroll_bar_proc, 0, sizeof(ScrollState)};
}

bool scroll_bar_part_point(HWND hwnd, const std::string &name, Point *p) {
  Window *w = window_of(hwnd);
  if (!w || !w->window_class || w->window_class->name != WC_SCROLLBAR) return false;
  bool v = vertical(*w);
  struct Named {
    const char *name;
    Part part;
  };
  const Named parts[] = {{v ? "lineup" : "lineleft", Part::line_back},
                         {v ? "linedown" : "lineright", Part::line_forward},
                         {v ? "pageup" : "pageleft", Part::page_back},
                         {v ? "pagedown" : "pageright", Part::page_forward},
                         {"thumb", Part::thumb}};
  for (const Named &n : parts) {
    if (name != n.name) continue;
    Rect r = rect_of(*w, stretch_of(geometry_of(*w, state_of(*w)), n.part));
    if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) return false;  // a page area the thumb leaves no room for
    Point o = desktop_origin(*w);
    *p = Point{o.x + (r.xLeft + r.xRight) / 2, o.y + (r.yBottom + r.yTop) / 2};
    return true;
  }
  return false;
}

}  // namespace tirel::platform
