// The modal loop that follows the pointer, and WinTrackRect over it.
#include "platform/pm/tracking.h"

#include <algorithm>

#include "platform/pm/clock.h"
#include "platform/pm/desktop.h"
#include "platform/pm/display.h"
#include "platform/pm/input_script.h"
#include "platform/pm/messages.h"

namespace tirel::platform {

namespace {

// A loop keeps control while it pulls input from the queue, the script or the display, and the
// pointer positions it reports become a rectangle. WinTrackRect notes where the gesture began,
// lets follow_pointer run to its end, then applies the total pointer travel in one step. They
// share the desktop's input queue, script position and pointer record. The start point has to be
// read before the loop runs, because the loop overwrites it with every event it takes.
bool is_escape_press(const InputEvent &e) {
  ULONG flags = ULONG(mp_low_short(e.mp1));
  return e.msg == WM_CHAR && !(flags & KC_KEYUP) && ULONG(mp_high_short(e.mp2)) == VK_ESC;
}

void dispatch_pending_paints() {
  QueuedMessage m;
  while (take_message(&m, 0, WM_PAINT, WM_PAINT, true)) WinDispatchMsg(1, &m);
}

// Runs the next script line or takes real events; false when neither gave
// anything.  Script lines run here even while posted messages wait, which
// the queue's own stepping does not do.
bool more_input() {
  auto &script = desktop().script;
  // While the clock is waiting, the next script line is held back and the display is polled
  // instead.
  if (script.next < script.lines.size() && !clock_waiting()) {
    execute_script_line(script.lines[script.next++], true);
    return true;
  }
  return display_poll();
}

}  // namespace

Point tracking_start_point() { return desktop().pointer.at_last_input; }

TrackEnd follow_pointer(const std::function<void(Point)> &moved) {
  Desktop &d = desktop();
  for (;;) {
    while (!d.queue.input.empty()) {
      // The event is copied and removed before `moved` runs, so the callback finds the queue
      // already advanced.
      InputEvent e = d.queue.input.front();
      d.queue.input.pop_front();
      d.pointer.at_last_input = e.at;
      if (is_escape_press(e)) return TrackEnd::cancelled;
      if (e.msg == WM_MOUSEMOVE) moved(e.at);
      if (e.msg == WM_BUTTON1UP) {
        moved(e.at);
        return TrackEnd::released;
      }
    }
    dispatch_pending_paints();
    if (more_input()) continue;
    // The held buttons are checked after the queue is drained, so a queued release still reports
    // its position through `moved` first.
    if (!(d.pointer.held_buttons & 1)) return TrackEnd::released;
    if (!script_has_lines() && !clock_waiting() && !display_open()) return TrackEnd::released;
    pm_input_wait();
  }
}

namespace {

// Rounds toward zero: with a grid of 5, a delta of -13 becomes -10. A grid of 1 or less leaves the
// delta as it is.
int32_t snap(int32_t delta, int32_t grid) { return grid > 1 ? delta / grid * grid : delta; }

// Moves the edges in fs by (dx, dy) and keeps the size within the limits,
// holding the edge that does not move.
Rect tracked(const TRACKINFO &t, int32_t dx, int32_t dy) {
  Rect r = t.rclTrack;
  if ((t.fs & TF_MOVE) == TF_MOVE) {
    r.xLeft += dx, r.xRight += dx, r.yBottom += dy, r.yTop += dy;
  } else {
    if (t.fs & TF_LEFT) r.xLeft += dx;
    if (t.fs & TF_RIGHT) r.xRight += dx;
    if (t.fs & TF_BOTTOM) r.yBottom += dy;
    if (t.fs & TF_TOP) r.yTop += dy;
    // std::clamp needs its upper limit to be no less than its lower one, so the minimum wins when
    // the two limits contradict.
    int32_t cx = std::clamp(r.xRight - r.xLeft, t.ptlMinTrackSize.x, std::max(t.ptlMinTrackSize.x, t.ptlMaxTrackSize.x));
    int32_t cy = std::clamp(r.yTop - r.yBottom, t.ptlMinTrackSize.y, std::max(t.ptlMinTrackSize.y, t.ptlMaxTrackSize.y));
    // With xRight 100, a minimum width of 20 and the left edge dragged to 95, the width 5 becomes
    // 20 and xLeft goes back to 80.
    if (t.fs & TF_LEFT) r.xLeft = r.xRight - cx; else r.xRight = r.xLeft + cx;
    if (t.fs & TF_BOTTOM) r.yBottom = r.yTop - cy; else r.yTop = r.yBottom + cy;
  }
  if (t.fs & TF_ALLBOUNDARY) {
    const Rect &b = t.rclBoundary;
    int32_t cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
    if ((t.fs & TF_MOVE) == TF_MOVE) {
      // A rectangle wider than the boundary is held at the boundary's left edge.
      int32_t x = std::clamp(r.xLeft, b.xLeft, std::max(b.xLeft, b.xRight - cx));
      int32_t y = std::clamp(r.yBottom, b.yBottom, std::max(b.yBottom, b.yTop - cy));
      r = Rect{x, y, x + cx, y + cy};
    } else {
      r = Rect{std::max(r.xLeft, b.xLeft), std::max(r.yBottom, b.yBottom),
               std::min(r.xRight, b.xRight), std::min(r.yTop, b.yTop)};
    }
  }
  return r;
}

}  // namespace

bool WinTrackRect(HWND hwnd, HPS, TRACKINFO *info) {
  if (!info || (hwnd != HWND_DESKTOP && !window_of(hwnd)) || !(info->fs & TF_MOVE)) return false;
  Desktop &d = desktop();
  if (!(d.pointer.held_buttons & 1) && d.queue.input.empty()) return false;
  Point start = tracking_start_point();
  Point last = start;
  TrackEnd end = follow_pointer([&](Point p) { last = p; });
  // Returning here leaves the caller's rectangle untouched after Esc.
  if (end == TrackEnd::cancelled) return false;
  info->rclTrack = tracked(*info, snap(last.x - start.x, info->cxGrid), snap(last.y - start.y, info->cyGrid));
  return true;
}

}  // namespace tirel::platform
