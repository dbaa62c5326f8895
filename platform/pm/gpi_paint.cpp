// Clipping and painting a set of pixels through a presentation space.
#include "platform/pm/gpi_pixel_rules.h"
#include "platform/pm/gpi_space.h"
#include "platform/pm/presentation.h"
#include "platform/pm/windows.h"

namespace tirel::platform {

// Takes pixels in a window's own coordinates to the screen. gpi_paint moves them by gpi_origin,
// cuts them to gpi_clip, which is in screen coordinates, and combines colour, mix and pattern with
// what is there; gpi_clip_in_space gives the same clip in the window's coordinates. A space
// without a window has origin 0, 0 and empty bounds.
PresentationSpace *gpi_space(HPS hps) { return presentation_of(hps); }

Point gpi_origin(const PresentationSpace &ps) {
  const Window *w = window_of(ps.hwnd);
  return w ? desktop_origin(*w) : Point{0, 0};
}

Rect gpi_bounds(const PresentationSpace &ps) {
  const Window *w = window_of(ps.hwnd);
  return w ? Rect{0, 0, w->cx, w->cy} : Rect{0, 0, 0, 0};
}

Region gpi_clip(const PresentationSpace &ps) {
  Region clip = drawing_clip(ps);
  Point o = gpi_origin(ps);
  if (ps.gpi.clip_region)
    if (const Region *r = region_of(ps.gpi.clip_region)) {
      // A copy is moved, so the region behind the handle keeps its window coordinates.
      Region own = *r;
      own.translate(o.x, o.y);
      clip.intersect(own);
    }
  if (ps.gpi.clip_path) {
    Region path = *ps.gpi.clip_path;
    path.translate(o.x, o.y);
    clip.intersect(path);
  }
  return clip;
}

Region gpi_clip_in_space(const PresentationSpace &ps) {
  Region clip = gpi_clip(ps);
  Point o = gpi_origin(ps);
  clip.translate(-o.x, -o.y);
  return clip;
}

uint32_t apply_mix(int32_t mix, uint32_t colour, uint32_t pixel) {
  switch (mix) {
    case FM_OR: return pixel | colour;
    case FM_XOR: return pixel ^ colour;
    case FM_LEAVEALONE: return pixel;
    case FM_AND: return pixel & colour;
    case FM_ZERO: return 0;
    // The mask keeps the result within 24 bits: 0x00FF00 becomes 0xFF00FF.
    case FM_INVERT: return ~pixel & 0xFFFFFF;
    case FM_ONE: return 0xFFFFFF;
    default: return colour;  // FM_OVERPAINT, FM_DEFAULT and numbers we do not know
  }
}

void gpi_paint(PresentationSpace &ps, const Region &pixels, Shading shading) {
  if (pixels.empty()) return;
  Point o = gpi_origin(ps);
  Region area = pixels;
  area.translate(o.x, o.y);
  area.intersect(gpi_clip(ps));
  if (area.empty()) return;
  const GpiState &g = ps.gpi;
  const uint8_t *rows = shading == Shading::pattern ? pattern_rows(g.pattern) : nullptr;
  // By default the gaps of a pattern leave the screen as it is.
  int32_t mix = g.mix, back_mix = g.back_mix == BM_DEFAULT ? BM_LEAVEALONE : g.back_mix;
  uint32_t colour = g.colour.rgb, back = g.back_colour.rgb;
  Screen &screen = desktop().screen;
  if (!rows) {
    if (mix == FM_OVERPAINT || mix == FM_DEFAULT)
      screen.fill(area, colour);
    else if (mix != FM_LEAVEALONE)
      screen.transform(area, [&](int32_t, int32_t, uint32_t p) { return apply_mix(mix, colour, p); });
    return;
  }
  // The pattern is anchored at the window's bottom-left pixel.
  screen.transform(area, [&](int32_t x, int32_t y, uint32_t p) {
    // The unsigned casts let & 7 wrap left of and below the anchor too: an offset of -1 becomes 7,
    // so the pattern continues without a seam.
    bool set = rows[uint32_t(y - o.y) & 7] >> (uint32_t(x - o.x) & 7) & 1;
    return set ? apply_mix(mix, colour, p) : apply_mix(back_mix, back, p);
  });
}

}  // namespace tirel::platform
