// Which pixels a drawing call covers.  Every primitive is first turned into
// a set of pixels (a Region in the space's coordinates); the set is then
// clipped and painted once with the colour, mix and pattern, so that no
// pixel of one call is painted twice (an inverting polyline flips its
// corners once).  Nothing is anti-aliased.
//
// The rules, where Cairo alone would decide otherwise:
//
// | primitive                 | pixels                                                                 |
// |---------------------------|------------------------------------------------------------------------|
// | point (x, y)              | the pixel whose bottom-left corner is (x, y)                           |
// | width-1 line              | our Bresenham, both end points included, walked from each end to the  |
// |                           | middle; with an odd count the middle pixel is the midpoint, both      |
// |                           | pixels when it falls halfway: the same pixels whichever way it is     |
// |                           | drawn, mirrored lines give mirrored pixels                             |
// | polyline, outline         | the union of its segments' width-1 lines                               |
// | box (GpiBox)              | both corners inclusive: (10, 10) to (19, 19) covers columns and rows  |
// |                           | 10 to 19; the outline is the box's border pixels                      |
// | rounded box               | a figure whose corners are quarter ellipses of the half axes         |
// |                           | hround / 2 and vround / 2 (at most half the box), made of points as arcs |
// | arc, ellipse              | points at angles start + sweep * i / n (n so that a step is about 2    |
// |                           | pixels), each rounded half away from the centre (lround), joined by    |
// |                           | width-1 lines; a negative sweep runs clockwise; a sweep of 0 is the    |
// |                           | start point alone                                                      |
// | filled figure             | pixels whose centre is inside the polygon of the figure's points      |
// |                           | (through pixel centres, alternate or winding rule), plus the figure's |
// |                           | outline pixels: a fill covers its own outline                          |
// | wide stroke (width w > 1) | Cairo's stroke of the polygon through pixel centres with width w, the |
// |                           | join and line end (flat by default), sampled at pixel centres; a      |
// |                           | centre on an edge counts for a left or bottom edge only, so an even   |
// |                           | width 2k along column c covers columns c - k to c + k - 1             |
// | shading pattern           | 8 x 8 bits, row 0 at the window's bottom row, bit x at column x mod 8 |
// |                           | (least significant bit first); set bits take the foreground mix, clear |
// |                           | bits the background mix                                                |
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pm/gpi_state.h"
#include "platform/pm/region.h"

namespace tirel::platform {

// Each gives the pixels within `limit` (the window's area: no pixel outside
// it can be seen).  A line reaching more than far_reach pixels beyond the
// limit is first cut at that distance, and a figure's points are kept
// within it, so that huge coordinates cost neither time nor memory; the
// pixels such a cut line covers within the limit may differ by one from
// those of the whole line.
constexpr int32_t far_reach = 4096;
Region line_pixels(Point from, Point to, const Rect &limit);
Region outline_pixels(const std::vector<PathFigure> &figures, const Rect &limit);
Region fill_pixels(const std::vector<PathFigure> &figures, bool winding, const Rect &limit);
Region stroke_pixels(const std::vector<PathFigure> &figures, int32_t width, int32_t join, int32_t end,
                     const Rect &limit);

// The points of an arc of the ellipse that the parameters give, scaled by
// the multiplier, round the centre; angles in degrees.
std::vector<Point> arc_points(Point centre, const ARCPARAMS &params, double multiplier,
                              double start_degrees, double sweep_degrees);
// A closed figure for GpiBox between two corners (in any order), both
// inclusive.
PathFigure box_figure(Point a, Point b, int32_t hround, int32_t vround);

// The pattern's 8 rows, bottom row first; null for a solid pattern.
const uint8_t *pattern_rows(int32_t pattern);
bool pattern_known(int32_t pattern);

}  // namespace tirel::platform
