// Presentation spaces by handle.
#include "platform/pm/presentation.h"

#include "platform/pm/windows.h"

namespace tirel::platform {

HPS presentation_create(HWND hwnd, bool painting, const Region &paint_area) {
  auto &spaces = desktop().spaces;
  HPS hps = spaces.next_handle++;
  spaces.table.emplace(hps, PresentationSpace{hwnd, painting, paint_area});
  return hps;
}

PresentationSpace *presentation_of(HPS hps) {
  auto &table = desktop().spaces.table;
  auto it = table.find(hps);
  return it == table.end() ? nullptr : &it->second;
}

bool presentation_release(HPS hps) { return desktop().spaces.table.erase(hps) != 0; }

Region drawing_clip(const PresentationSpace &ps) {
  Window *w = window_of(ps.hwnd);
  if (!w) return Region();
  Region clip = visible_region(*w);
  if (ps.painting) {
    Region area = ps.paint_area;
    Point o = desktop_origin(*w);
    area.translate(o.x, o.y);
    clip.intersect(area);
  }
  return clip;
}

}  // namespace tirel::platform
