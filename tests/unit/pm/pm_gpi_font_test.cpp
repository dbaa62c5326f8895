// Fonts: the fixed table, logical fonts, metrics, text boxes and text.
#include <cstring>
#include <string>
#include <vector>

#include "pm_gpi_fixture.h"

namespace pm_test {
namespace {

// Checks the font table, the matching of logical fonts, and the measuring and drawing of text. The
// tests share one pattern: `select` builds logical font 1 and makes it current in `hps`, a
// character box then sets the size of outline faces, and metrics, text boxes or painted pixels are
// compared. The character box belongs to the space and outlasts a change of font, so a test can
// select another face and still measure at the same size. Expected positions come from `width_of`,
// which makes the drawing test depend on text boxes and drawing agreeing about advances.
class GpiFont : public GpiTest {
 protected:
  // Makes logical font 1 of a face and selects it.
  int32_t select(const char *face, uint16_t simulated = 0, int32_t bitmap_size = 0) {
    FATTRS attrs{};
    attrs.usRecordLength = sizeof attrs;
    attrs.fsSelection = simulated;
    // Copies at most one byte less than the field holds; the zeroed structure supplies the
    // terminator for a long name.
    std::strncpy(attrs.szFacename, face, sizeof attrs.szFacename - 1);
    attrs.lMaxBaselineExt = bitmap_size;
    int32_t match = GpiCreateLogFont(hps, nullptr, 1, &attrs);
    // Selects only on a match, since after a failed match id 1 cannot be selected. Callers must
    // check the result, or they go on with the font that was current before.
    if (match == FONT_MATCH) EXPECT_TRUE(GpiSetCharSet(hps, 1));
    return match;
  }
  int32_t width_of(const char *text) {
    Point box[TXTBOX_COUNT];
    EXPECT_TRUE(GpiQueryTextBox(hps, int32_t(std::strlen(text)), text, TXTBOX_COUNT, box));
    // The concatenation point is where a following string would start, so its x is the sum of the
    // advances and not the extent of the ink.
    return box[TXTBOX_CONCAT].x;
  }
};

TEST_F(GpiFont, TheTableListsOutlineFamiliesInFourFacesAndBitmapFamiliesAtFixedSizes) {
  int32_t wanted = 0;
  // Asking for no fonts copies nothing and returns how many were left out, which gives the size
  // for the buffer.
  int32_t count = GpiQueryFonts(hps, QF_PUBLIC, nullptr, &wanted, sizeof(FONTMETRICS), nullptr);
  ASSERT_GT(count, 0);
  std::vector<FONTMETRICS> all(static_cast<size_t>(count));
  // `wanted` is the room in the buffer going in and the number of fonts copied coming out, so it
  // must be set before each call.
  wanted = count;
  EXPECT_EQ(GpiQueryFonts(hps, QF_PUBLIC, nullptr, &wanted, sizeof(FONTMETRICS), all.data()), 0);
  ASSERT_EQ(wanted, count);
  int outline_faces = 0;
  std::vector<int> proportional_sizes;
  for (const FONTMETRICS &m : all) {
    if (std::string(m.szFamilyname) == "Times New Roman") {
      EXPECT_TRUE(m.fsDefn & FM_DEFN_OUTLINE);
      ++outline_faces;
    }
    if (std::string(m.szFacename) == "System Proportional") {
      EXPECT_FALSE(m.fsDefn & FM_DEFN_OUTLINE);
      // Nominal sizes are in tenths of a point. A bitmap family has one entry per size, and the
      // comparison below also fixes their ascending order.
      proportional_sizes.push_back(m.sNominalPointSize / 10);
    }
  }
  EXPECT_EQ(outline_faces, 4);
  EXPECT_EQ(proportional_sizes, (std::vector<int>{8, 10, 12, 14, 18}));
  wanted = 10;
  EXPECT_EQ(GpiQueryFonts(hps, QF_PUBLIC, "Courier Bold", &wanted, sizeof(FONTMETRICS), all.data()), 0);
  EXPECT_EQ(wanted, 1);
  EXPECT_STREQ(all[0].szFamilyname, "Courier");
  EXPECT_EQ(all[0].fsSelection, FM_SEL_BOLD);
}

TEST_F(GpiFont, LogicalFontsMatchByFaceAndSize) {
  EXPECT_EQ(select("No Such Face"), FONT_DEFAULT);
  EXPECT_FALSE(GpiSetCharSet(hps, 1));
  // Bitmap sizes are rounded up to one that exists: 11 lies between 10 and 12 and gives 12,
  // reported as 120. Above the largest size, 40 falls back to 18.
  ASSERT_EQ(select("System Proportional", 0, 11), FONT_MATCH);
  FONTMETRICS m;
  ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof m, &m));
  EXPECT_EQ(m.sNominalPointSize, 120);  // the next size above 11
  ASSERT_EQ(select("System Proportional", 0, 40), FONT_MATCH);
  GpiQueryFontMetrics(hps, sizeof m, &m);
  EXPECT_EQ(m.sNominalPointSize, 180);  // the largest

