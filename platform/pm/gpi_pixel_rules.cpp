// The pixel rules of gpi_pixel_rules.h: lines, arcs and figures turned into
// sets of pixels.
#include "platform/pm/gpi_pixel_rules.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tirel::platform {

namespace {

// Collects pixels as runs along rows and makes one region of them.
class PixelSet {
 public:
  void add(int32_t x, int32_t y) { runs_.push_back(Rect{x, y, x + 1, y + 1}); }
  void add_run(int32_t x0, int32_t x1, int32_t y) { runs_.push_back(Rect{x0, y, x1, y + 1}); }
  Region region() const { return Region::from_rects(runs_); }

 private:
  std::vector<Rect> runs_;
};

// Bresenham from one end, taking `count` pixels.  The decisions use only
// the magnitudes of the steps, so a mirrored line walks mirrored pixels.
void add_walk(PixelSet &set, Point a, Point b, int64_t count) {
  int64_t dx = std::abs(int64_t(b.x) - a.x), dy = std::abs(int64_t(b.y) - a.y);
  int32_t step_x = b.x >= a.x ? 1 : -1, step_y = b.y >= a.y ? 1 : -1;
  int64_t error = dx - dy;
  int32_t x = a.x, y = a.y;
  for (int64_t i = 0; i < count; ++i) {
    set.add(x, y);
    int64_t twice = 2 * error;
    if (twice > -dy) error -= dy, x += step_x;
    if (twice < dx) error += dx, y += step_y;
  }
}

// A line is walked from both ends to its middle, so that it covers the same
// pixels drawn either way and in mirror image.  When the pixel count is odd
// the middle pixel lies on the midpoint; a midpoint halfway between two
// pixels takes both.
void add_line(PixelSet &set, Point a, Point b) {
  int64_t dx = std::abs(int64_t(b.x) - a.x), dy = std::abs(int64_t(b.y) - a.y);
  int64_t pixels = std::max(dx, dy) + 1;
  add_walk(set, a, b, pixels / 2);
  add_walk(set, b, a, pixels / 2);
  if (pixels % 2 == 0) return;
  int64_t sum_x = int64_t(a.x) + b.x, sum_y = int64_t(a.y) + b.y;
  int32_t mid_x = int32_t(sum_x >> 1), mid_y = int32_t(sum_y >> 1);  // floor
  set.add(mid_x, mid_y);
  if (sum_x & 1) set.add(mid_x + 1, mid_y);
  if (sum_y & 1) set.add(mid_x, mid_y + 1);
}

void add_outline(PixelSet &set, const PathFigure &f) {
  if (f.points.empty()) return;
  if (f.points.size() == 1) set.add(f.points[0].x, f.points[0].y);
  for (size_t i = 1; i < f.points.size(); ++i) add_line(set, f.points[i - 1], f.points[i]);
  if (f.closed && f.points.size() > 2) add_line(set, f.points.back(), f.points.front());
}

Rect bounds_of(const std::vector<PathFigure> &figures, int32_t margin) {
  Rect b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const PathFigure &f : figures)
    for (Point p : f.points) {
      b.xLeft = std::min(b.xLeft, p.x);
      b.yBottom = std::min(b.yBottom, p.y);
      b.xRight = std::max(b.xRight, p.x + 1);
      b.yTop = std::max(b.yTop, p.y + 1);
    }
  if (b.xLeft > b.xRight) return Rect{0, 0, 0, 0};
  return Rect{b.xLeft - margin, b.yBottom - margin, b.xRight + margin, b.yTop + margin};
}

