// The attributes of a presentation space: colours and the colour table,
// mixes, pattern, line attributes, arc parameters, the current position.
#include "platform/pm/gpi_pixel_rules.h"
#include "platform/pm/gpi_space.h"

namespace tirel::platform {

namespace {

// CLR_DEFAULT, CLR_WHITE and CLR_BLACK keep their meaning in both tables.
uint32_t rgb_of_value(const GpiState &g, int32_t value, uint32_t default_rgb) {
  // The meaning of CLR_DEFAULT depends on the caller: GpiSetColor passes black, GpiSetBackColor
  // white, and GpiQueryRGBColor 0.
  if (value == CLR_DEFAULT) return default_rgb;
  if (value == CLR_WHITE || value == CLR_BLACK) return rgb_of_colour(value);
  // With rgb_table set, the value is itself the 24-bit colour; otherwise it is an index that
  // rgb_of_colour looks up. There is no range check here, so callers run colour_valid first.
  return g.rgb_table ? uint32_t(value) & 0xFFFFFF : rgb_of_colour(value);
}

// The range depends on the table in force: 0x123456 is a valid colour while rgb_table is set, but
// is refused in index mode, where values end at CLR_PALEGRAY.
bool colour_valid(const GpiState &g, int32_t value) {
  if (value == CLR_DEFAULT || value == CLR_WHITE || value == CLR_BLACK) return true;
  return g.rgb_table ? value >= 0 && value <= 0xFFFFFF : value >= 0 && value <= CLR_PALEGRAY;
}

// Runs `set` on the state of a valid space.
template <class F>
bool with_state(HPS hps, F set) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps) return false;
  return set(ps->gpi);
}

// The getter's value and the failure share one return, so GPI_ALTERROR stands for a space that
// gpi_space does not find.
template <class F>
int32_t query_state(HPS hps, F get) {
  PresentationSpace *ps = gpi_space(hps);
  return ps ? get(ps->gpi) : GPI_ALTERROR;
}

}  // namespace

// Loading colour tables of our own is not offered: a table of indexes may
// only be the default one (count 0).
bool GpiCreateLogColorTable(HPS hps, ULONG options, int32_t format, int32_t, int32_t count, const int32_t *) {
  return with_state(hps, [&](GpiState &g) {
    // The reset comes before the format is looked at: LCOL_RESET with LCOLF_RGB still ends in RGB
    // mode, while with LCOLF_DEFAULT it ends in index mode. LCOLF_DEFAULT without the reset leaves
    // the mode as it was.
    if (options & LCOL_RESET) g.rgb_table = false;
    switch (format) {
      case LCOLF_RGB: g.rgb_table = true; return true;
      case LCOLF_DEFAULT: return true;
      case LCOLF_INDRGB:
      case LCOLF_CONSECRGB:
        if (count != 0) return false;
        g.rgb_table = false;
        return true;
      default: return false;
    }
  });
}

int32_t GpiQueryRGBColor(HPS hps, ULONG, int32_t colour) {
  return query_state(hps, [&](GpiState &g) {
    return colour_valid(g, colour) ? int32_t(rgb_of_value(g, colour, 0)) : GPI_ALTERROR;
  });
}

int32_t GpiQueryColorIndex(HPS hps, ULONG, int32_t rgb) {
  return query_state(hps, [&](GpiState &g) {
    // In RGB mode a colour is its own index, so nothing is searched.
    if (g.rgb_table) return rgb & 0xFFFFFF;
    // Only an exact match counts, and the lowest index wins if two share a colour. A colour
    // outside the table gives CLR_NEUTRAL, not the nearest entry.
    for (int32_t i = 0; i <= CLR_PALEGRAY; ++i)
      if (rgb_of_colour(i) == (uint32_t(rgb) & 0xFFFFFF)) return i;
    return int32_t(CLR_NEUTRAL);
  });
}

bool GpiSetColor(HPS hps, int32_t colour) {
  return with_state(hps, [&](GpiState &g) {
    if (!colour_valid(g, colour)) return false;
    // The RGB is worked out now and kept beside the value. A later change of colour table
    // therefore leaves the stored colour alone until it is set again, and GpiQueryColor still
    // returns the value as given.
    g.colour = ColourAttribute{colour, rgb_of_value(g, colour, 0x000000)};
    return true;
  });
}