  ASSERT_EQ(select("Helvetica Bold", FATTR_SEL_UNDERSCORE), FONT_MATCH);
  // An outline face takes its size from the character box, so 24 here becomes the em height below.
  SIZEF box{fixed_of(24), fixed_of(24)};
  ASSERT_TRUE(GpiSetCharBox(hps, &box));
  GpiQueryFontMetrics(hps, sizeof m, &m);
  EXPECT_STREQ(m.szFacename, "Helvetica Bold");
  EXPECT_EQ(m.lEmHeight, 24);
  EXPECT_TRUE(m.fsDefn & FM_DEFN_OUTLINE);
  // The metrics join the face's own bold with the simulated underscore, whereas the logical font
  // queried below reports only the simulation that was asked for.
  EXPECT_EQ(m.fsSelection, FM_SEL_BOLD | FM_SEL_UNDERSCORE);
  EXPECT_GT(m.lMaxAscender, 16);
  EXPECT_GT(m.lMaxDescender, 3);
  FATTRS attrs;
  EXPECT_EQ(GpiQueryLogicalFont(hps, 1, nullptr, &attrs, sizeof attrs), FONT_MATCH);
  EXPECT_EQ(attrs.fsSelection, FATTR_SEL_UNDERSCORE);

  // Deleting the id that is in use also deselects it, so the space returns to character set 0.
  EXPECT_TRUE(GpiDeleteSetId(hps, 1));
  EXPECT_EQ(GpiQueryCharSet(hps), 0);
  GpiQueryFontMetrics(hps, sizeof m, &m);
  EXPECT_STREQ(m.szFacename, "System Proportional");  // the default font
}

TEST_F(GpiFont, TextBoxesAddTheAdvancesAndSimulatedBoldWidensEachCharacter) {
  ASSERT_EQ(select("Courier"), FONT_MATCH);
  SIZEF box{fixed_of(20), fixed_of(20)};
  GpiSetCharBox(hps, &box);
  int32_t one = width_of("m");
  EXPECT_GT(one, 5);
  EXPECT_EQ(width_of("mmmm"), 4 * one);
  EXPECT_EQ(width_of("iiii"), 4 * one);  // a fixed-pitch face
  Point points[TXTBOX_COUNT];
  GpiQueryTextBox(hps, 2, "Ag", TXTBOX_COUNT, points);
  // Box corners are relative to the starting point on the baseline, so the top is positive, the
  // bottom negative and the concatenation point at y 0.
  EXPECT_GT(points[TXTBOX_TOPLEFT].y, 0);
  EXPECT_LT(points[TXTBOX_BOTTOMLEFT].y, 0);
  EXPECT_EQ(points[TXTBOX_CONCAT].y, 0);
  ASSERT_EQ(select("Courier", FATTR_SEL_BOLD), FONT_MATCH);
  // The extra pixel is added per character, not per string: if `one` were 12, four characters
  // would measure 52, not 49.
  EXPECT_EQ(width_of("mmmm"), 4 * (one + 1));
  EXPECT_EQ(width_of(""), 0);
}

TEST_F(GpiFont, TextIsDrawnOnItsBaselineTheSameWayEveryTime) {
  ASSERT_EQ(select("Times New Roman"), FONT_MATCH);
  SIZEF box{fixed_of(30), fixed_of(30)};
  GpiSetCharBox(hps, &box);
  FONTMETRICS m;
  GpiQueryFontMetrics(hps, sizeof m, &m);
  move(10, 40);
  ASSERT_EQ(GpiCharString(hps, 5, "Hello"), GPI_OK);
  // Drawing moves the current position by the same advance that the text box reports.
  EXPECT_EQ(position().x, 10 + width_of("Hello"));
  EXPECT_EQ(position().y, 40);
  auto first = painted();
  ASSERT_GT(first.size(), 50u);
  for (auto [x, y] : first) {
    EXPECT_GE(x, 10);
    EXPECT_LT(x, 10 + width_of("Hello"));
    EXPECT_GE(y, 40 - m.lMaxDescender);
    // The ascender counts rows from the baseline row itself, so the highest row allowed is 40 +
    // lMaxAscender - 1.
    EXPECT_LT(y, 40 + m.lMaxAscender);
  }
  bool on_baseline = false;  // 'H' stands on the baseline: its lowest row is y 40
  for (auto [x, y] : first) on_baseline |= y == 40;
  EXPECT_TRUE(on_baseline);
  for (auto [x, y] : first) EXPECT_GE(y, 40);  // no descenders in "Hello"

  clear(white_rgb);
  move(10, 40);
  GpiCharString(hps, 5, "Hello");
  EXPECT_EQ(painted(), first);

  // Increments place each character; CHS_LEAVEPOS keeps the position.
  clear(white_rgb);
  move(10, 40);
  // The second letter starts 40 to the right of the first, whatever the font's own advance.
  // Without CHS_LEAVEPOS the position would end at 10 + 40 + 40 = 90.
  const int32_t increments[] = {40, 40};
  ASSERT_EQ(GpiCharStringPos(hps, nullptr, CHS_VECTOR | CHS_LEAVEPOS, 2, "ll", increments), GPI_OK);
  EXPECT_EQ(position().x, 10);
  // Starting values outside the window: if nothing were painted, the difference would be negative
  // and the check would fail.
  int32_t left = 1000, right = -1;
  for (auto [x, y] : painted()) left = std::min(left, x), right = std::max(right, x);
  EXPECT_GE(right - left, 40);

  // An opaque rectangle is filled with the background colour first.
  GpiSetBackColor(hps, CLR_RED);
  const Rect opaque{100, 30, 150, 80};
  move(100, 40);
  // No increments are passed, as CHS_VECTOR is not set. The pixels checked lie at the rectangle's
  // upper right corner, away from the letter, and show that its right edge is exclusive.
  GpiCharStringPos(hps, &opaque, CHS_OPAQUE, 1, "x", nullptr);
  EXPECT_EQ(at(149, 79), red_rgb);
  EXPECT_EQ(at(150, 79), white_rgb);
}

}  // namespace
}  // namespace pm_test
