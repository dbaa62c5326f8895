// Drawing throughput of the graphics interface on the 1024 x 768 desktop:
// width-1 lines, filled boxes and text through a presentation space of a
// window covering the desktop, against the same primitives drawn straight
// with Cairo (no anti-aliasing) on an image surface of the same size.  The
// two take turns within one run; printed: the median thousands of
// primitives per second of each and the ratio ours / Cairo.
//
//   build/bench/bench_pm_draw [rounds, default 5] [primitives per round, default 20000]
#include <cairo.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/pm/pm.h"

using namespace tirel::platform;

namespace {

// Processor time of the whole process, user and system, so time spent waiting is not counted.
double now() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The same pseudo-random shapes for both ways.
struct Shape {
  int32_t x0, y0, x1, y1, colour;
};

// The seed starts afresh on each call, so equal arguments give equal shapes. The second corner is
// never left of or below the first and is clamped to the last pixel of the desktop; with max_size
// 1 both corners coincide.
std::vector<Shape> shapes(int n, int32_t max_size) {
  std::vector<Shape> out;
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t bound) {
    // The low bits of such a generator repeat after short periods, so they are shifted out; the 24
    // bits left also keep the result from going negative.
    seed = seed * 1103515245u + 12345u;
    return int32_t((seed >> 8) % bound);
  };
  for (int i = 0; i < n; ++i) {
    int32_t x = next(pm_desktop_width), y = next(pm_desktop_height);
    out.push_back({x, y, std::min(x + next(uint32_t(max_size)), pm_desktop_width - 1),
                   std::min(y + next(uint32_t(max_size)), pm_desktop_height - 1), next(0xFFFFFF)});
  }
  return out;
}

const char *const sample_text = "The quick brown fox";

// GpiMove sets the current position, from which the line, box or text then starts. The kind is the
// index of main's rows, and text ignores the second corner.
void ours(HPS hps, int kind, const std::vector<Shape> &s) {
  for (const Shape &sh : s) {
    GpiSetColor(hps, sh.colour);
    Point from{sh.x0, sh.y0}, to{sh.x1, sh.y1};
    GpiMove(hps, &from);
    if (kind == 0) GpiLine(hps, &to);
    if (kind == 1) GpiBox(hps, DRO_FILL, &to, 0, 0);
    if (kind == 2) GpiCharString(hps, int32_t(std::strlen(sample_text)), sample_text);
  }
}

void cairo_way(cairo_t *cr, int kind, const std::vector<Shape> &s) {
  for (const Shape &sh : s) {
    // The colour is split as 0xRRGGBB: 0xFF8000 gives 1.0, about 0.5 and 0.
    cairo_set_source_rgb(cr, (sh.colour >> 16 & 0xFF) / 255.0, (sh.colour >> 8 & 0xFF) / 255.0,
                         (sh.colour & 0xFF) / 255.0);
    // Our y counts up from the bottom, Cairo's down from the top: with 768 rows, y = 0 becomes
    // 767.5. The half puts a width-1 stroke on the middle of its pixels.
    double y0 = pm_desktop_height - 1 - sh.y0 + 0.5, y1 = pm_desktop_height - 1 - sh.y1 + 0.5;
    if (kind == 0) {
      cairo_move_to(cr, sh.x0 + 0.5, y0);
      cairo_line_to(cr, sh.x1 + 0.5, y1);
      cairo_stroke(cr);
    } else if (kind == 1) {
      // Both corners belong to the box, hence the + 1: x from 10 to 19 fills 10 pixels. The upper
      // edge comes from y1, and whole coordinates lie on pixel borders.
      cairo_rectangle(cr, sh.x0, pm_desktop_height - 1 - sh.y1, sh.x1 - sh.x0 + 1, sh.y1 - sh.y0 + 1);
      cairo_fill(cr);
    } else {
      cairo_move_to(cr, sh.x0, y0);
      cairo_show_text(cr, sample_text);
    }
  }
}

// Needs at least one value, which the minimum of one round ensures; an even count gives the upper
// of the two middle values.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  int n = argc > 2 ? std::max(100, std::atoi(argv[2])) : 20000;

  HAB hab = WinInitialize(0);
  WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "Canvas", WinDefWindowProc, 0, 0);
  HWND canvas = WinCreateWindow(HWND_DESKTOP, "Canvas", "", WS_VISIBLE, 0, 0, pm_desktop_width,
                                pm_desktop_height, 0, HWND_TOP, 1, nullptr, nullptr);
  HPS hps = WinGetPS(canvas);
  // In RGB mode GpiSetColor takes the shapes' colours as 0xRRGGBB values, not as table indices.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  FATTRS attrs{};
  attrs.usRecordLength = sizeof attrs;
  std::strcpy(attrs.szFacename, "Helvetica");
  // The font is created under the local identifier 1, which GpiSetCharSet then selects.
  GpiCreateLogFont(hps, nullptr, 1, &attrs);
  GpiSetCharSet(hps, 1);
  // The character box matches the size 16 set for Cairo's font below.
  SIZEF box{fixed_of(16), fixed_of(16)};
  GpiSetCharBox(hps, &box);

  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pm_desktop_width, pm_desktop_height);
  cairo_t *cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 16);
  cairo_font_options_t *options = cairo_font_options_create();
  // Text takes its anti-aliasing from the font options, not from the context's setting above, so
  // it is turned off separately.
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  cairo_set_font_options(cr, options);

  struct Row {
    const char *name;
    int32_t max_size;
  };
  const Row rows[] = {{"lines (up to 200 px)", 200}, {"filled boxes (up to 100 px)", 100}, {"text (19 characters, 16 px)", 1}};
  std::printf("%-30s %14s %14s %8s\n", "primitive", "ours k/s", "Cairo k/s", "ratio");
  for (int kind = 0; kind < 3; ++kind) {
    std::vector<Shape> s = shapes(n, rows[kind].max_size);
    std::vector<double> our_rate, cairo_rate;
    for (int r = 0; r < rounds; ++r) {
      // The way that goes first alternates between rounds.
      for (int turn = 0; turn < 2; ++turn) {
        // Round 0 starts with ours, round 1 with Cairo.
        bool our_turn = (turn + r) % 2 == 0;
        double start = now();
        if (our_turn)
          ours(hps, kind, s);
        else
          cairo_way(cr, kind, s);
        // Flushed before the clock is read, so that drawing still pending counts in Cairo's time.
        if (!our_turn) cairo_surface_flush(surface);
        double rate = n / (now() - start) / 1000;
        (our_turn ? our_rate : cairo_rate).push_back(rate);
      }
    }
    double a = median(our_rate), b = median(cairo_rate);
    // These are rates, so a ratio above 1 means ours is faster.
    std::printf("%-30s %14.1f %14.1f %8.2f\n", rows[kind].name, a, b, a / b);
  }
  cairo_font_options_destroy(options);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  // The presentation space is given back before WinTerminate ends the use of the anchor block.
  WinReleasePS(hps);
  WinTerminate(hab);
  return 0;
}
