// The drawing layer: picture coordinates, updates, button pictures, pens
// and the shape recipes, checked on the window's pixels.
#include "oslayer/drawing.h"

#include "unit/pm/pm_gpi_fixture.h"
#include "unit/pm/pm_screenshot.h"

namespace pm_test {
namespace {

using namespace tirel::oslayer;

class Drawing : public GpiTest {
 protected:
  void SetUp() override {
    GpiTest::SetUp();
    WinReleasePS(hps);
    hps = os_new_picture(window);
    os_start_drawing(window, hps, 0, 0);
  }
  void TearDown() override {
    os_end_drawing(hps);
    GpiTest::TearDown();
  }
  // The pixel at picture point (x, y) with the origin at (0, 0).
  static uint32_t pic(int32_t x, int32_t y) { return at(x, wcy - 1 - y); }
};

TEST_F(Drawing, PictureCoordinatesRunDownFromTheTopLeftAndTheFarCornerIsExclusive) {
  EXPECT_EQ(to_device(0, 0).y, wcy - 1);
  EXPECT_EQ(to_picture(5, wcy - 1).y, 0);
  os_rectangle(shape_fill, 10, 10, 20, 20, hps);
  for (int32_t i = 10; i < 20; ++i) {
    EXPECT_EQ(pic(i, 10), black_rgb) << i;
    EXPECT_EQ(pic(10, i), black_rgb) << i;
  }
  EXPECT_EQ(pic(20, 15), white_rgb);
  EXPECT_EQ(pic(15, 20), white_rgb);
  EXPECT_EQ(pic(9, 15), white_rgb);
  EXPECT_EQ(painted().size(), 100u);
  // Empty and inverted rectangles draw nothing; the whole window is (0, 0) to (w, h).
  os_rectangle(shape_fill, 30, 30, 30, 40, hps);
  os_rectangle(shape_fill, 40, 40, 35, 45, hps);
  EXPECT_EQ(painted().size(), 100u);
  os_rectangle(shape_fill, 0, 0, wcx, wcy, hps);
  EXPECT_TRUE(painted(black_rgb).empty());

  // The origin shifts the picture.
  clear(white_rgb);
  os_start_drawing(window, hps, 100, 50);
  os_rectangle(shape_fill, 100, 50, 101, 51, hps);
  EXPECT_EQ(pic(0, 0), black_rgb);
  int32_t x, y;
  os_move_to(130, 70, hps);
  os_get_pen_pos(hps, &x, &y);
  EXPECT_EQ(x, 130);
  EXPECT_EQ(y, 70);
}

TEST_F(Drawing, OutlinesStayInsideTheirRectangleWhateverThePen) {
  struct Case {
    int32_t width;
    int32_t x1, y1, x2, y2;
  };
  const Case cases[] = {{1, 10, 10, 30, 30}, {5, 10, 10, 30, 30}, {12, 10, 10, 16, 40}, {3, 50, 5, 53, 8}};
  for (const Case &c : cases) {
    clear(white_rgb);
    os_set_pen_width(c.width, hps);
    os_rectangle(shape_draw, c.x1, c.y1, c.x2, c.y2, hps);
    auto p = painted();
    ASSERT_FALSE(p.empty()) << c.width;
    for (auto [dx, dy] : p) {
      Point q = to_picture(dx, dy);
      EXPECT_TRUE(q.x >= c.x1 && q.x < c.x2 && q.y >= c.y1 && q.y < c.y2) << c.width << ": " << q.x << "," << q.y;
    }
    EXPECT_EQ(pic(c.x1, c.y1), black_rgb) << c.width;          // corners are drawn
    EXPECT_EQ(pic(c.x2 - 1, c.y2 - 1), black_rgb) << c.width;
    EXPECT_EQ(GpiQueryLineWidthGeom(hps), c.width);            // and the width is back
  }
  // A wide pen draws the same line alone and as a side of an outline.
  clear(white_rgb);
  os_set_pen_width(5, hps);
  os_move_to(20, 60, hps);
  os_line_to(120, 60, hps);
  auto line = painted();
  for (int32_t y = 56; y <= 64; ++y) EXPECT_EQ(pic(70, y), y >= 58 && y <= 62 ? black_rgb : white_rgb) << y;
  clear(white_rgb);
  os_polygon_begin(0, 2, 0);
  os_polygon_point(20, 60, 0, 0);
  os_polygon_point(120, 60, 1, 0);
  os_polygon_end(shape_draw, 2, hps);
  for (int32_t y = 56; y <= 64; ++y) EXPECT_EQ(pic(70, y), y >= 58 && y <= 62 ? black_rgb : white_rgb) << y;
  (void)line;
}

TEST_F(Drawing, PatternedPensGoThroughPathsAndInvertingTwiceRestores) {
  os_set_pattern(4, hps);  // sparse
  os_move_to(0, 5, hps);
  os_line_to(63, 5, hps);
  size_t dotted = painted().size();
  EXPECT_GT(dotted, 0u);
  EXPECT_LT(dotted, 64u);

  os_set_pattern(1, hps);
  os_set_pen_colour(1, hps);
  os_rectangle(shape_fill, 20, 20, 60, 60, hps);
  auto before = painted();
  os_rectangle(shape_invert, 10, 10, 40, 40, hps);
  EXPECT_EQ(pic(30, 30), 0x00FFFFu);
  EXPECT_EQ(pic(15, 15), black_rgb);
  os_rectangle(shape_invert, 10, 10, 40, 40, hps);
  EXPECT_EQ(painted(), before);
  EXPECT_EQ(GpiQueryMix(hps), FM_DEFAULT);  // the mix is back

  // Erasing fills with the background colour however each colour was set.
  os_set_back_rgb(10, 20, 30, hps);
  os_set_pen_colour(4, hps);
  os_rectangle(shape_erase, 20, 20, 25, 25, hps);
  EXPECT_EQ(pic(22, 22), 0x0A141Eu);
  os_rectangle(shape_fill, 30, 30, 32, 32, hps);
  EXPECT_EQ(pic(31, 31), blue_rgb);
}

TEST_F(Drawing, WedgesOvalsAndCurves) {
  os_wedge(shape_fill, 10, 10, 51, 51, 0, 90, hps);  // the quarter up and right of the centre
  EXPECT_EQ(pic(40, 20), black_rgb);
  EXPECT_EQ(pic(20, 40), white_rgb);
  EXPECT_EQ(pic(20, 20), white_rgb);
  clear(white_rgb);
  os_oval(shape_fill, 10, 10, 51, 31, hps);
  EXPECT_EQ(pic(30, 20), black_rgb);
  EXPECT_EQ(pic(10, 20), black_rgb);
  EXPECT_EQ(pic(50, 20), black_rgb);
  EXPECT_EQ(pic(10, 10), white_rgb);
  auto filled = painted();
  clear(white_rgb);
  os_oval(shape_draw, 10, 10, 51, 31, hps);
  auto outline = painted();
  for (auto p : outline) EXPECT_TRUE(filled.contains(p));
  clear(white_rgb);
  os_move_to(5, 5, hps);
  os_curve(10, 10, 51, 31, 0, 360, hps);
  EXPECT_EQ(painted(), outline);  // the whole curve is the oval's outline
  int32_t x, y;
  os_get_pen_pos(hps, &x, &y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
  EXPECT_TRUE(looks_as_expected("drawing_curve", int(window)));
}

TEST_F(Drawing, UpdatesClearAndClipToTheInvalidRectangles) {
  HPS out = 0;
  EXPECT_EQ(os_start_update(window, hps, 0, 0, &out), 0);
  os_end_update(hps);

  os_rectangle(shape_fill, 0, 0, wcx, wcy, hps);
  const Rect a{0, 0, 20, 10}, b{100, 100, 110, wcy};
  WinInvalidateRect(window, &a, false);
  WinInvalidateRect(window, &b, false);
  ASSERT_EQ(os_start_update(window, hps, 0, 0, &out), 2);
  EXPECT_EQ(out, hps);
  int32_t l, t, r, bt;
  os_update_rect(7, 0, &l, &t, &r, &bt);  // the top one first
  EXPECT_EQ(l, 100);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(r, 110);
  EXPECT_EQ(bt, wcy - 100);
  EXPECT_EQ(os_update_rect(7, 1, &l, &t, &r, &bt), 7);
  EXPECT_EQ(t, wcy - 10);
  EXPECT_EQ(bt, wcy);
  EXPECT_EQ(at(5, 5), white_rgb);  // cleared
  os_set_pen_colour(1, hps);
  os_rectangle(shape_fill, 0, 0, wcx, wcy, hps);
  os_end_update(hps);
  EXPECT_EQ(at(5, 5), red_rgb);
  EXPECT_EQ(at(105, 105), red_rgb);
  EXPECT_EQ(at(50, 50), black_rgb);  // outside the update: untouched
  os_rectangle(shape_fill, 0, 0, wcx, wcy, hps);
  EXPECT_EQ(at(50, 50), red_rgb);  // the clip is gone after the update
}

TEST_F(Drawing, MovingARectangleErasesOnlyTheUncoveredStrip) {
  os_set_pen_colour(1, hps);
  os_rectangle(shape_fill, 10, 10, 40, 30, hps);
  os_set_pen_colour(4, hps);
  os_rectangle(shape_fill, 10, 10, 20, 30, hps);  // a blue left third
  os_move_rectangle(hps, 10, 10, 40, 30, 15, 12, 1);
  EXPECT_EQ(pic(15, 12), blue_rgb);   // the copy
  EXPECT_EQ(pic(44, 31), red_rgb);
  EXPECT_EQ(pic(45, 31), white_rgb);
  EXPECT_EQ(pic(10, 20), white_rgb);  // the uncovered columns
  EXPECT_EQ(pic(14, 29), white_rgb);
  EXPECT_EQ(pic(20, 10), white_rgb);  // the uncovered rows
  EXPECT_EQ(pic(39, 11), white_rgb);
  // Copying keeps the source.
  clear(white_rgb);
  os_rectangle(shape_fill, 10, 10, 20, 20, hps);
  os_move_rectangle(hps, 10, 10, 20, 20, 30, 10, 0);
  EXPECT_EQ(pic(10, 10), blue_rgb);
  EXPECT_EQ(pic(39, 19), blue_rgb);
  EXPECT_EQ(pic(40, 19), white_rgb);
  // Part of the source outside the window moves with its visible part.
  clear(white_rgb);
  os_rectangle(shape_fill, 0, 0, 10, 10, hps);
  os_move_rectangle(hps, -5, -5, 10, 10, 45, 45, 0);
  EXPECT_EQ(pic(50, 50), blue_rgb);
  EXPECT_EQ(pic(49, 49), white_rgb);
}

// A dialog's space draws over its controls.
TEST_F(Drawing, ButtonPicturesDrawFourPixelsInsideTheControl) {
  ASSERT_TRUE(WinRegisterClass(hab, "Dialog", logging_proc, CS_NOCLIPCHILDREN, 0));
  HWND dialog = WinCreateWindow(HWND_DESKTOP, "Dialog", "", WS_VISIBLE, wx, wy, wcx, wcy, 0, HWND_TOP, 0, nullptr, nullptr);
  HWND button = make(40, 30, 60, 40, dialog, 7);
  pump();
  clear(white_rgb);
  HPS button_ps = os_new_button_picture(dialog, 7, 0, 0, 1);
  EXPECT_EQ(at(44, 34), 0xCCCCCCu);  // cleared to pale grey inside the margin
  EXPECT_EQ(at(43, 34), white_rgb);
  EXPECT_EQ(at(95, 65), 0xCCCCCCu);
  EXPECT_EQ(at(96, 65), white_rgb);
  os_rectangle(shape_fill, 0, 0, 1, 1, button_ps);  // the first pixel inside, top left
  EXPECT_EQ(at(44, 65), black_rgb);
  os_rectangle(shape_fill, -100, -100, 200, 200, button_ps);
  EXPECT_EQ(at(43, 50), white_rgb);
  EXPECT_EQ(at(44, 50), black_rgb);
  os_remove_picture(button_ps);
  (void)button;
}

}  // namespace
}  // namespace pm_test
