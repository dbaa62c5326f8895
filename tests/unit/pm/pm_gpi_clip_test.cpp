// Regions, clip regions and paths, the clip box, copies within a space and
// the device's capabilities.
#include "pm_gpi_fixture.h"

namespace pm_test {
namespace {

// Checks what may be drawn on through a presentation space, mostly by drawing over too large an
// area and reading back which pixels changed. Each test gets a fresh white window of 200 by 120
// pixels and its space `hps` from the fixture, so black or coloured pixels show where output got
// through. Two conventions meet here: region rectangles and copy targets leave out their right and
// top edges, while boxes, path fills and the queried clip box include both corners. The remaining
// tests cover region arithmetic and the device figures, which need no drawing.
class GpiClip : public GpiTest {};

TEST_F(GpiClip, RegionsCombineAndListTheirRectanglesInTheDirectionAsked) {
  const Rect two[] = {{0, 0, 10, 10}, {20, 20, 30, 30}};
  // `a` is two separate squares and `b` overlaps the inner corner of each. Their intersection is
  // therefore still two pieces, (5,5)-(10,10) and (20,20)-(25,25), which is why CRGN_AND gives
  // RGN_COMPLEX with the box (5,5)-(25,25).
  HRGN a = GpiCreateRegion(hps, 2, two);
  const Rect one{5, 5, 25, 25};
  HRGN b = GpiCreateRegion(hps, 1, &one);
  HRGN result = GpiCreateRegion(hps, 0, nullptr);
  ASSERT_NE(a, 0u);
  struct Case {
    int32_t mode;
    int32_t complexity;
    Rect box;
  };
  const Case cases[] = {{CRGN_AND, RGN_COMPLEX, {5, 5, 25, 25}},
                        {CRGN_OR, RGN_COMPLEX, {0, 0, 30, 30}},
                        {CRGN_DIFF, RGN_COMPLEX, {0, 0, 30, 30}},
                        {CRGN_COPY, RGN_COMPLEX, {0, 0, 30, 30}}};
  for (const Case &c : cases) {
    EXPECT_EQ(GpiCombineRegion(hps, result, a, b, c.mode), c.complexity) << c.mode;
    Rect box;
    GpiQueryRegionBox(hps, result, &box);
    EXPECT_EQ(box.xLeft, c.box.xLeft) << c.mode;
    EXPECT_EQ(box.yTop, c.box.yTop) << c.mode;
  }
  // A region combined with itself by XOR leaves nothing, yet `result` stays a usable handle and is
  // refilled below.
  EXPECT_EQ(GpiCombineRegion(hps, result, b, b, CRGN_XOR), RGN_NULL);

  // Direction 1: the top row first, left to right within a row.
  const Rect four[] = {{0, 0, 5, 5}, {10, 0, 15, 5}, {0, 10, 5, 15}, {10, 10, 15, 15}};
  GpiSetRegion(hps, result, 4, four);
  Rect got[4] = {};
  // Starts at the second rectangle with room for four. In this order the list is (0,10), (10,10),
  // (0,0), (10,0), so three come back, beginning with (10,10).
  RGNRECT control{2, 4, 0, RECTDIR_LFRT_TOPBOT};
  ASSERT_TRUE(GpiQueryRegionRects(hps, result, nullptr, &control, got));
  ASSERT_EQ(control.crcReturned, 3u);  // from the second on
  EXPECT_EQ(got[0].xLeft, 10);
  EXPECT_EQ(got[0].yBottom, 10);
  EXPECT_EQ(got[1].xLeft, 0);
  EXPECT_EQ(got[1].yBottom, 0);
  EXPECT_EQ(got[2].xLeft, 10);
  // The whole control is set again because the call writes its returned count into it.
  control = RGNRECT{1, 4, 0, RECTDIR_RTLF_BOTTOP};
  GpiQueryRegionRects(hps, result, nullptr, &control, got);
  EXPECT_EQ(got[0].xLeft, 10);
  EXPECT_EQ(got[0].yBottom, 0);
  EXPECT_TRUE(GpiDestroyRegion(hps, a));
  EXPECT_FALSE(GpiDestroyRegion(hps, a));
}

TEST_F(GpiClip, DrawingKeepsToTheClipRegionAndTheClipPath) {
  const Rect inside{10, 10, 20, 20};
  HRGN clip = GpiCreateRegion(hps, 1, &inside);
  // A value other than 0, so that the 0 expected below must have been written by the call.
  HRGN previous = 99;
  ASSERT_EQ(GpiSetClipRegion(hps, clip, &previous), RGN_RECT);
  EXPECT_EQ(previous, 0u);
  EXPECT_FALSE(GpiDestroyRegion(hps, clip));  // the space owns it now
  Rect box;
  ASSERT_EQ(GpiQueryClipBox(hps, &box), RGN_RECT);
  EXPECT_EQ(box.xLeft, 10);
  EXPECT_EQ(box.xRight, 19);  // inclusive
  EXPECT_EQ(box.yTop, 19);
  // `this->` is needed because the local rectangle `box` hides the fixture's method. Only x and y
  // from 10 to 19 pass the clip, which makes 100 pixels.
  this->box(DRO_FILL, 0, 0, 50, 50);
  EXPECT_EQ(painted().size(), 100u);
  EXPECT_EQ(at(10, 10), black_rgb);
  EXPECT_EQ(at(20, 20), white_rgb);
  // Selecting region 0 removes the clip and hands the old region back through `previous`. Only
  // then can it be destroyed.
  ASSERT_EQ(GpiSetClipRegion(hps, 0, &previous), RGN_RECT);
  EXPECT_EQ(previous, clip);
  EXPECT_TRUE(GpiDestroyRegion(hps, previous));

  // A clip path: a box path, inclusive as a fill.
  clear(white_rgb);
  // Between begin and end the box is recorded in the path, not drawn. Corners 30..39 and 30..34
  // enclose 10 by 5 pixels, the 50 counted below.
  GpiBeginPath(hps, 1);
  this->box(DRO_OUTLINE, 30, 30, 39, 34);
  GpiEndPath(hps);
  ASSERT_TRUE(GpiSetClipPath(hps, 1, SCP_AND));
  this->box(DRO_FILL, 0, 0, 100, 100);
  EXPECT_EQ(painted().size(), 50u);
  GpiQueryClipBox(hps, &box);
  EXPECT_EQ(box.xLeft, 30);
  EXPECT_EQ(box.xRight, 39);
  // Path 0 drops the clip path, so the clip box grows back to the whole window.
  ASSERT_TRUE(GpiSetClipPath(hps, 0, SCP_AND));
  GpiQueryClipBox(hps, &box);
  EXPECT_EQ(box.xRight, wcx - 1);
  EXPECT_EQ(box.yTop, wcy - 1);
}

TEST_F(GpiClip, WindowsInFrontAndOutsideTheWindowAreNotDrawnOn) {
  HWND front = make(wx + 50, wy + 50, 20, 20);
  pump();
  Rect box;
  // The front window covers pixels 50 to 69 both ways, which leaves a rectangle with a hole, so
  // the visible area is complex.
  EXPECT_EQ(GpiQueryClipBox(hps, &box), RGN_COMPLEX);
  this->box(DRO_FILL, -10, -10, wcx + 10, wcy + 10);
  EXPECT_EQ(at(55, 55), white_rgb);  // the window in front is untouched
  // Reads the desktop directly, one pixel left of the window's bottom row, where the oversized box
  // would have spilled.
  EXPECT_NE(tirel_test_pixel(wx - 1, pm_desktop_height - 1 - wy), black_rgb);
  EXPECT_EQ(at(0, 0), black_rgb);
  (void)front;
}

TEST_F(GpiClip, OverlappingCopiesMoveEveryPixelOnce) {
  // Columns of distinct colours, then the block moved 3 right and 2 up.
  ASSERT_TRUE(GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr));
  for (int32_t x = 0; x < 20; ++x) {
    // With an RGB table the number is the colour itself. At x = 19 the largest channel is 19 * 12
    // = 228, so no channel overflows and the 20 columns stay distinct.
    GpiSetColor(hps, x * 0x0A0B0C);
    box(DRO_FILL, 10 + x, 10, 10 + x, 29);
  }
  // Target lower left, target upper right, then source lower left. Column 13 is both a target and
  // a source: a plain left to right copy would overwrite it before it was read and repeat the
  // first three columns.
  const Point points[] = {{13, 12}, {33, 32}, {10, 10}};
  ASSERT_EQ(GpiBitBlt(hps, hps, 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  for (int32_t x = 0; x < 20; ++x) {
    EXPECT_EQ(at(13 + x, 31), uint32_t(x * 0x0A0B0C)) << x;
    EXPECT_EQ(at(13 + x, 12), uint32_t(x * 0x0A0B0C)) << x;
  }
  EXPECT_EQ(at(10, 10), 0u);        // the uncovered strip keeps what it had
  EXPECT_EQ(at(33, 20), white_rgb);  // the far corner is exclusive
  // Backwards, overlapping the other way.
  const Point back[] = {{10, 10}, {30, 30}, {13, 12}};
  ASSERT_EQ(GpiBitBlt(hps, hps, 3, back, ROP_SRCCOPY, 0), GPI_OK);
  for (int32_t x = 0; x < 20; ++x) EXPECT_EQ(at(10 + x, 20), uint32_t(x * 0x0A0B0C)) << x;
  EXPECT_EQ(GpiBitBlt(hps, hps, 3, back, 0x0055, 0), GPI_ERROR);
}

TEST_F(GpiClip, TheDeviceHasTheDesktopsFixedResolution) {
  HDC device = GpiQueryDevice(hps);
  ASSERT_NE(device, 0u);
  int32_t caps[31] = {};
  // The query starts at capability 8, so `caps[i]` holds capability 8 + i. The resolution is per
  // metre: 96 per inch / 0.0254 is about 3780.
  ASSERT_TRUE(DevQueryCaps(device, 8, 31, caps));
  EXPECT_EQ(caps[0], 3780);  // CAPS_HORIZONTAL_RESOLUTION
  EXPECT_EQ(caps[1], 3780);
  EXPECT_EQ(caps[CAPS_HORIZONTAL_FONT_RES - 8], 96);
  int32_t size[2];
  DevQueryCaps(device, CAPS_WIDTH, 2, size);
  EXPECT_EQ(size[0], 1024);
  EXPECT_EQ(size[1], 768);
  EXPECT_FALSE(DevQueryCaps(0, 8, 1, caps));
  EXPECT_EQ(GpiQueryDevice(0), 0u);
  Point p[2] = {{3, 4}, {5, 6}};
  // The points are converted in place, and with no transform set they keep their values.
  ASSERT_TRUE(GpiConvert(hps, CVTC_WORLD, CVTC_DEVICE, 2, p));
  EXPECT_EQ(p[1].x, 5);
  EXPECT_FALSE(GpiConvert(hps, 0, CVTC_DEVICE, 2, p));
}

TEST_F(GpiClip, PaintingSpacesKeepToTheUpdateRegion) {
  Rect part{0, 0, 30, 30};
  // Clears any pending update area first, so that `part` alone makes up the update region given to
  // WinBeginPaint.
  WinValidateRect(window, nullptr, false);
  WinInvalidateRect(window, &part, false);
  Rect bounds;
  HPS paint = WinBeginPaint(window, 0, &bounds);
  GpiSetColor(paint, CLR_RED);
  Point origin{0, 0}, corner{100, 100};
  // Calls the interface directly because the fixture's helpers draw through `hps`, not through
  // `paint`.
  GpiMove(paint, &origin);
  GpiBox(paint, DRO_FILL, &corner, 0, 0);
  WinEndPaint(paint);
  EXPECT_EQ(at(29, 29), red_rgb);
  EXPECT_EQ(at(30, 29), white_rgb);
}

}  // namespace
}  // namespace pm_test
