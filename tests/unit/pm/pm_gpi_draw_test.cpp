// The graphics interface's pixel rules: lines, boxes, arcs, paths, mixes,
// patterns and colours, checked pixel by pixel.
#include "pm_gpi_fixture.h"

namespace pm_test {
namespace {

using Pixels = std::set<std::pair<int32_t, int32_t>>;

class GpiDraw : public GpiTest {};

TEST_F(GpiDraw, WidthOneLinesCoverBothEndPointsTheSameEitherWay) {
  struct Case {
    Point a, b;
    Pixels expected;
  };
  const Case cases[] = {
      {{10, 10}, {14, 10}, {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 10}}},
      {{20, 5}, {20, 8}, {{20, 5}, {20, 6}, {20, 7}, {20, 8}}},
      {{30, 30}, {33, 33}, {{30, 30}, {31, 31}, {32, 32}, {33, 33}}},
      {{40, 40}, {44, 42}, {{40, 40}, {41, 40}, {42, 41}, {43, 42}, {44, 42}}},
      {{50, 50}, {50, 50}, {{50, 50}}},
  };
  for (const Case &c : cases) {
    for (bool reversed : {false, true}) {
      clear(white_rgb);
      Point from = reversed ? c.b : c.a, to = reversed ? c.a : c.b;
      move(from.x, from.y);
      line(to.x, to.y);
      EXPECT_EQ(painted(), c.expected) << c.a.x << "," << c.a.y << (reversed ? " reversed" : "");
      EXPECT_EQ(position().x, to.x);
      EXPECT_EQ(position().y, to.y);
    }
  }
  EXPECT_EQ(at(50, 50), black_rgb);  // the default colour
}

TEST_F(GpiDraw, BoxCornersAreInclusiveAndTheCurrentPositionStays) {
  box(DRO_FILL, 19, 19, 10, 10);
  for (int32_t i = 10; i <= 19; ++i) {
    EXPECT_EQ(at(i, 10), black_rgb);
    EXPECT_EQ(at(10, i), black_rgb);
    EXPECT_EQ(at(19, i), black_rgb);
  }
  EXPECT_EQ(painted().size(), 100u);
  EXPECT_EQ(position().x, 19);

  clear(white_rgb);
  box(DRO_OUTLINE, 30, 30, 35, 33);
  Pixels expected;
  for (int32_t x = 30; x <= 35; ++x) expected.insert({x, 30}), expected.insert({x, 33});
  for (int32_t y = 30; y <= 33; ++y) expected.insert({30, y}), expected.insert({35, y});
  EXPECT_EQ(painted(), expected);
}

TEST_F(GpiDraw, RoundedBoxesStayInsideTheirBoxAndCutTheCorners) {
  box(DRO_OUTLINEFILL, 20, 20, 59, 49, 16);
  Pixels p = painted();
  for (auto [x, y] : p) {
    EXPECT_GE(x, 20);
    EXPECT_LE(x, 59);
    EXPECT_GE(y, 20);
    EXPECT_LE(y, 49);
  }
  EXPECT_EQ(at(20, 20), white_rgb);  // the corners are cut
  EXPECT_EQ(at(59, 49), white_rgb);
  EXPECT_EQ(at(20, 35), black_rgb);  // the sides are there
  EXPECT_EQ(at(40, 49), black_rgb);
  EXPECT_EQ(at(40, 35), black_rgb);  // and the inside
}

TEST_F(GpiDraw, MixesOverpaintLeaveAloneInvertAndSetEveryBit) {
  GpiSetColor(hps, CLR_RED);
  box(DRO_FILL, 0, 0, 9, 9);
  struct Case {
    int32_t mix;
    uint32_t after;
  };
  const Case cases[] = {{FM_OVERPAINT, blue_rgb}, {FM_LEAVEALONE, red_rgb}, {FM_INVERT, 0x00FFFF},
                        {FM_ONE, white_rgb}, {FM_XOR, 0xFF00FF}};
  for (const Case &c : cases) {
    GpiSetColor(hps, CLR_RED);
    GpiSetMix(hps, FM_OVERPAINT);
    box(DRO_FILL, 0, 0, 9, 9);
    GpiSetColor(hps, CLR_BLUE);
    ASSERT_TRUE(GpiSetMix(hps, c.mix));
    box(DRO_FILL, 0, 0, 9, 9);
    EXPECT_EQ(at(5, 5), c.after) << c.mix;
  }
  // Inverting twice restores the picture, also where one call's figure
  // meets itself: a polyline's corners flip once.
  GpiSetMix(hps, FM_OVERPAINT);
  clear(white_rgb);
  GpiSetColor(hps, CLR_RED);
  box(DRO_FILL, 20, 20, 40, 40);
  GpiSetMix(hps, FM_INVERT);
  const Point square[] = {{60, 10}, {60, 60}, {10, 60}, {10, 10}};
  for (int round = 0; round < 2; ++round) {
    move(10, 10);
    ASSERT_EQ(GpiPolyLine(hps, 4, square), GPI_OK);
    EXPECT_EQ(at(10, 10), round == 0 ? black_rgb : white_rgb);
    EXPECT_EQ(at(60, 60), round == 0 ? black_rgb : white_rgb);
  }
  EXPECT_EQ(painted(), [] {
    Pixels red;
    for (int32_t x = 20; x <= 40; ++x)
      for (int32_t y = 20; y <= 40; ++y) red.insert({x, y});
    return red;
  }());
}

TEST_F(GpiDraw, PatternsAreAnchoredAtTheWindowOrigin) {
  ASSERT_TRUE(GpiSetPattern(hps, PATSYM_DENSE4));  // a checkerboard
  box(DRO_FILL, 0, 0, 15, 15);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(at(x, y), (x + y) % 2 == 0 ? white_rgb : black_rgb) << x << "," << y;
  // The same box drawn one pixel further shows the same bits at the same
  // window pixels.
  clear(white_rgb);
  box(DRO_FILL, 1, 1, 16, 16);
  EXPECT_EQ(at(2, 1), black_rgb);
  EXPECT_EQ(at(2, 2), white_rgb);

  // The clear bits take the background colour when the background mix
  // overpaints; no shading with the background left alone draws nothing.
  clear(white_rgb);
  GpiSetBackColor(hps, CLR_RED);
  GpiSetBackMix(hps, BM_OVERPAINT);
  box(DRO_FILL, 0, 0, 7, 7);
  EXPECT_EQ(at(0, 0), red_rgb);
  EXPECT_EQ(at(1, 0), black_rgb);
  clear(white_rgb);
  GpiSetBackMix(hps, BM_LEAVEALONE);
  GpiSetPattern(hps, PATSYM_NOSHADE);
  box(DRO_FILL, 0, 0, 7, 7);
  EXPECT_TRUE(painted().empty());
  // Lines stay solid whatever the pattern.
  move(0, 20);
  line(15, 20);
  EXPECT_EQ(painted().size(), 16u);
  EXPECT_FALSE(GpiSetPattern(hps, 99));
}

TEST_F(GpiDraw, ArcsAreSymmetricAndSweepBothWays) {
  ARCPARAMS params{10, 6, 0, 0};
  ASSERT_TRUE(GpiSetArcParams(hps, &params));
  move(50, 50);
  ASSERT_EQ(GpiFullArc(hps, DRO_OUTLINE, fixed_of(1)), GPI_OK);
  Pixels p = painted();
  for (auto [x, y] : p) {
    EXPECT_TRUE(p.contains({100 - x, y})) << x << "," << y;  // mirrored about x = 50
    EXPECT_TRUE(p.contains({x, 100 - y})) << x << "," << y;
  }
  EXPECT_TRUE(p.contains({60, 50}));
  EXPECT_TRUE(p.contains({50, 56}));
  EXPECT_FALSE(p.contains({61, 50}));
  EXPECT_FALSE(p.contains({50, 50}));
  EXPECT_EQ(position().x, 50);

  // A filled ellipse covers its outline.
  clear(white_rgb);
  move(50, 50);
  GpiFullArc(hps, DRO_FILL, fixed_of(2));
  EXPECT_EQ(at(50, 50), black_rgb);
  EXPECT_EQ(at(70, 50), black_rgb);
  EXPECT_EQ(at(71, 50), white_rgb);

  // Partial arcs: a line from the current position to the start, then the
  // arc; the current position ends at its end.  A negative sweep runs
  // clockwise.
  clear(white_rgb);
  ARCPARAMS circle{10, 10, 0, 0};
  GpiSetArcParams(hps, &circle);
  move(100, 60);
  Point centre{100, 50};
  ASSERT_EQ(GpiPartialArc(hps, &centre, fixed_of(1), fixed_of(0), fixed_of(-90)), GPI_OK);
  EXPECT_EQ(position().x, 100);
  EXPECT_EQ(position().y, 40);
  EXPECT_EQ(at(100, 60), black_rgb);        // where the line began
  EXPECT_EQ(at(110, 50), black_rgb);        // the start of the arc
  EXPECT_EQ(at(107, 43), black_rgb);        // below the centre: clockwise
  EXPECT_EQ(at(107, 57), white_rgb);
}

TEST_F(GpiDraw, PathsStrokeAndFillAndLeaveTheCurrentPositionAtTheirEnd) {
  ASSERT_TRUE(GpiBeginPath(hps, 1));
  move(20, 20);
  line(60, 20);
  line(60, 50);
  EXPECT_TRUE(painted().empty());  // nothing is drawn while the path is built
  ASSERT_TRUE(GpiEndPath(hps));
  ASSERT_EQ(GpiFillPath(hps, 1, FPATH_ALTERNATE), GPI_OK);
  EXPECT_EQ(position().x, 60);
  EXPECT_EQ(position().y, 50);
  EXPECT_EQ(at(20, 20), black_rgb);  // the outline is part of the fill
  EXPECT_EQ(at(60, 50), black_rgb);
  EXPECT_EQ(at(55, 25), black_rgb);  // inside the triangle
  EXPECT_EQ(at(25, 45), white_rgb);  // outside it
  EXPECT_EQ(GpiFillPath(hps, 1, 0), GPI_ERROR);  // the fill used the path up

  // A wide stroke: flat ends, width 5 centred on the line.
  clear(white_rgb);
  GpiSetLineWidthGeom(hps, 5);
  GpiBeginPath(hps, 1);
  move(20, 30);
  line(80, 30);
  GpiEndPath(hps);
  ASSERT_EQ(GpiStrokePath(hps, 1, 0), GPI_OK);
  for (int32_t y = 25; y <= 35; ++y) EXPECT_EQ(at(50, y), y >= 28 && y <= 32 ? black_rgb : white_rgb) << y;
  EXPECT_EQ(position().x, 80);

  // A wide mitred box outline stays within the pen's reach of its edges.
  clear(white_rgb);
  GpiSetLineJoin(hps, LINEJOIN_MITRE);
  GpiBeginPath(hps, 1);
  box(DRO_OUTLINE, 12, 12, 27, 27);
  GpiEndPath(hps);
  GpiStrokePath(hps, 1, 0);
  Pixels p = painted();
  EXPECT_TRUE(p.contains({10, 10}));
  EXPECT_TRUE(p.contains({29, 29}));
  EXPECT_FALSE(p.contains({9, 20}));
  EXPECT_FALSE(p.contains({30, 20}));
  EXPECT_FALSE(p.contains({20, 20}));
}

TEST_F(GpiDraw, ColourAttributesKeepTheirColourWhenTheTableChanges) {
  ASSERT_TRUE(GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr));
  ASSERT_TRUE(GpiSetColor(hps, 0x123456));
  ASSERT_TRUE(GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_INDRGB, 0, 0, nullptr));
  ASSERT_TRUE(GpiSetBackColor(hps, CLR_BLUE));
  box(DRO_FILL, 0, 0, 3, 3);
  EXPECT_EQ(at(1, 1), 0x123456u);
  ASSERT_TRUE(GpiSetColor(hps, CLR_PALEGRAY));
  box(DRO_FILL, 0, 0, 3, 3);
  EXPECT_EQ(at(1, 1), 0xCCCCCCu);
  EXPECT_FALSE(GpiSetColor(hps, 0x123456));  // not an index of the default table
  EXPECT_EQ(GpiQueryColor(hps), CLR_PALEGRAY);
  EXPECT_EQ(GpiQueryRGBColor(hps, 0, CLR_GREEN), 0x00FF00);
  EXPECT_FALSE(GpiCreateLogColorTable(hps, 0, LCOLF_CONSECRGB, 0, 4, nullptr));
}

