// The drawing layer over the graphics interface: coordinate conversion,
// pictures and updates, pen attributes, and the recipes that draw, fill,
// erase and invert shapes (wide or patterned pens through paths).
#include "oslayer/drawing.h"

#include <algorithm>
#include <cstdlib>
#include <vector>


namespace tirel::oslayer {

using namespace platform;

namespace {

constexpr int32_t max_update_rects = 10;
constexpr int32_t max_polygon_points = 1 << 22;

// The drawing layer's own state, one set for the process.
struct DrawingState {
  // os_start_drawing, os_start_update and os_new_button_picture write the height and origin, and
  // to_device and to_picture read them, so a start call has to come before coordinates are
  // converted.
  int32_t draw_height = 0, draw_width = 0;
  int32_t origin_x = 0, origin_y = 0;
  // 0 means that no region is saved. os_start_update puts here the region its own clipping
  // replaced, and the end of the update selects it again.
  HRGN saved_clip_region = 0;
  // A copy of the width last given to os_set_pen_width. The path decisions read this copy instead
  // of asking the space.
  int32_t pen_width = 1;
  // Read afresh from the space by begin_line and begin_shape, so os_set_pattern does not need to
  // store it.
  int32_t pen_pattern = PATSYM_SOLID;
  Rect update_rects[max_update_rects] = {};
  int32_t update_count = 0;
  // Device points of the polygon being built; filled between os_polygon_begin and os_polygon_end,
  // which takes them away.
  std::vector<Point> polygon_points;
};

DrawingState &state() {
  static DrawingState s;
  return s;
}

// GPI draws wide and patterned lines only by stroking or filling a path.
bool pattern_is_solid(int32_t pattern) { return pattern == PATSYM_SOLID || pattern == PATSYM_DEFAULT; }
// begin_line and end_line both ask this, so width and pattern must not change between the two, or
// a path would be opened and not closed, or closed without being opened.
bool pen_needs_path() { return state().pen_width != 1 || !pattern_is_solid(state().pen_pattern); }

void move_device(HPS hps, Point p) { GpiMove(hps, &p); }

// The RGB value of a colour of the default table.
int32_t rgb_of_index(HPS hps, int32_t index) {
  // The table is reset to its default indices just long enough to look the index up, then put back
  // into RGB mode. Callers can rely on the space being in RGB mode afterwards.
  GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_INDRGB, 0, 0, nullptr);
  int32_t rgb = GpiQueryRGBColor(hps, 0, index);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  return rgb;
}

// Packs the parts as 0xRRGGBB and keeps the low 8 bits of each: (255, 128, 0) gives 0xFF8000, and
// a part of 256 becomes 0.
int32_t rgb_of(int32_t r, int32_t g, int32_t b) { return (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF); }

// The caller draws its line or arc between begin_line and end_line. A thin solid pen draws at
// once; otherwise the figure is collected in path 1 and appears when end_line strokes it.
void begin_line(HPS hps) {
  state().pen_pattern = GpiQueryPattern(hps);
  if (pen_needs_path()) GpiBeginPath(hps, 1);
}

void end_line(HPS hps) {
  if (!pen_needs_path()) return;
  GpiEndPath(hps);
  GpiStrokePath(hps, 1, 0);
}

// What begin_shape saved and decided, for end_shape.
struct Shape {
  int32_t kind;
  bool always_path;
  // Tells end_shape whether a path was opened and has to be closed and painted.
  bool path = false;
  // The control flag that callers pass to GpiBox or GpiFullArc, so that the same drawing code
  // serves the four kinds.
  ULONG control = DRO_OUTLINE;
  int32_t saved_colour = 0, saved_mix = 0;
  Point saved_position{0, 0};
};

// Saves position, colour and mix, changes what the kind needs, and opens path 1 if the figure
// cannot be drawn directly. Each call needs a matching end_shape, which paints the path and puts
// the saved values back.
Shape begin_shape(HPS hps, int32_t kind, bool always_path) {
  Shape s{kind, always_path};
  GpiQueryCurrentPosition(hps, &s.saved_position);
  state().pen_pattern = GpiQueryPattern(hps);
  s.saved_colour = GpiQueryColor(hps);
  s.saved_mix = GpiQueryMix(hps);
  bool patterned = !pattern_is_solid(state().pen_pattern);
  switch (kind) {
    case shape_draw:
      s.control = DRO_OUTLINE;
      // A thin solid outline is drawn directly; a wide or patterned one has to be stroked from a
      // path.
      s.path = always_path || state().pen_width > 1 || patterned;
      break;
    case shape_fill:
      s.path = always_path || patterned;
      // Inside a path the figure only supplies its boundary, because end_shape does the filling.
      // Without a path the primitive must fill itself.
      s.control = s.path ? DRO_OUTLINE : DRO_FILL;
      break;
    case shape_erase:
      s.control = DRO_FILL;
      // Erasing is filling with the background colour as the foreground; end_shape brings the old
      // colour back.
      GpiSetColor(hps, GpiQueryBackColor(hps));
      s.path = always_path;
      break;
    default:  // invert
      s.control = DRO_FILL;
      // Inverting the same pixels a second time restores them, so an inverted shape can be removed
      // by drawing it again.
      GpiSetMix(hps, FM_INVERT);
      s.path = always_path;
      break;
  }
  if (s.path) GpiBeginPath(hps, 1);
  return s;
}

// The path is painted before mix and colour are restored, since stroking and filling use the
// attributes in force at that moment. FPATH_ALTERNATE leaves areas enclosed an even number of
// times unfilled, as in the middle of a five-pointed star drawn with crossing lines.
void end_shape(HPS hps, const Shape &s) {
  if (s.path) {
    GpiEndPath(hps);
    if (s.kind == shape_draw)
      GpiStrokePath(hps, 1, 0);
    else
      GpiFillPath(hps, 1, FPATH_ALTERNATE);
  }
  GpiSetMix(hps, s.saved_mix);
  GpiSetColor(hps, s.saved_colour);
  GpiMove(hps, &s.saved_position);
}

// A draw-kind rectangle is inset by half the pen so that a wide outline
// stays inside it; a pen wider than the rectangle becomes half its size.
void inset_for_pen(HPS hps, int32_t &x1, int32_t &y1, int32_t &x2, int32_t &y2) {
  // The corners arrive already inclusive. This may lower the line width of the space, so a caller
  // has to save the width before and set it back later.
  int32_t w = GpiQueryLineWidthGeom(hps);
  // A rectangle from 10 to 15 arrives as 10 and 14, a distance of 4, so a pen of 6 becomes 2. The
  // height test below then works on the reduced width, so the final width suits both sides.
  if (w >= std::abs(x1 - x2)) {
    w = std::abs(x1 - x2) / 2;
    GpiSetLineWidthGeom(hps, w);
  }
  if (w >= std::abs(y1 - y2)) {
    w = std::abs(y1 - y2) / 2;
    GpiSetLineWidthGeom(hps, w);
  }
  // A stroke of even width reaches one pixel less above and right of its
  // line than below and left of it (gpi_pixel_rules.h).
  Point near = to_device(x1, y1), far = to_device(x2, y2);
  // With w = 4 the insets are 2 and 1: a box over columns 10 to 19 gets its lines at 12 and 18,
  // and the stroke covers 10 to 19 exactly. With w = 3 both are 1.
  int32_t low = w / 2, high = (w - 1) / 2;  // insets of the low and high device edges
  int32_t left = std::min(near.x, far.x) + low, right = std::max(near.x, far.x) - high;
  int32_t bottom = std::min(near.y, far.y) + low, top = std::max(near.y, far.y) - high;
  // The result goes back to picture coordinates because device_box converts it once more. The
  // device top pairs with the left edge, since picture rows grow downwards.
  Point top_left = to_picture(left, top), bottom_right = to_picture(right, bottom);
  x1 = top_left.x, y1 = top_left.y, x2 = bottom_right.x, y2 = bottom_right.y;
}

// The box of a shape in device coordinates (both corners inclusive) after
// begin_shape's rules: the exclusive corner made inclusive, and the pen's
// inset for drawing.
struct DeviceBox {
  Point low, high;  // bottom-left and top-right
};

// Converting flips the rows, so the corners are sorted again by minimum and maximum. With height
// 100 and origin 0, filling (10, 20) to (30, 40) gives the inclusive corners (10, 79) and (29,
// 60), hence low (10, 60) and high (29, 79).
DeviceBox device_box(HPS hps, int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  x2 -= 1, y2 -= 1;
  if (kind == shape_draw) inset_for_pen(hps, x1, y1, x2, y2);
  Point a = to_device(x1, y1), b = to_device(x2, y2);
  return DeviceBox{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// The ellipse in a box: its centre and half axes (the axes rounded down, so
// that an odd size leaves its last pixel).
struct Ellipse {
  Point centre;
  ARCPARAMS params;
};

// Columns 10 to 29 give a half axis of 19 / 2 = 9 and a centre at 19, so the ellipse reaches from
// 10 to 28. The last two arc parameters are 0, which keeps the axes parallel to the box.
Ellipse ellipse_in(const DeviceBox &b) {
  int32_t p = (b.high.x - b.low.x) / 2, q = (b.high.y - b.low.y) / 2;
  return Ellipse{{b.low.x + p, b.low.y + q}, ARCPARAMS{p, q, 0, 0}};
}

FIXED degrees(int32_t d) { return fixed_of(d); }
// The difference wraps to a signed 16-bit value and keeps its sign: 0 to 360 is a full turn of
// 360, while 350 to 10 is -340 and not 20.
int32_t sweep_of(int32_t start, int32_t end) { return int16_t(uint16_t(end - start)); }

HPS any_rectangle(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t corner_width,
                  int32_t corner_height, HPS hps) {
  // Empty and reversed rectangles leave before begin_shape, so there is nothing to restore.
  if (x1 >= x2 || y1 >= y2) return hps;
  Shape s = begin_shape(hps, kind, false);
  int32_t w = GpiQueryLineWidthGeom(hps);
  DeviceBox b = device_box(hps, kind, x1, y1, x2, y2);
  // GpiBox spans from the current position to the corner it is given, so the pen has to stand on
  // the opposite corner first.
  move_device(hps, b.low);
  GpiBox(hps, s.control, &b.high, corner_width, corner_height);
  end_shape(hps, s);
  // Set back after end_shape, so that the stroke still uses the width inset_for_pen may have
  // lowered.
  GpiSetLineWidthGeom(hps, w);
  return hps;
}

}  // namespace

// With height 100 and origin (10, 20), picture point (15, 25) becomes device point (5, 94).
Point to_device(int32_t x, int32_t y) {
  const DrawingState &d = state();
  return Point{x - d.origin_x, d.draw_height - 1 - (y - d.origin_y)};
}

// The exact inverse of to_device under the same height and origin: (5, 94) goes back to (15, 25).
Point to_picture(int32_t x, int32_t y) {
  const DrawingState &d = state();
  return Point{x + d.origin_x, d.draw_height - 1 - y + d.origin_y};
}

// The space stays held until os_remove_picture releases it. The mitre join keeps the corners of
// stroked rectangles square.
HPS os_new_picture(HWND hwnd) {
  HPS hps = WinGetPS(hwnd);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  GpiSetBackColor(hps, CLR_WHITE);
  GpiSetLineJoin(hps, LINEJOIN_MITRE);
  return hps;
}

int32_t os_remove_picture(HPS hps) {
  WinReleasePS(hps);
  return 1;
}

HPS os_start_drawing(HWND hwnd, HPS hps, int32_t x0, int32_t y0) {
  WindowPos pos{};
  WinQueryWindowPos(hwnd, &pos);
  DrawingState &d = state();
  d.draw_height = pos.cy;
  d.draw_width = pos.cx;
  d.origin_x = x0;
  d.origin_y = y0;
  return hps;
}

HPS os_end_drawing(HPS hps) {
  GpiSetClipPath(hps, 0, SCP_AND);
  DrawingState &d = state();
  // os_end_update clears the saved handle before it calls os_end_drawing, so the region is not
  // selected twice on that way.
  if (d.saved_clip_region) {
    HRGN replaced = 0;
    GpiSetClipRegion(hps, d.saved_clip_region, &replaced);
    // A region cannot be destroyed while it is selected for clipping, so this follows the call
    // that replaced it.
    if (replaced) GpiDestroyRegion(hps, replaced);
    d.saved_clip_region = 0;
  }
  return hps;
}

// The update region must be read before WinBeginPaint and WinEndPaint, because they validate the
// window and empty it. The region then becomes the clip region of the picture and lives until
// os_end_update destroys it.
int32_t os_start_update(HWND hwnd, HPS hps, int32_t x0, int32_t y0, HPS *hps_out) {
  DrawingState &d = state();
  WindowPos pos{};
  WinQueryWindowPos(hwnd, &pos);
  d.draw_height = pos.cy;
  d.draw_width = pos.cx;
  HRGN region = GpiCreateRegion(hps, 0, nullptr);
  WinQueryUpdateRegion(hwnd, region);
  // Asks for rectangles from number 1 on, left to right and top to bottom. If there are more than
  // the array holds, the rest are not reported, yet clipping still uses the whole region.
  RGNRECT control{1, max_update_rects, 0, RECTDIR_LFRT_TOPBOT};
  GpiQueryRegionRects(hps, region, nullptr, &control, d.update_rects);
  d.update_count = int32_t(control.crcReturned);
  Rect bounds;
  HPS paint = WinBeginPaint(hwnd, 0, &bounds);
  WinFillRect(paint, &bounds, CLR_WHITE);
  WinEndPaint(paint);
  GpiSetClipRegion(hps, region, &d.saved_clip_region);
  d.origin_x = x0;
  d.origin_y = y0;
  if (hps_out) *hps_out = hps;
  return d.update_count;
}

int32_t os_update_rect(int32_t value, int32_t i, int32_t *left, int32_t *top, int32_t *right, int32_t *bottom) {
  const DrawingState &d = state();
  // An index out of range uses an empty rectangle, which comes out with left equal to right and
  // top equal to bottom.
  Rect r = i >= 0 && i < d.update_count ? d.update_rects[i] : Rect{0, 0, 0, 0};
  // The right and top edges of a window rectangle are exclusive, so 1 is taken off to reach real
  // pixels before converting, and added again on the picture side. With height 100 and origin 0,
  // columns 10 to 30 and rows 60 to 80 give left 10, top 20, right 30, bottom 40.
  Point top_left = to_picture(r.xLeft, r.yTop - 1);
  Point bottom_right = to_picture(r.xRight - 1, r.yBottom);
  *left = top_left.x;
  *top = top_left.y;
  *right = bottom_right.x + 1;
  *bottom = bottom_right.y + 1;
  return value;
}

HPS os_end_update(HPS hps) {
  DrawingState &d = state();
  HRGN update = 0;
  // Selecting the saved region hands back the update region, which can then be destroyed. A saved
  // handle of 0 means no clip region.
  GpiSetClipRegion(hps, d.saved_clip_region, &update);
  d.saved_clip_region = 0;
  if (update) GpiDestroyRegion(hps, update);
  return os_end_drawing(hps);
}

HPS os_new_button_picture(HWND hwnd, uint32_t id, int32_t x0, int32_t y0, int32_t clear) {
  WindowPos pos{};
  WinQueryWindowPos(WinWindowFromID(hwnd, id), &pos);
  DrawingState &d = state();
  d.draw_height = pos.cy - 8;
  d.draw_width = pos.cx - 8;
  // The space belongs to the dialog and not to the control, so the control's position enters the
  // corners and the origin below.
  HPS hps = WinGetPS(hwnd);
  // rgb_of_index also leaves the colour table in RGB mode, so no separate call is needed here.
  GpiSetBackColor(hps, rgb_of_index(hps, CLR_PALEGRAY));
  GpiSetLineJoin(hps, LINEJOIN_MITRE);
  // Both corners are inclusive: a control at x = 100 with width 60 gives 104 to 155, which is 52
  // pixels, the same as cx - 8.
  Point low{pos.x + 4, pos.y + 4}, high{pos.x + pos.cx - 5, pos.y + pos.cy - 5};
  // The box is drawn into a path only to become the clip path, so that later drawing cannot touch
  // the control's border.
  GpiBeginPath(hps, 1);
  GpiMove(hps, &low);
  GpiBox(hps, DRO_OUTLINE, &high, 0, 0);
  GpiEndPath(hps);
  GpiSetClipPath(hps, 1, SCP_AND);
  if (clear) {
    int32_t colour = GpiQueryColor(hps);
    GpiSetColor(hps, GpiQueryBackColor(hps));
    GpiMove(hps, &low);
    GpiBox(hps, DRO_FILL, &high, 0, 0);
    GpiSetColor(hps, colour);
  }
  move_device(hps, Point{low.x, high.y});
  // Chosen so that to_device(x0, y0) is (low.x, high.y): the column is pos.x + 4, and the row is
  // (cy - 8) - 1 + 4 + pos.y = pos.y + cy - 5.
  d.origin_x = x0 - 4 - pos.x;
  d.origin_y = y0 + 4 + pos.y;
  return hps;
}

HPS os_get_pen_pos(HPS hps, int32_t *x, int32_t *y) {
  Point p{0, 0};
  GpiQueryCurrentPosition(hps, &p);
  Point q = to_picture(p.x, p.y);
  *x = q.x;
  *y = q.y;
  return hps;
}

// The space needs the width for stroking and the state needs it for choosing a path; changing one
// without the other would let them disagree.
HPS os_set_pen_width(int32_t width, HPS hps) {
  GpiSetLineWidthGeom(hps, width);
  state().pen_width = width;
  return hps;
}

HPS os_set_mix(int32_t code, HPS hps) {
  struct Mixes {
    int32_t foreground, background;
  };
  static constexpr Mixes by_code[] = {{2, 2}, {2, 5}, {12, 5}, {17, 5}, {17, 2}, {5, 2}, {5, 5}, {5, 5}};
  // Code 3 takes the third pair, 12 and 5. A code outside 1 to 8 sets both mixes to 0.
  Mixes m = code >= 1 && code <= 8 ? by_code[code - 1] : Mixes{0, 0};
  GpiSetMix(hps, m.foreground);
  GpiSetBackMix(hps, m.background);
  return hps;
}

HPS os_set_pattern(int32_t code, HPS hps) {
  static constexpr int32_t by_code[] = {PATSYM_SOLID, PATSYM_DENSE2, PATSYM_DENSE3, PATSYM_DENSE6, PATSYM_NOSHADE};
  GpiSetPattern(hps, code >= 1 && code <= 5 ? by_code[code - 1] : PATSYM_SOLID);
  return hps;
}

namespace {

int32_t pen_colour_index(int32_t code) {
  static constexpr int32_t by_code[] = {CLR_RED, CLR_WHITE, CLR_GREEN, CLR_BLUE, CLR_YELLOW, CLR_CYAN, CLR_PINK};
  // Black needs no entry here because it is the fallback: code 8 and unknown codes both reach it.
  // The background table lists black, since its fallback is white.
  return code >= 1 && code <= 7 ? by_code[code - 1] : CLR_BLACK;
}

int32_t back_colour_index(int32_t code) {
  static constexpr int32_t by_code[] = {CLR_RED, CLR_WHITE, CLR_GREEN, CLR_BLUE, CLR_YELLOW, CLR_CYAN, CLR_PINK, CLR_BLACK};
  return code >= 1 && code <= 8 ? by_code[code - 1] : CLR_WHITE;
}

}  // namespace

HPS os_set_pen_colour(int32_t code, HPS hps) {
  GpiSetColor(hps, rgb_of_index(hps, pen_colour_index(code)));
  return hps;
}

HPS os_set_back_colour(int32_t code, HPS hps) {
  GpiSetBackColor(hps, rgb_of_index(hps, back_colour_index(code)));
  return hps;
}

HPS os_set_pen_rgb(int32_t r, int32_t g, int32_t b, HPS hps) {
  // Puts the space in RGB mode first, so that the value is taken as a colour and not as a table
  // index.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  GpiSetColor(hps, rgb_of(r, g, b));
  return hps;
}

HPS os_set_back_rgb(int32_t r, int32_t g, int32_t b, HPS hps) {
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  GpiSetBackColor(hps, rgb_of(r, g, b));
  return hps;
}

HPS os_move_to(int32_t x, int32_t y, HPS hps) {
  move_device(hps, to_device(x, y));
  return hps;
}

HPS os_move_by(int32_t dx, int32_t dy, HPS hps) {
  Point p{0, 0};
  GpiQueryCurrentPosition(hps, &p);
  // Device rows grow upwards, so dy is subtracted: a positive dy moves the pen down. Origin and
  // height cancel out in a relative move.
  move_device(hps, Point{p.x + dx, p.y - dy});
  return hps;
}

HPS os_line_to(int32_t x, int32_t y, HPS hps) {
  begin_line(hps);
  Point p = to_device(x, y);
  GpiLine(hps, &p);
  end_line(hps);
  return hps;
}

HPS os_line_by(int32_t dx, int32_t dy, HPS hps) {
  Point p{0, 0};
  GpiQueryCurrentPosition(hps, &p);
  begin_line(hps);
  Point to{p.x + dx, p.y - dy};
  GpiLine(hps, &to);
  end_line(hps);
  return hps;
}

HPS os_draw_char(int32_t c, HPS hps) {
  char ch = char(c);
  return os_draw_string(&ch, 1, hps);
}

// An outline font places each character by its own width plus 1, as the
// width functions measure it.
HPS os_draw_string(const char *text, int32_t length, HPS hps) {
  if (length <= 0) return hps;
  FONTMETRICS m;
  // Bitmap fonts, and a failed metrics query, leave the spacing to the font itself.
  if (!GpiQueryFontMetrics(hps, sizeof m, &m) || !(m.fsDefn & FM_DEFN_OUTLINE)) {
    GpiCharString(hps, length, text);
    return hps;
  }
  std::vector<int32_t> increments(static_cast<size_t>(length));
  for (int32_t i = 0; i < length; ++i) {
    Point box[TXTBOX_COUNT];
    GpiQueryTextBox(hps, 1, text + i, TXTBOX_COUNT, box);
    // TXTBOX_CONCAT is where a following character would start. Advances of 7 and 5 become steps
    // of 8 and 6, whose sum 14 is what os_string_width reports; change both together.
    increments[size_t(i)] = 1 + box[TXTBOX_CONCAT].x;
  }
  GpiCharStringPos(hps, nullptr, CHS_VECTOR, length, text, increments.data());
  return hps;
}

HPS os_rectangle(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, HPS hps) {
  return any_rectangle(kind, x1, y1, x2, y2, 0, 0, hps);
}

HPS os_round_rectangle(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t corner_width,
                       int32_t corner_height, HPS hps) {
  return any_rectangle(kind, x1, y1, x2, y2, corner_width, corner_height, hps);
}

HPS os_oval(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, HPS hps) {
  if (x1 >= x2 || y1 >= y2) return hps;
  Shape s = begin_shape(hps, kind, false);
  int32_t w = GpiQueryLineWidthGeom(hps);
  Ellipse e = ellipse_in(device_box(hps, kind, x1, y1, x2, y2));
  GpiSetArcParams(hps, &e.params);
  // GpiFullArc is centred on the current position, and its multiplier of 1 uses the half axes as
  // they are.
  move_device(hps, e.centre);
  GpiFullArc(hps, s.control, fixed_of(1));
  GpiSetLineWidthGeom(hps, w);
  end_shape(hps, s);
  return hps;
}

// A pie slice, always built in a path: the line from the centre to the
// arc, the arc, and for an outline the line back.
HPS os_wedge(int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t start, int32_t end, HPS hps) {
  if (x1 >= x2 || y1 >= y2) return hps;
  Shape s = begin_shape(hps, kind, true);
  int32_t w = GpiQueryLineWidthGeom(hps);
  Ellipse e = ellipse_in(device_box(hps, kind, x1, y1, x2, y2));
  GpiSetArcParams(hps, &e.params);
  // GpiPartialArc first joins the current position to the start of the arc, so starting at the
  // centre yields the first straight side.
  move_device(hps, e.centre);
  GpiPartialArc(hps, &e.centre, fixed_of(1), degrees(start), degrees(sweep_of(start, end)));
  // Filling closes a figure by itself, but an outline needs the second side drawn.
  if (kind == shape_draw) GpiLine(hps, &e.centre);
  GpiSetLineWidthGeom(hps, w);
  end_shape(hps, s);
  return hps;
}

HPS os_curve(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t start, int32_t end, HPS hps) {
  if (x1 >= x2 || y1 >= y2) return hps;
  Point saved{0, 0};
  GpiQueryCurrentPosition(hps, &saved);
  // Passing shape_fill avoids the pen inset, so the line of the arc follows the box edge and a
  // wide pen reaches beyond it.
  Ellipse e = ellipse_in(device_box(hps, shape_fill, x1, y1, x2, y2));
  GpiSetArcParams(hps, &e.params);
  // An invisible arc with a sweep of 0 takes the pen to the start point without showing the line
  // from the old position. It comes before begin_line, so that this line does not enter the
  // stroked path either.
  GpiSetLineType(hps, LINETYPE_INVISIBLE);
  GpiPartialArc(hps, &e.centre, fixed_of(1), degrees(start), 0);
  GpiSetLineType(hps, LINETYPE_SOLID);
  begin_line(hps);
  GpiPartialArc(hps, &e.centre, fixed_of(1), degrees(start), degrees(sweep_of(start, end)));
  end_line(hps);
  GpiMove(hps, &saved);
  return hps;
}

// A polygon of more points than max_polygon_points gets no buffer and draws
// nothing, as when an allocation fails.
int32_t os_polygon_begin(int32_t, int32_t n, int32_t result) {
  auto &points = state().polygon_points;
  // Cleared first, so that a refused count does not leave the points of an earlier polygon behind.
  points.clear();
  if (n > 0 && n <= max_polygon_points) points.assign(size_t(n), Point{0, 0});
  return result;
}

int32_t os_polygon_point(int32_t x, int32_t y, int32_t i, int32_t result) {
  auto &points = state().polygon_points;
  // Points are converted here, so the origin and height must already be set. With a refused buffer
  // the size is 0 and each point is dropped.
  if (i >= 0 && size_t(i) < points.size()) points[size_t(i)] = to_device(x, y);
  return result;
}

HPS os_polygon_end(int32_t kind, int32_t n, HPS hps) {
  std::vector<Point> points = std::move(state().polygon_points);
  state().polygon_points.clear();
  n = std::min(n, int32_t(points.size()));
  if (n <= 0) return hps;
  // GpiPolyLine continues from the current position, so the pen must be on the first point, or a
  // stray line would join the polygon.
  GpiMove(hps, &points[0]);
  Shape s = begin_shape(hps, kind, true);
  GpiPolyLine(hps, n, points.data());
  if (kind == shape_draw) GpiLine(hps, &points[0]);
  end_shape(hps, s);
  return hps;
}

namespace {

// Fills a device box (both corners inclusive) with the background colour,
// solid and overpainting; boxes with a far corner below or left of the near
// one are skipped.
void erase_box(HPS hps, Point low, Point high) {
  if (high.x < low.x || high.y < low.y) return;
  // Colour, mix and pattern are those the caller has set; os_move_rectangle prepares them before
  // its first call.
  GpiMove(hps, &low);
  GpiBox(hps, DRO_FILL, &high, 0, 0);
}

}  // namespace

HPS os_move_rectangle(HPS hps, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y, int32_t move) {
  if (x1 >= x2 || y1 >= y2) return hps;
  Point a = to_device(x1, y1), b = to_device(x2 - 1, y2 - 1), t = to_device(x, y);
  int32_t left = a.x, right = b.x, bottom = b.y, top = a.y;
  // t arrives as the top-left pixel. For source rows 60 to 79 and a target top of 50, the bottom
  // row is 50 - 19 = 31.
  t.y -= top - bottom;  // the target's bottom row

  // Only what can be seen is copied; the target moves with the source's
  // clipped near edges.
  Rect clip;
  if (GpiQueryClipBox(hps, &clip) == RGN_NULL) return hps;
  // If clipping cuts 5 columns from the left, the target also moves 5 to the right, so the
  // remaining pixels land where they would have. Cuts at the right and top need no shift, since
  // the target is placed by its low corner.
  if (clip.xLeft > left) t.x += clip.xLeft - left, left = clip.xLeft;
  if (clip.yBottom > bottom) t.y += clip.yBottom - bottom, bottom = clip.yBottom;
  right = std::min(right, clip.xRight);
  top = std::min(top, clip.yTop);
  if (left > right) left = right;
  if (bottom > top) bottom = top;

  int32_t w = right - left, h = top - bottom;
  // Target low corner, target high corner, source low corner. The target's high corner is
  // exclusive, hence w + 1 and h + 1, and with three points the copy is not stretched.
  Point points[3] = {{t.x, t.y}, {t.x + w + 1, t.y + h + 1}, {left, bottom}};
  GpiConvert(hps, CVTC_WORLD, CVTC_DEVICE, 3, points);
  GpiBitBlt(hps, hps, 3, points, ROP_SRCCOPY, BBO_IGNORE);
  if (!move) return hps;

  Point saved_position{0, 0};
  GpiQueryCurrentPosition(hps, &saved_position);
  int32_t colour = GpiQueryColor(hps), mix = GpiQueryMix(hps), pattern = GpiQueryPattern(hps);
  GpiSetColor(hps, GpiQueryBackColor(hps));
  GpiSetMix(hps, FM_OVERPAINT);
  GpiSetPattern(hps, PATSYM_SOLID);
  // With a source of columns 10 to 29 and rows 60 to 79 and a target at (15, 65), columns 10 to 14
  // are erased in full height, then rows 60 to 64 of columns 15 to 29.
  int32_t t_right = t.x + w, t_top = t.y + h;
  // The columns of the source beside the target, then the rows above or
  // below it within the target's columns.
  if (t.x > left)
    erase_box(hps, Point{left, bottom}, Point{std::min(right, t.x - 1), top});
  else if (t_right < right)
    erase_box(hps, Point{std::max(left, t_right + 1), bottom}, Point{right, top});
  // If source and target share no columns, the first step has erased the whole source and from_x
  // exceeds to_x, so erase_box skips the second box.
  int32_t from_x = std::max(left, t.x), to_x = std::min(right, t_right);
  if (t.y > bottom)
    erase_box(hps, Point{from_x, bottom}, Point{to_x, std::min(top, t.y - 1)});
  else if (t_top < top)
    erase_box(hps, Point{from_x, std::max(bottom, t_top + 1)}, Point{to_x, top});
  GpiSetPattern(hps, pattern);
  GpiSetMix(hps, mix);
  GpiSetColor(hps, colour);
  GpiMove(hps, &saved_position);
  return hps;
}

}  // namespace tirel::oslayer
