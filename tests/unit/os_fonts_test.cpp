// The drawing layer's fonts: the table built from the graphics interface,
// selection by name, style and size, and measuring.
#include <cstring>
#include <string>
#include <vector>

#include "oslayer/drawing.h"
#include "oslayer/fonts.h"
#include "unit/pm/pm_gpi_fixture.h"

namespace pm_test {
namespace {

using namespace tirel::oslayer;

// Checks the font table, font selection and text measuring against the fixture's presentation
// space. The table is filled before each test, after the base fixture is set up, because the later
// lookups by name depend on it. Tests select a font through the drawing layer and read it back
// twice: selected() gives the layer's family, style and size, while face() gives the face the
// graphics interface really uses. The two can differ, as when the family Helvetica is drawn with
// the face "Helvetica Bold Italic".
class OsFonts : public GpiTest {
 protected:
  void SetUp() override {
    GpiTest::SetUp();
    os_enumerate_fonts(hps);
  }
  // Style and size are stored only where the caller passes a pointer; a null entry becomes an
  // empty name.
  std::string selected(int32_t *style = nullptr, int32_t *size = nullptr) {
    int32_t s, z;
    const FontEntry *e = os_query_font(hps, &s, &z);
    if (style) *style = s;
    if (size) *size = z;
    return e ? e->name : "";
  }
  std::string face() {
    FONTMETRICS m;
    GpiQueryFontMetrics(hps, sizeof m, &m);
    return m.szFacename;
  }
};

TEST_F(OsFonts, TheTableHasOneEntryPerFamilyWithItsSizes) {
  int32_t count = 0;
  os_font_count(0, &count);
  std::vector<std::string> names;
  // Indexes run from 1 to count, and counting down gives the expected order.
  for (int32_t i = count; i >= 1; --i) {
    char name[font_name_size];
    os_font_name(i, 0, name);
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Helvetica", "Times New Roman", "Courier", "Helvetica Condensed",
                                             "System Proportional Bitmap", "System Monospaced Bitmap"}));
  char beyond[font_name_size];
  os_font_name(count + 1, 0, beyond);
  EXPECT_STREQ(beyond, "");
  int32_t n = 0;
  os_font_size_count(0, "Helvetica", &n);
  ASSERT_EQ(n, 128);
  for (int32_t i = n; i >= 1; --i) {
    int32_t size;
    os_font_size(0, "Helvetica", i, &size);
    // Sizes are numbered from the largest down: of 128 sizes, index 128 is 1 point and index 1 is
    // 128 points.
    ASSERT_EQ(size, n - i + 1);
  }
  os_font_size_count(0, "System Proportional Bitmap", &n);
  ASSERT_EQ(n, 5);
  int32_t first;
  // The highest index names the smallest size, here 8 points.
  os_font_size(0, "System Proportional Bitmap", n, &first);
  EXPECT_EQ(first, 8);
  os_font_size_count(0, "Nothing", &n);
  EXPECT_EQ(n, 0);
  const FontEntry *helvetica = font_entry_named("Helvetica");
  ASSERT_NE(helvetica, nullptr);
  EXPECT_STREQ(helvetica->face, "Helvetica");
  EXPECT_EQ(helvetica->flags, font_outline | font_has_bold | font_has_italic | font_has_bold_italic);

  char name[font_name_size];
  int32_t style, size;
  os_default_font(0, name, &style, &size);
  EXPECT_STREQ(name, "System Proportional Bitmap");
  EXPECT_EQ(size, 10);
  EXPECT_EQ(style, 0);
}

TEST_F(OsFonts, SelectionUsesRealFacesAndSimulatesTheRest) {
  int32_t ok = 0, style = 0, size = 0;
  os_set_font("Helvetica", style_bold | style_italic, 12, hps, &ok);
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(face(), "Helvetica Bold Italic");
  FATTRS attrs;
  GpiQueryLogicalFont(hps, 1, nullptr, &attrs, sizeof attrs);
  EXPECT_EQ(attrs.fsSelection, 0);  // nothing simulated
  EXPECT_EQ(selected(&style, &size), "Helvetica");
  EXPECT_EQ(style, style_bold | style_italic);
  EXPECT_EQ(size, 12);

  os_set_font("Helvetica Condensed", style_bold | style_italic | style_underline, 10, hps, &ok);
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(face(), "Helvetica Condensed Bold");
  GpiQueryLogicalFont(hps, 1, nullptr, &attrs, sizeof attrs);
  // This family has a bold face but no bold italic one, so bold comes from the face while italic
  // and underline are left to simulation.
  EXPECT_EQ(attrs.fsSelection, FATTR_SEL_ITALIC | FATTR_SEL_UNDERSCORE);
  selected(&style, &size);
  EXPECT_EQ(style, style_bold | style_italic | style_underline);

  // "Times" is not a family in the table, yet it is accepted and gives the proportional system
  // font. The unknown name further down is refused and leaves the current font in place.
  os_set_font("Times", 0, 12, hps, &ok);
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(selected(&style, &size), "System Proportional Bitmap");
  EXPECT_EQ(size, 12);
  os_set_font("System Proportional Bitmap", 0, 100, hps, &ok);
  selected(&style, &size);
  EXPECT_EQ(size, 18);  // the largest

  os_set_font("No Such Font", 0, 12, hps, &ok);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(selected(), "System Proportional Bitmap");  // unchanged
}