// Far-away coordinates cost neither time nor memory, and what shows of
// them is still drawn.
TEST_F(GpiDraw, HugeCoordinatesDrawWhatShows) {
  move(-1000000000, 50);
  line(1000000000, 50);
  for (int32_t x = 0; x < wcx; x += 37) EXPECT_EQ(at(x, 50), black_rgb) << x;
  move(0, 0);
  line(2000000000, 2000000000);
  EXPECT_EQ(at(0, 0), black_rgb);
  EXPECT_EQ(at(100, 100), black_rgb);
  clear(white_rgb);
  box(DRO_FILL, -2000000000, -2000000000, 2147483647, 2147483647);
  EXPECT_TRUE(painted(black_rgb).empty());
  clear(white_rgb);
  GpiSetLineWidthGeom(hps, 2000000000);
  GpiBeginPath(hps, 1);
  move(-300000000, 10);
  line(300000000, 20);
  line(0, 1500000000);
  GpiEndPath(hps);
  EXPECT_EQ(GpiStrokePath(hps, 1, 0), GPI_OK);
  GpiBeginPath(hps, 1);
  move(-300000000, 10);
  line(300000000, 20);
  line(0, 1500000000);
  GpiEndPath(hps);
  EXPECT_EQ(GpiFillPath(hps, 1, 0), GPI_OK);
  EXPECT_EQ(at(wcx / 2, wcy - 1), black_rgb);
}

TEST_F(GpiDraw, BadHandlesAndArgumentsAreRefused) {
  Point p{1, 1};
  EXPECT_FALSE(GpiMove(0, &p));
  EXPECT_EQ(GpiLine(999, &p), GPI_ERROR);
  EXPECT_EQ(GpiBox(hps, 7, &p, 0, 0), GPI_ERROR);
  EXPECT_FALSE(GpiEndPath(hps));  // no path begun
  EXPECT_FALSE(GpiBeginPath(hps, 2));
  EXPECT_EQ(GpiPolyLine(hps, -1, &p), GPI_ERROR);
  EXPECT_TRUE(painted().empty());
}

}  // namespace
}  // namespace pm_test
