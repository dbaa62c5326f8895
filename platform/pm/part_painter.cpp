// Plain drawing for the system's own windows, through the graphics
// interface on the space WinBeginPaint gives.
#include "platform/pm/part_painter.h"

#include <algorithm>
#include <cstring>

#include "platform/pm/windows.h"

namespace tirel::platform {

// Beginning the paint validates the window, so create a painter only when about to draw everything
// that is due. The size is read once here and stays 0 by 0 if the window does not exist.
PartPainter::PartPainter(HWND hwnd) {
  Rect bounds;
  hps_ = WinBeginPaint(hwnd, 0, &bounds);
  // Switches the space from colour table indexes to RGB values, which the GpiSetColor calls below
  // pass.
  GpiCreateLogColorTable(hps_, 0, LCOLF_RGB, 0, 0, nullptr);
  if (const Window *w = window_of(hwnd)) {
    cx_ = w->cx;
    cy_ = w->cy;
  }
}

PartPainter::~PartPainter() { WinEndPaint(hps_); }

void PartPainter::box(const Rect &r, uint32_t rgb, ULONG control) {
  // An empty rectangle must stop here: the far corner would fall before the near one and a box
  // would still be drawn.
  if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) return;
  GpiSetColor(hps_, int32_t(rgb));
  // A Rect excludes its right and top edges while GpiBox draws both corners, hence the minus one:
  // xLeft 10 and xRight 20 cover pixels 10 to 19.
  Point near{r.xLeft, r.yBottom}, far{r.xRight - 1, r.yTop - 1};
  GpiMove(hps_, &near);
  GpiBox(hps_, control, &far, 0, 0);
}

void PartPainter::fill(const Rect &r, uint32_t rgb) { box(r, rgb, DRO_FILL); }

void PartPainter::outline(const Rect &r, uint32_t rgb) { box(r, rgb, DRO_OUTLINE); }

// A filled triangle with its base across about half the box and its tip
// towards one side.
void PartPainter::triangle(const Rect &r, Direction towards, uint32_t rgb) {
  bool vertical = towards == Direction::up || towards == Direction::down;
  int32_t across = vertical ? r.xRight - r.xLeft : r.yTop - r.yBottom;
  int32_t along = vertical ? r.yTop - r.yBottom : r.xRight - r.xLeft;
  // Example for a 16 by 16 box at the origin, pointing up: half is 4, centre 8 and base 6, which
  // gives corners (5, 6) and (11, 6) and the tip (8, 9). In a tiny box half is 1 and the corners
  // fall together in one point.
  int32_t half = std::max(1, std::min(across, along) / 4);
  int32_t centre = (vertical ? r.xLeft + r.xRight : r.yBottom + r.yTop) / 2;
  int32_t base = (vertical ? r.yBottom + r.yTop : r.xLeft + r.xRight) / 2 - half / 2;
  bool forward = towards == Direction::up || towards == Direction::right;
  int32_t base_at = forward ? base : base + half - 1, tip_at = forward ? base + half - 1 : base;
  // Takes (across, along) and swaps them for left and right, so one calculation serves all four
  // directions.
  auto point = [&](int32_t a, int32_t b) { return vertical ? Point{a, b} : Point{b, a}; };
  Point corners[3] = {point(centre - (half - 1), base_at), point(centre + (half - 1), base_at),
                      point(centre, tip_at)};
  GpiSetColor(hps_, int32_t(rgb));
  GpiBeginPath(hps_, 1);
  // Starting at the tip, which is also the last corner of the polyline, closes the outline.
  GpiMove(hps_, &corners[2]);
  GpiPolyLine(hps_, 3, corners);
  GpiEndPath(hps_);
  GpiFillPath(hps_, 1, FPATH_ALTERNATE);
}

// The text in the default font, its box centred vertically, starting at x.
void PartPainter::text(const char *s, int32_t x, uint32_t rgb) { text_in(s, Rect{0, 0, cx_, cy_}, x, rgb); }

void PartPainter::text_in(const char *s, const Rect &band, int32_t x, uint32_t rgb) {
  FONTMETRICS m;
  if (!GpiQueryFontMetrics(hps_, sizeof m, &m)) return;
  int32_t height = band.yTop - band.yBottom;
  // The descender is added because the baseline lies above the bottom of the text box. With a band
  // from 0 to 20, ascender 12 and descender 4, the box starts at 2 and the baseline is at 6.
  Point at{x, band.yBottom + (height - (m.lMaxAscender + m.lMaxDescender)) / 2 + m.lMaxDescender};
  text_at(s, int32_t(std::strlen(s)), at, rgb);
}