TEST_F(OsFonts, NameStyleAndSizeChangeOneAtATime) {
  int32_t ok, style, size;
  os_set_font("Courier", style_bold, 10, hps, &ok);
  // Each of the single setters must keep the two properties it does not name.
  os_set_font_size(20, hps);
  EXPECT_EQ(selected(&style, &size), "Courier");
  EXPECT_EQ(size, 20);
  EXPECT_EQ(style, style_bold);
  SIZEF box;
  GpiQueryCharBox(hps, &box);
  // The character box is in 16.16 fixed point, so the shift leaves whole pixels.
  EXPECT_EQ(box.cy >> 16, points_to_pixels(hps, 20));
  os_set_font_name("Times New Roman", hps);
  EXPECT_EQ(selected(&style, &size), "Times New Roman");
  EXPECT_EQ(size, 20);
  EXPECT_EQ(face(), "Times New Roman Bold");
  os_set_font_style(style_italic, hps);
  EXPECT_EQ(face(), "Times New Roman Italic");
  EXPECT_EQ(points_to_pixels(hps, 12), 16);
  EXPECT_EQ(pixels_to_points(hps, 16), 12);
  // With 4 pixels to 3 points, as in 12 points to 16 pixels, different sizes can keep different
  // pixel heights, so each one must survive the round trip.
  for (int32_t s = 1; s <= 128; ++s) ASSERT_EQ(pixels_to_points(hps, points_to_pixels(hps, s)), s);
}

TEST_F(OsFonts, OutlineCharactersAreOneUnitWiderThanTheirAdvance) {
  int32_t ok;
  os_set_font("Helvetica", 0, 12, hps, &ok);
  Point box[TXTBOX_COUNT];
  GpiQueryTextBox(hps, 1, "W", TXTBOX_COUNT, box);
  int32_t w;
  os_char_width('W', hps, &w);
  // The concatenation point is where the next character would start, which is the plain advance.
  EXPECT_EQ(w, box[TXTBOX_CONCAT].x + 1);
  int32_t a, b, ab;
  os_char_width('a', hps, &a);
  os_char_width('b', hps, &b);
  os_string_width("ab", 2, hps, &ab);
  // The string's width includes the extra unit once per character, not once for the whole string.
  EXPECT_EQ(ab, a + b);
  int32_t ascent, descent, max_width, leading;
  os_font_metrics(hps, &ascent, &descent, &max_width, &leading);
  FONTMETRICS m;
  GpiQueryFontMetrics(hps, sizeof m, &m);
  EXPECT_EQ(max_width, m.lMaxCharInc + 1);
  EXPECT_EQ(ascent, m.lMaxAscender);
  // A bitmap font measures the whole string's box.
  os_set_font("System Monospaced Bitmap", 0, 10, hps, &ok);
  os_char_width('a', hps, &a);
  os_string_width("aaaa", 4, hps, &ab);
  EXPECT_EQ(ab, 4 * a);

  // Drawn text advances by those widths.
  os_start_drawing(window, hps, 0, 0);
  // The outline font is chosen again because the bitmap font was the last one selected.
  os_set_font("Helvetica", 0, 12, hps, &ok);
  os_move_to(10, 50, hps);
  os_draw_string("Wab", 3, hps);
  int32_t x, y;
  os_get_pen_pos(hps, &x, &y);
  os_string_width("Wab", 3, hps, &w);
  // The pen starts at x = 10 and must move by exactly the measured width, or text drawn in pieces
  // would not line up.
  EXPECT_EQ(x, 10 + w);
  EXPECT_EQ(y, 50);
  // The pen could move without any output, so this checks that something was painted.
  EXPECT_FALSE(painted().empty());
}

}  // namespace
}  // namespace pm_test