// The region an A8 mask covers: Cairo draws with y downwards, so mask row r
// is the area's row yTop - 1 - r.
Region region_of_mask(cairo_surface_t *mask, const Rect &area) {
  cairo_surface_flush(mask);
  const unsigned char *data = cairo_image_surface_get_data(mask);
  int stride = cairo_image_surface_get_stride(mask);
  int32_t width = area.xRight - area.xLeft, height = area.yTop - area.yBottom;
  PixelSet set;
  for (int32_t r = 0; r < height; ++r) {
    const unsigned char *row = data + size_t(r) * size_t(stride);
    int32_t y = area.yTop - 1 - r;
    for (int32_t c = 0; c < width;) {
      if (!row[c]) {
        ++c;
        continue;
      }
      int32_t start = c;
      while (c < width && row[c]) ++c;
      set.add_run(area.xLeft + start, area.xLeft + c, y);
    }
  }
  return set.region();
}

// The figures are moved this little towards the origin (left and down in
// the space), so that a pixel centre on an edge of the area counts when the
// edge is the area's left or bottom one and not otherwise: a stroke of even
// width 2k along x = c covers columns c - k to c + k - 1.
constexpr double tie_shift = 1.0 / 64;  // well above Cairo's 1/256 grid

// Runs a Cairo drawing of the figures (their points at pixel centres) on a
// mask of the area and gives the pixels it covered.
template <class Draw>
Region rasterize(const std::vector<PathFigure> &figures, const Rect &area, Draw draw) {
  int32_t width = area.xRight - area.xLeft, height = area.yTop - area.yBottom;
  if (width <= 0 || height <= 0) return Region();
  cairo_surface_t *mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t *cr = cairo_create(mask);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  for (const PathFigure &f : figures) {
    if (f.points.empty()) continue;
    cairo_new_sub_path(cr);
    for (Point p : f.points)
      cairo_line_to(cr, p.x - area.xLeft + 0.5 - tie_shift, area.yTop - 1 - p.y + 0.5 + tie_shift);
    if (f.closed) cairo_close_path(cr);
  }
  draw(cr);
  cairo_destroy(cr);
  Region out = region_of_mask(mask, area);
  cairo_surface_destroy(mask);
  return out;
}

bool is_plain_box(const PathFigure &f) {
  if (!f.closed || f.points.size() != 4) return false;
  const auto &p = f.points;
  return p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
}

}  // namespace

Region line_pixels(Point from, Point to) {
  PixelSet set;
  add_line(set, from, to);
  return set.region();
}

Region outline_pixels(const std::vector<PathFigure> &figures) {
  PixelSet set;
  for (const PathFigure &f : figures) add_outline(set, f);
  return set.region();
}

Region fill_pixels(const std::vector<PathFigure> &figures, bool winding) {
  if (figures.size() == 1 && is_plain_box(figures[0])) {
    const auto &p = figures[0].points;
    return Region(Rect{std::min(p[0].x, p[2].x), std::min(p[0].y, p[2].y), std::max(p[0].x, p[2].x) + 1,
                       std::max(p[0].y, p[2].y) + 1});
  }
  std::vector<PathFigure> closed = figures;
  for (PathFigure &f : closed) f.closed = true;
  Region inside = rasterize(closed, bounds_of(closed, 1), [winding](cairo_t *cr) {
    cairo_set_fill_rule(cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
  });
  inside.unite(outline_pixels(closed));
  return inside;
}

Region stroke_pixels(const std::vector<PathFigure> &figures, int32_t width, int32_t join, int32_t end) {
  if (width <= 1) return outline_pixels(figures);
  return rasterize(figures, bounds_of(figures, width + 2), [&](cairo_t *cr) {
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, join == LINEJOIN_MITRE   ? CAIRO_LINE_JOIN_MITER
                            : join == LINEJOIN_ROUND ? CAIRO_LINE_JOIN_ROUND
                                                     : CAIRO_LINE_JOIN_BEVEL);
    cairo_set_line_cap(cr, end == LINEEND_SQUARE  ? CAIRO_LINE_CAP_SQUARE
                           : end == LINEEND_ROUND ? CAIRO_LINE_CAP_ROUND
                                                  : CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr);
  });
}

