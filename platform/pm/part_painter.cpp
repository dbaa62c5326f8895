// Plain drawing for the system's own windows.
#include "platform/pm/part_painter.h"

#include <algorithm>

#include "platform/pm/desktop.h"
#include "platform/pm/presentation.h"
#include "platform/pm/windows.h"

namespace tirel::platform {

PartPainter::PartPainter(HWND hwnd) {
  Rect bounds;
  hps_ = WinBeginPaint(hwnd, 0, &bounds);
  const PresentationSpace *ps = presentation_of(hps_);
  const Window *w = window_of(hwnd);
  if (!ps || !w) return;
  clip_ = drawing_clip(*ps);
  origin_ = desktop_origin(*w);
  cx_ = w->cx;
  cy_ = w->cy;
}

PartPainter::~PartPainter() { WinEndPaint(hps_); }

void PartPainter::fill(const Rect &r, uint32_t rgb) {
  if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) return;
  Region area(Rect{r.xLeft + origin_.x, r.yBottom + origin_.y, r.xRight + origin_.x, r.yTop + origin_.y});
  area.intersect(clip_);
  if (!area.empty()) desktop().screen.fill(area, rgb);
}

void PartPainter::outline(const Rect &r, uint32_t rgb) {
  fill(Rect{r.xLeft, r.yBottom, r.xRight, r.yBottom + 1}, rgb);
  fill(Rect{r.xLeft, r.yTop - 1, r.xRight, r.yTop}, rgb);
  fill(Rect{r.xLeft, r.yBottom, r.xLeft + 1, r.yTop}, rgb);
  fill(Rect{r.xRight - 1, r.yBottom, r.xRight, r.yTop}, rgb);
}

// Rows (or columns) that shrink by one pixel on each side per step, from a
// base of about half the box towards its tip.
void PartPainter::triangle(const Rect &r, Direction towards, uint32_t rgb) {
  bool vertical = towards == Direction::up || towards == Direction::down;
  int32_t across = vertical ? r.xRight - r.xLeft : r.yTop - r.yBottom;
  int32_t along = vertical ? r.yTop - r.yBottom : r.xRight - r.xLeft;
  int32_t half = std::max(1, std::min(across, along) / 4);
  int32_t centre = (vertical ? r.xLeft + r.xRight : r.yBottom + r.yTop) / 2;
  int32_t base = (vertical ? r.yBottom + r.yTop : r.xLeft + r.xRight) / 2 - half / 2;
  for (int32_t i = 0; i < half; ++i) {
    int32_t reach = half - 1 - i;  // half-width of this row
    bool forward = towards == Direction::up || towards == Direction::right;
    int32_t at = forward ? base + i : base + half - 1 - i;
    if (vertical)
      fill(Rect{centre - reach, at, centre + reach + 1, at + 1}, rgb);
    else
      fill(Rect{at, centre - reach, at + 1, centre + reach + 1}, rgb);
  }
}

}  // namespace tirel::platform
