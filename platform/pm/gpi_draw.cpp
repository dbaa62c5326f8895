// Lines, boxes, arcs and paths.  Each call either draws its pixels at once
// or, while a path is open, adds its figure to the path.
#include <cmath>

#include "platform/pm/gpi_pixel_rules.h"
#include "platform/pm/gpi_space.h"

namespace tirel::platform {

namespace {

// The state goes from none to open in GpiBeginPath, to ended in GpiEndPath, and back to none when
// take_path hands the figures over.
bool path_open(const GpiState &g) { return g.path_state == GpiState::PathState::open; }

// FIXED holds 16 fraction bits, so 0x18000 (98304) becomes 1.5.
double fixed_to_double(FIXED f) { return f / 65536.0; }

// Adds points to the path's current figure, which starts at the current
// position unless the figure goes on from there.
void add_to_path(GpiState &g, const std::vector<Point> &points) {
  // Lines from (0,0) to (10,0) and on to (10,10) share one figure of three points. After a GpiMove
  // to (50,50) the position no longer equals the last point, so the next line starts a second
  // figure. A closed figure is not extended even if the points match.
  bool continues = !g.path.empty() && !g.path.back().closed && !g.path.back().points.empty() &&
                   g.path.back().points.back().x == g.position.x && g.path.back().points.back().y == g.position.y;
  if (!continues) g.path.push_back(PathFigure{{g.position}, false});
  auto &figure = g.path.back().points;
  // The caller must then set the position to the last point added, or the next call would not see
  // the figure as continuing.
  figure.insert(figure.end(), points.begin(), points.end());
}

// Lines are painted solid, not with the pattern. The invisible type stops only the painting:
// callers still move the position, and an open path still collects the points.
void draw_line_pixels(PresentationSpace &ps, const Region &pixels) {
  if (ps.gpi.line_type != LINETYPE_INVISIBLE) gpi_paint(ps, pixels, Shading::solid);
}

// A closed figure drawn by GpiBox or GpiFullArc: into the path, or filled
// and outlined as the control asks.
int32_t draw_closed_figure(PresentationSpace &ps, ULONG control, PathFigure figure) {
  // Checked before the path is touched, so a bad control neither draws nor adds a figure.
  if (control < DRO_FILL || control > DRO_OUTLINEFILL) return GPI_ERROR;
  if (path_open(ps.gpi)) {
    // In a path the control has no further effect: GpiStrokePath or GpiFillPath later decides how
    // the figure is painted.
    ps.gpi.path.push_back(std::move(figure));
    return GPI_OK;
  }
  std::vector<PathFigure> figures{std::move(figure)};
  // The fill comes first so that the outline lies on top where they overlap. DRO_OUTLINEFILL has
  // both bits set and takes both steps.
  if (control & DRO_FILL) gpi_paint(ps, fill_pixels(figures, false, gpi_bounds(ps)), Shading::pattern);
  if (control & DRO_OUTLINE) draw_line_pixels(ps, outline_pixels(figures, gpi_bounds(ps)));
  return GPI_OK;
}

}  // namespace

bool GpiMove(HPS hps, const Point *point) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps || !point) return false;
  // An open path records nothing here; add_to_path notices the new position when the next points
  // arrive.
  ps->gpi.position = *point;
  return true;
}

int32_t GpiLine(HPS hps, const Point *point) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps || !point) return GPI_ERROR;
  if (path_open(ps->gpi))
    add_to_path(ps->gpi, {*point});
  else
    draw_line_pixels(*ps, line_pixels(ps->gpi.position, *point, gpi_bounds(*ps)));
  // Moved only after drawing, because both branches above need the old position as the start of
  // the line.
  ps->gpi.position = *point;
  return GPI_OK;
}

int32_t GpiPolyLine(HPS hps, int32_t count, const Point *points) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps || count < 0 || (count > 0 && !points)) return GPI_ERROR;
  // An empty list succeeds and leaves the position alone. Returning here also keeps rest.back()
  // below from running on an empty vector.
  if (count == 0) return GPI_OK;
  std::vector<Point> rest(points, points + count);
  if (path_open(ps->gpi)) {
    add_to_path(ps->gpi, rest);
  } else {
    // The current position is the first vertex, so n points give n segments, outlined and painted
    // in one call.
    PathFigure figure{{ps->gpi.position}, false};
    figure.points.insert(figure.points.end(), rest.begin(), rest.end());
    draw_line_pixels(*ps, outline_pixels({figure}, gpi_bounds(*ps)));
  }
  ps->gpi.position = rest.back();
  return GPI_OK;
}

