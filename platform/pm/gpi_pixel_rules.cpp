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
  // A pixel next to the last one on its row lengthens that run.
  void add(int32_t x, int32_t y) {
    if (!runs_.empty()) {
      Rect &last = runs_.back();
      if (last.yBottom == y && last.xRight == x) return void(++last.xRight);
      if (last.yBottom == y && last.xLeft == x + 1) return void(--last.xLeft);
    }
    runs_.push_back(Rect{x, y, x + 1, y + 1});
  }
  void add_run(int32_t x0, int32_t x1, int32_t y) { runs_.push_back(Rect{x0, y, x1, y + 1}); }
  // The pixels within the limit.
  Region region(const Rect &limit) const {
    Region r = Region::from_rects(runs_);
    r.intersect(limit);
    return r;
  }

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

Rect grown(const Rect &r, int32_t by) {
  auto sat = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
  return Rect{sat(int64_t(r.xLeft) - by), sat(int64_t(r.yBottom) - by), sat(int64_t(r.xRight) + by),
              sat(int64_t(r.yTop) + by)};
}

bool inside(Point p, const Rect &r) { return p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop; }

// Cuts the segment to the box (Liang-Barsky); false when nothing is left.
bool cut_to(Point &a, Point &b, const Rect &box) {
  double t0 = 0, t1 = 1;
  double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  auto edge = [&](double p, double q) {
    if (p == 0) return q >= 0;
    double t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  if (!edge(-dx, a.x - double(box.xLeft)) || !edge(dx, double(box.xRight) - 1 - a.x) ||
      !edge(-dy, a.y - double(box.yBottom)) || !edge(dy, double(box.yTop) - 1 - a.y))
    return false;
  Point from{int32_t(std::lround(a.x + t0 * dx)), int32_t(std::lround(a.y + t0 * dy))};
  Point to{int32_t(std::lround(a.x + t1 * dx)), int32_t(std::lround(a.y + t1 * dy))};
  a = from, b = to;
  return true;
}

// A line is walked from both ends to its middle, so that it covers the same
// pixels drawn either way and in mirror image.  When the pixel count is odd
// the middle pixel lies on the midpoint; a midpoint halfway between two
// pixels takes both.
void add_line(PixelSet &set, Point a, Point b, const Rect &limit) {
  Rect reach = grown(limit, far_reach);
  if ((!inside(a, reach) || !inside(b, reach)) && !cut_to(a, b, reach)) return;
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

void add_outline(PixelSet &set, const PathFigure &f, const Rect &limit) {
  if (f.points.empty()) return;
  if (f.points.size() == 1 && inside(f.points[0], limit)) set.add(f.points[0].x, f.points[0].y);
  for (size_t i = 1; i < f.points.size(); ++i) add_line(set, f.points[i - 1], f.points[i], limit);
  if (f.closed && f.points.size() > 2) add_line(set, f.points.back(), f.points.front(), limit);
}

Rect bounds_of(const std::vector<PathFigure> &figures, int64_t margin) {
  int64_t left = INT64_MAX, bottom = INT64_MAX, right = INT64_MIN, top = INT64_MIN;
  for (const PathFigure &f : figures)
    for (Point p : f.points) {
      left = std::min<int64_t>(left, p.x);
      bottom = std::min<int64_t>(bottom, p.y);
      right = std::max<int64_t>(right, int64_t(p.x) + 1);
      top = std::max<int64_t>(top, int64_t(p.y) + 1);
    }
  if (left > right) return Rect{0, 0, 0, 0};
  auto sat = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return Rect{sat(left - margin), sat(bottom - margin), sat(right + margin), sat(top + margin)};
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
  return set.region(area);
}

// The figures are moved this little towards the origin (left and down in
// the space), so that a pixel centre on an edge of the area counts when the
// edge is the area's left or bottom one and not otherwise: a stroke of even
// width 2k along x = c covers columns c - k to c + k - 1.
constexpr double tie_shift = 1.0 / 64;  // well above Cairo's 1/256 grid

// Runs a Cairo drawing of the figures (their points at pixel centres) on a
// mask of the area and gives the pixels it covered.
template <class Draw>
Region rasterize(const std::vector<PathFigure> &figures, Rect area, const Rect &limit, Draw draw) {
  area = Rect{std::max(area.xLeft, limit.xLeft), std::max(area.yBottom, limit.yBottom),
              std::min(area.xRight, limit.xRight), std::min(area.yTop, limit.yTop)};
  Rect reach = grown(limit, far_reach);
  int32_t width = area.xRight - area.xLeft, height = area.yTop - area.yBottom;
  if (width <= 0 || height <= 0) return Region();
  cairo_surface_t *mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t *cr = cairo_create(mask);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  for (const PathFigure &f : figures) {
    if (f.points.empty()) continue;
    cairo_new_sub_path(cr);
    for (Point p : f.points) {
      double x = std::clamp(p.x, reach.xLeft, reach.xRight), y = std::clamp(p.y, reach.yBottom, reach.yTop);
      cairo_line_to(cr, x - area.xLeft + 0.5 - tie_shift, area.yTop - 1 - y + 0.5 + tie_shift);
    }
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

Region line_pixels(Point from, Point to, const Rect &limit) {
  PixelSet set;
  add_line(set, from, to, limit);
  return set.region(limit);
}

Region outline_pixels(const std::vector<PathFigure> &figures, const Rect &limit) {
  PixelSet set;
  for (const PathFigure &f : figures) add_outline(set, f, limit);
  return set.region(limit);
}

Region fill_pixels(const std::vector<PathFigure> &figures, bool winding, const Rect &limit) {
  if (figures.size() == 1 && is_plain_box(figures[0])) {
    const auto &p = figures[0].points;
    auto past = [](int32_t v) { return int32_t(std::min<int64_t>(int64_t(v) + 1, INT32_MAX)); };
    Region box(Rect{std::min(p[0].x, p[2].x), std::min(p[0].y, p[2].y), past(std::max(p[0].x, p[2].x)),
                    past(std::max(p[0].y, p[2].y))});
    box.intersect(limit);
    return box;
  }
  std::vector<PathFigure> closed = figures;
  for (PathFigure &f : closed) f.closed = true;
  Region inside = rasterize(closed, bounds_of(closed, 1), limit, [winding](cairo_t *cr) {
    cairo_set_fill_rule(cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
  });
  inside.unite(outline_pixels(closed, limit));
  return inside;
}

Region stroke_pixels(const std::vector<PathFigure> &figures, int32_t width, int32_t join, int32_t end,
                     const Rect &limit) {
  if (width <= 1) return outline_pixels(figures, limit);
  return rasterize(figures, bounds_of(figures, int64_t(width) + 2), limit, [&](cairo_t *cr) {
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
  int32_t rx = int32_t(std::min<int64_t>(std::max(hround, 0) / 2, (int64_t(right) - left) / 2));
  int32_t ry = int32_t(std::min<int64_t>(std::max(vround, 0) / 2, (int64_t(top) - bottom) / 2));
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