void PartPainter::text_at(const char *s, int32_t length, Point baseline, uint32_t rgb) {
  if (length <= 0) return;
  GpiSetColor(hps_, int32_t(rgb));
  GpiMove(hps_, &baseline);
  GpiCharString(hps_, length, s);
}

void PartPainter::line(Point from, Point to, uint32_t rgb) {
  GpiSetColor(hps_, int32_t(rgb));
  GpiMove(hps_, &from);
  GpiLine(hps_, &to);
}

void PartPainter::circle(Point centre, int32_t radius, uint32_t rgb, bool filled) {
  GpiSetColor(hps_, int32_t(rgb));
  GpiMove(hps_, &centre);
  GpiFullArc(hps_, filled ? DRO_OUTLINEFILL : DRO_OUTLINE, fixed_of(radius));
}

void PartPainter::text_at(const std::string &s, Point baseline, uint32_t rgb) {
  text_at(s.data(), int32_t(s.size()), baseline, rgb);
}

void PartPainter::label_at(const std::string &label, int mnemonic, Point baseline, uint32_t rgb) {
  text_at(label, baseline, rgb);
  if (mnemonic < 0 || size_t(mnemonic) >= label.size()) return;
  // The underline spans the difference between the text widths before and after the mnemonic: for
  // "File" and index 1, from the width of "F" to the width of "Fi". It is one pixel high, in the
  // second row below the baseline.
  int32_t from = baseline.x + text_width(label.substr(0, size_t(mnemonic)));
  int32_t to = baseline.x + text_width(label.substr(0, size_t(mnemonic) + 1));
  fill(Rect{from, baseline.y - 2, to, baseline.y - 1}, rgb);
}

MnemonicLabel mnemonic_label(const std::string &text) {
  MnemonicLabel m;
  for (size_t i = 0; i < text.size(); ++i) {
    // "E~xit" gives "Exit" and 1. Later tildes and one at the very end stay in the text: "a~b~c"
    // gives "ab~c" and 1.
    if (text[i] == '~' && i + 1 < text.size() && m.mnemonic < 0) {
      // The length so far is the index the next character will get, as the tilde itself is not
      // appended.
      m.mnemonic = int(m.label.size());
      continue;
    }
    m.label += text[i];
  }
  return m;
}

int32_t PartPainter::text_width(const std::string &s) { return text_width_in(hps_, s); }

int32_t PartPainter::ascender() {
  FONTMETRICS m;
  return GpiQueryFontMetrics(hps_, sizeof m, &m) ? m.lMaxAscender : 0;
}

int32_t PartPainter::descender() {
  FONTMETRICS m;
  return GpiQueryFontMetrics(hps_, sizeof m, &m) ? m.lMaxDescender : 0;
}

int32_t text_width_in(HPS hps, const std::string &s) {
  if (s.empty()) return 0;
  Point box[TXTBOX_COUNT];
  if (!GpiQueryTextBox(hps, int32_t(s.size()), s.data(), TXTBOX_COUNT, box)) return 0;
  // The concatenation point is where a following string would start, so it counts the full advance
  // of the last character; label_at relies on this to place its underline.
  return box[TXTBOX_CONCAT].x;
}

int32_t default_line_height() {
  HPS hps = WinGetPS(HWND_DESKTOP);
  FONTMETRICS m{};
  bool known = GpiQueryFontMetrics(hps, sizeof m, &m);
  WinReleasePS(hps);
  // At least 1, even when the metrics cannot be had, so callers can divide by it.
  return known ? std::max(1, int32_t(m.lMaxAscender + m.lMaxDescender)) : 1;
}

// Each row as runs of one opaque colour, one fill a run.
void PartPainter::picture(Point at, int32_t width, int32_t height, const std::vector<uint32_t> &pixels) {
  auto opaque = [](uint32_t argb) { return argb >> 24 >= 0x80; };
  for (int32_t row = 0; row < height; ++row) {
    // The vector must hold width times height pixels; this is not checked here.
    const uint32_t *line = pixels.data() + size_t(row) * size_t(width);
    // Rows come top first but y grows upwards: with at.y 100 and height 16, row 0 lands at 115 and
    // row 15 at 100.
    int32_t y = at.y + height - 1 - row;
    for (int32_t x = 0; x < width;) {
      int32_t end = x + 1;
      while (end < width && line[end] == line[x]) ++end;
      // Alpha only decides whether a run is drawn; there is no blending, and the mask strips it to
      // leave a plain RGB value.
      if (opaque(line[x])) fill(Rect{at.x + x, y, at.x + end, y + 1}, line[x] & 0xFFFFFF);
      x = end;
    }
  }
}

}  // namespace tirel::platform