int32_t GpiQueryColor(HPS hps) {
  return query_state(hps, [](GpiState &g) { return g.colour.value; });
}

bool GpiSetBackColor(HPS hps, int32_t colour) {
  return with_state(hps, [&](GpiState &g) {
    if (!colour_valid(g, colour)) return false;
    g.back_colour = ColourAttribute{colour, rgb_of_value(g, colour, 0xFFFFFF)};
    return true;
  });
}

int32_t GpiQueryBackColor(HPS hps) {
  return query_state(hps, [](GpiState &g) { return g.back_colour.value; });
}

namespace {

// Shared by the foreground and background mixes; both ends, 0 and 17, are accepted.
bool mix_known(int32_t mix) { return mix >= 0 && mix <= 17; }

}  // namespace

bool GpiSetMix(HPS hps, int32_t mix) {
  // The assignment runs only after the check passes, so a refused value leaves the old one in
  // place. The comma makes the result true whatever was stored; without it, setting mix 0 would
  // report failure. The setters below use the same form.
  return with_state(hps, [&](GpiState &g) { return mix_known(mix) && (g.mix = mix, true); });
}
int32_t GpiQueryMix(HPS hps) {
  return query_state(hps, [](GpiState &g) { return g.mix; });
}
bool GpiSetBackMix(HPS hps, int32_t mix) {
  return with_state(hps, [&](GpiState &g) { return mix_known(mix) && (g.back_mix = mix, true); });
}
int32_t GpiQueryBackMix(HPS hps) {
  return query_state(hps, [](GpiState &g) { return g.back_mix; });
}

bool GpiSetPattern(HPS hps, int32_t pattern) {
  return with_state(hps, [&](GpiState &g) { return pattern_known(pattern) && (g.pattern = pattern, true); });
}
int32_t GpiQueryPattern(HPS hps) {
  return query_state(hps, [](GpiState &g) { return g.pattern; });
}

bool GpiSetLineType(HPS hps, int32_t type) {
  // Of these types, draw_line_pixels singles out LINETYPE_INVISIBLE, which suppresses the painting
  // of lines and outlines.
  return with_state(hps, [&](GpiState &g) { return type >= 0 && type <= 8 && (g.line_type = type, true); });
}
int32_t GpiQueryLineType(HPS hps) {
  return query_state(hps, [](GpiState &g) { return g.line_type; });
}

bool GpiSetLineWidthGeom(HPS hps, int32_t width) {
  // Zero is accepted. GpiStrokePath hands this width to stroke_pixels, together with the line join
  // and line end; lines drawn directly do not use it.
  return with_state(hps, [&](GpiState &g) { return width >= 0 && (g.line_width_geom = width, true); });
}
int32_t GpiQueryLineWidthGeom(HPS hps) {
  return query_state(hps, [](GpiState &g) { return g.line_width_geom; });
}

bool GpiSetLineJoin(HPS hps, int32_t join) {
  return with_state(hps, [&](GpiState &g) { return join >= 0 && join <= 3 && (g.line_join = join, true); });
}
int32_t GpiQueryLineJoin(HPS hps) {
  return query_state(hps, [](GpiState &g) { return g.line_join; });
}

bool GpiSetLineEnd(HPS hps, int32_t end) {
  return with_state(hps, [&](GpiState &g) { return end >= 0 && end <= 3 && (g.line_end = end, true); });
}
int32_t GpiQueryLineEnd(HPS hps) {
  return query_state(hps, [](GpiState &g) { return g.line_end; });
}

bool GpiSetArcParams(HPS hps, const ARCPARAMS *params) {
  // The parameters are copied into the space, where GpiFullArc and GpiPartialArc read them for
  // each arc. A null pointer fails and keeps the old ones.
  return with_state(hps, [&](GpiState &g) { return params && (g.arc = *params, true); });
}
bool GpiQueryArcParams(HPS hps, ARCPARAMS *params) {
  // The answer goes out through the pointer, so this uses with_state and returns success. On
  // failure *params is not written.
  return with_state(hps, [&](GpiState &g) { return params && (*params = g.arc, true); });
}

bool GpiQueryCurrentPosition(HPS hps, Point *point) {
  // GpiMove, GpiLine, GpiPolyLine and GpiPartialArc move this point; GpiBox and GpiFullArc leave
  // it where it was.
  return with_state(hps, [&](GpiState &g) { return point && (*point = g.position, true); });
}

}  // namespace tirel::platform