int32_t GpiBox(HPS hps, ULONG control, const Point *corner, int32_t hround, int32_t vround) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps || !corner) return GPI_ERROR;
  // The box spans the current position and the opposite corner, and the position does not change.
  return draw_closed_figure(*ps, control, box_figure(ps->gpi.position, *corner, hround, vround));
}

int32_t GpiFullArc(HPS hps, ULONG control, FIXED multiplier) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps || multiplier < 0) return GPI_ERROR;
  // The current position is the centre, not a point on the curve. The arc parameters give the
  // shape and the multiplier scales it; zero is accepted, negative values are not.
  PathFigure figure{arc_points(ps->gpi.position, ps->gpi.arc, fixed_to_double(multiplier), 0, 360), true};
  return draw_closed_figure(*ps, control, std::move(figure));
}

int32_t GpiPartialArc(HPS hps, const Point *centre, FIXED multiplier, FIXED start, FIXED sweep) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps || !centre || multiplier < 0) return GPI_ERROR;
  std::vector<Point> arc = arc_points(*centre, ps->gpi.arc, fixed_to_double(multiplier), fixed_to_double(start),
                                      fixed_to_double(sweep));
  if (path_open(ps->gpi)) {
    add_to_path(ps->gpi, arc);
  } else {
    // Starting the figure at the current position draws a line from there to the start of the arc,
    // as add_to_path does within a path.
    PathFigure figure{{ps->gpi.position}, false};
    figure.points.insert(figure.points.end(), arc.begin(), arc.end());
    draw_line_pixels(*ps, outline_pixels({figure}, gpi_bounds(*ps)));
  }
  // The position ends at the arc's last point, so a following line joins on. This relies on
  // arc_points returning at least one point.
  ps->gpi.position = arc.back();
  return GPI_OK;
}

bool GpiBeginPath(HPS hps, int32_t path) {
  PresentationSpace *ps = gpi_space(hps);
  // Path 1 is the only one, and paths do not nest. An ended path that was not used may be
  // replaced; its figures are dropped below.
  if (!ps || path != 1 || path_open(ps->gpi)) return false;
  ps->gpi.path_state = GpiState::PathState::open;
  ps->gpi.path.clear();
  return true;
}

bool GpiEndPath(HPS hps) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps || !path_open(ps->gpi)) return false;
  // From here drawing goes straight to pixels again, while the figures wait for a stroke or fill.
  ps->gpi.path_state = GpiState::PathState::ended;
  return true;
}

bool GpiCloseFigure(HPS hps) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps || !path_open(ps->gpi) || ps->gpi.path.empty()) return false;
  // The position stays at the last point drawn, not the figure's start. The next line begins a new
  // figure, since add_to_path does not continue a closed one.
  ps->gpi.path.back().closed = true;
  return true;
}

namespace {

// The ended path 1 of the space, taken out of it; null when there is none.
PresentationSpace *take_path(HPS hps, int32_t path, std::vector<PathFigure> *figures) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps || path != 1 || ps->gpi.path_state != GpiState::PathState::ended) return nullptr;
  *figures = std::move(ps->gpi.path);
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
  ps->gpi.path.clear();
  // A path can be used once: a second stroke or fill finds no ended path and returns GPI_ERROR.
  ps->gpi.path_state = GpiState::PathState::none;
  return ps;
}

}  // namespace

// A stroked path is an area: it takes the pattern, whatever its width.
int32_t GpiStrokePath(HPS hps, int32_t path, ULONG) {
  std::vector<PathFigure> figures;
  PresentationSpace *ps = take_path(hps, path, &figures);
  if (!ps) return GPI_ERROR;
  const GpiState &g = ps->gpi;
  gpi_paint(*ps, stroke_pixels(figures, g.line_width_geom, g.line_join, g.line_end, gpi_bounds(*ps)), Shading::pattern);
  return GPI_OK;
}

int32_t GpiFillPath(HPS hps, int32_t path, ULONG options) {
  std::vector<PathFigure> figures;
  PresentationSpace *ps = take_path(hps, path, &figures);
  if (!ps) return GPI_ERROR;
  // All figures are filled together, so the rule decides overlaps: without FPATH_WINDING, a box
  // inside another leaves a hole.
  gpi_paint(*ps, fill_pixels(figures, (options & FPATH_WINDING) != 0, gpi_bounds(*ps)), Shading::pattern);
  return GPI_OK;
}

}  // namespace tirel::platform