std::vector<Point> arc_points(Point centre, const ARCPARAMS &params, double multiplier,
                              double start_degrees, double sweep_degrees) {
  double p = params.lP * multiplier, q = params.lQ * multiplier;
  double r = params.lR * multiplier, s = params.lS * multiplier;
  double radius = std::max({std::abs(p), std::abs(q), std::abs(r), std::abs(s)});
  double sweep = sweep_degrees * std::numbers::pi / 180.0;
  double start = start_degrees * std::numbers::pi / 180.0;
  int steps = int(std::clamp(std::ceil(std::abs(sweep) * radius / 2.0), 4.0, 4096.0));
  if (sweep_degrees == 0) steps = 0;
  std::vector<Point> points;
  points.reserve(size_t(steps) + 1);
  for (int i = 0; i <= steps; ++i) {
    double t = steps ? start + sweep * i / steps : start;
    double c = std::cos(t), n = std::sin(t);
    Point pt{centre.x + int32_t(std::lround(p * c + r * n)), centre.y + int32_t(std::lround(s * c + q * n))};
    if (points.empty() || pt.x != points.back().x || pt.y != points.back().y) points.push_back(pt);
  }
  return points;
}

PathFigure box_figure(Point a, Point b, int32_t hround, int32_t vround) {
  int32_t left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  int32_t bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
  int32_t rx = std::min(std::max(hround, 0) / 2, (right - left) / 2);
  int32_t ry = std::min(std::max(vround, 0) / 2, (top - bottom) / 2);
  PathFigure f;
  f.closed = true;
  if (rx == 0 || ry == 0) {
    f.points = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    return f;
  }
  ARCPARAMS quarter{rx, ry, 0, 0};
  struct Corner {
    Point centre;
    double start;
  };
  const Corner corners[] = {{{right - rx, bottom + ry}, 270},
                            {{right - rx, top - ry}, 0},
                            {{left + rx, top - ry}, 90},
                            {{left + rx, bottom + ry}, 180}};
  for (const Corner &c : corners)
    for (Point p : arc_points(c.centre, quarter, 1.0, c.start, 90))
      if (f.points.empty() || p.x != f.points.back().x || p.y != f.points.back().y) f.points.push_back(p);
  return f;
}

namespace {

struct Pattern {
  int32_t symbol;
  uint8_t rows[8];  // bottom row first; bit x is column x mod 8
};

// The shading patterns, from dense to sparse and then the hatchings.
constexpr Pattern patterns[] = {
    {PATSYM_DENSE1, {0xFF, 0xEE, 0xFF, 0xBB, 0xFF, 0xEE, 0xFF, 0xBB}},
    {PATSYM_DENSE2, {0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB}},
    {PATSYM_DENSE3, {0xEE, 0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55}},
    {PATSYM_DENSE4, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
    {PATSYM_DENSE5, {0x11, 0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA}},
    {PATSYM_DENSE6, {0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44}},
    {PATSYM_DENSE7, {0x00, 0x11, 0x00, 0x44, 0x00, 0x11, 0x00, 0x44}},
    {PATSYM_DENSE8, {0x11, 0x00, 0x00, 0x00, 0x44, 0x00, 0x00, 0x00}},
    {PATSYM_VERT, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11}},
    {PATSYM_HORIZ, {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}},
    {PATSYM_DIAG1, {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}},
    {PATSYM_DIAG2, {0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99}},
    {PATSYM_DIAG3, {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11}},
    {PATSYM_DIAG4, {0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66, 0x33, 0x99}},
    {PATSYM_NOSHADE, {0, 0, 0, 0, 0, 0, 0, 0}},
    {PATSYM_HALFTONE, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},
};

}  // namespace

const uint8_t *pattern_rows(int32_t pattern) {
  for (const Pattern &p : patterns)
    if (p.symbol == pattern) return p.rows;
  return nullptr;
}

bool pattern_known(int32_t pattern) {
  return pattern == PATSYM_DEFAULT || pattern == PATSYM_SOLID || pattern_rows(pattern);
}

}  // namespace tirel::platform
