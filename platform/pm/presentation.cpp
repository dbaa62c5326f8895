// Presentation spaces by handle.
#include "platform/pm/presentation.h"

#include "platform/pm/windows.h"

namespace tirel::platform {

HPS presentation_create(HWND hwnd, bool painting, const Region &paint_area) {
  auto &spaces = desktop().spaces;
  HPS hps = spaces.next_handle++;
  spaces.table.emplace(hps, PresentationSpace{hwnd, painting, paint_area, GpiState{}});
  return hps;
}

PresentationSpace *presentation_of(HPS hps) {
  auto &table = desktop().spaces.table;
  auto it = table.find(hps);
  return it == table.end() ? nullptr : &it->second;
}

// The space's clip region goes with it.
bool presentation_release(HPS hps) {
  PresentationSpace *ps = presentation_of(hps);
  if (!ps) return false;
  if (ps->gpi.clip_region) region_destroy(ps->gpi.clip_region);
  return desktop().spaces.table.erase(hps) != 0;
}

Region drawing_clip(const PresentationSpace &ps) {
  Window *w = window_of(ps.hwnd);
  if (!w) return Region();
  // A space of WinGetPS on a window of a CS_NOCLIPCHILDREN class draws over
  // the window's children too (a dialog's space draws its user-drawn
  // buttons); painting always keeps to the window's own part.
  bool over_children = !ps.painting && w->window_class && (w->window_class->style & CS_NOCLIPCHILDREN);
  Region clip = over_children ? footprint(*w) : visible_region(*w);
  if (ps.painting) {
    Region area = ps.paint_area;
    Point o = desktop_origin(*w);
    area.translate(o.x, o.y);
    clip.intersect(area);
  }
  return clip;
}

}  // namespace tirel::platform
