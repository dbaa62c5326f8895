// The font table and the FreeType side of text: faces, metrics and glyphs.
#include "platform/pm/gpi_font_table.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

namespace tirel::platform {

namespace {

// Turns a table record, a pixel size and simulated styles into metrics, advances and regions of
// pixels. face_at opens and sizes the FreeType face, glyph_of renders single characters through it
// and caches them, and font_metrics, char_advances and text_pixels build on those two. The open
// faces are shared between instances, so size and slant are set again before a glyph is loaded.
// The record must be a valid table index; it is not checked.
constexpr uint16_t bold = FM_SEL_BOLD, italic = FM_SEL_ITALIC;

// Outline families come in four faces (Helvetica Condensed in two: its
// italics are simulated); bitmap families in one face at a few sizes
// (points).
const std::vector<FontRecord> table = {
    {"Helvetica", "Helvetica", "DejaVuSans.ttf", 0, 0},
    {"Helvetica", "Helvetica Bold", "DejaVuSans-Bold.ttf", bold, 0},
    {"Helvetica", "Helvetica Italic", "DejaVuSans-Oblique.ttf", italic, 0},
    {"Helvetica", "Helvetica Bold Italic", "DejaVuSans-BoldOblique.ttf", bold | italic, 0},
    {"Times New Roman", "Times New Roman", "DejaVuSerif.ttf", 0, 0},
    {"Times New Roman", "Times New Roman Bold", "DejaVuSerif-Bold.ttf", bold, 0},
    {"Times New Roman", "Times New Roman Italic", "DejaVuSerif-Italic.ttf", italic, 0},
    {"Times New Roman", "Times New Roman Bold Italic", "DejaVuSerif-BoldItalic.ttf", bold | italic, 0},
    {"Courier", "Courier", "DejaVuSansMono.ttf", 0, 0},
    {"Courier", "Courier Bold", "DejaVuSansMono-Bold.ttf", bold, 0},
    {"Courier", "Courier Italic", "DejaVuSansMono-Oblique.ttf", italic, 0},
    {"Courier", "Courier Bold Italic", "DejaVuSansMono-BoldOblique.ttf", bold | italic, 0},
    {"Helvetica Condensed", "Helvetica Condensed", "DejaVuSansCondensed.ttf", 0, 0},
    {"Helvetica Condensed", "Helvetica Condensed Bold", "DejaVuSansCondensed-Bold.ttf", bold, 0},
    {"System Proportional", "System Proportional", "DejaVuSans.ttf", 0, 8},
    {"System Proportional", "System Proportional", "DejaVuSans.ttf", 0, 10},
    {"System Proportional", "System Proportional", "DejaVuSans.ttf", 0, 12},
    {"System Proportional", "System Proportional", "DejaVuSans.ttf", 0, 14},
    {"System Proportional", "System Proportional", "DejaVuSans.ttf", 0, 18},
    {"System Monospaced", "System Monospaced", "DejaVuSansMono.ttf", 0, 8},
    {"System Monospaced", "System Monospaced", "DejaVuSansMono.ttf", 0, 10},
    {"System Monospaced", "System Monospaced", "DejaVuSansMono.ttf", 0, 12},
};


// FreeType's library and the faces, opened once and kept for the process.
struct Faces {
  FT_Library library = nullptr;
  // A file that could not be opened stays here as null, so it is tried once and not again for each
  // glyph.
  std::map<std::string, FT_Face> by_file;
  Faces() {
    if (FT_Init_FreeType(&library)) library = nullptr;
  }
};

Faces &faces() {
  static Faces *f = new Faces();  // never destroyed: glyph caches may outlive statics
  return *f;
}

// The face of a record at a pixel size, or null.
FT_Face face_at(const FontInstance &font) {
  Faces &f = faces();
  if (!f.library) return nullptr;
  const char *file = table[size_t(font.record)].file;
  auto it = f.by_file.find(file);
  if (it == f.by_file.end()) {
    FT_Face face = nullptr;
    std::string path = std::string(dejavu_directory) + file;
    if (FT_New_Face(f.library, path.c_str(), 0, &face)) face = nullptr;
    it = f.by_file.emplace(file, face).first;
  }
  FT_Face face = it->second;
  if (!face || FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(1, font.em_pixels)))) return nullptr;
  // 16.16 fixed point: 0x3333 is about 0.2, so a point 10 pixels above the baseline moves 2 to the
  // right. The upright matrix has to be set too, since the face may still carry the slant of an
  // earlier instance.
  FT_Matrix shear{0x10000, font.simulated & FATTR_SEL_ITALIC ? 0x3333 : 0, 0, 0x10000};
  FT_Set_Transform(face, &shear, nullptr);
  return face;
}

// Rounds 1/64 pixels up to whole ones: 65 gives 128 >> 6 = 2, while 64 gives 127 >> 6 = 1.
int32_t ceil_26_6(FT_Pos v) { return int32_t((v + 63) >> 6); }

// A rendered glyph: its pixels as runs relative to the pen on the baseline.
struct Glyph {
  std::vector<Rect> runs;
  int32_t advance = 0;
};

using GlyphKey = std::tuple<const char *, int32_t, bool, unsigned char>;

// The key leaves out bold, outline and the bars because text_pixels adds them afterwards. A
// returned reference stays good while later glyphs are added, since std::map does not move its
// nodes. A glyph that fails to load is cached as well, with no runs and no advance.
const Glyph &glyph_of(const FontInstance &font, unsigned char c) {
  static auto *cache = new std::map<GlyphKey, Glyph>();
  GlyphKey key{table[size_t(font.record)].file, font.em_pixels, (font.simulated & FATTR_SEL_ITALIC) != 0, c};
  auto it = cache->find(key);
  if (it != cache->end()) return it->second;
  Glyph g;
  if (FT_Face face = face_at(font);
      face && !FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME)) {
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap &b = slot->bitmap;
    g.advance = int32_t((slot->advance.x + 32) >> 6);
    for (unsigned row = 0; row < b.rows; ++row) {
      const unsigned char *bits = b.buffer + ptrdiff_t(row) * b.pitch;
      // bitmap_top counts up from the baseline to the upper edge of row 0: with 10, row 0 is y = 9
      // and row 10 is y = -1, the first below the baseline.
      int32_t y = slot->bitmap_top - 1 - int32_t(row);
      for (unsigned col = 0; col < b.width;) {
        // One bit per pixel, leftmost in the high bit: column 10 is tested in byte 1 with 0x80 >>
        // 2 = 0x20.
        if (!(bits[col >> 3] & (0x80 >> (col & 7)))) {
          ++col;
          continue;
        }
        unsigned start = col;
        while (col < b.width && (bits[col >> 3] & (0x80 >> (col & 7)))) ++col;
        g.runs.push_back(Rect{slot->bitmap_left + int32_t(start), y, slot->bitmap_left + int32_t(col), y + 1});
      }
    }
  }
  return cache->emplace(key, std::move(g)).first->second;
}

}  // namespace

const std::vector<FontRecord> &font_table() { return table; }
int default_font_index() {
  // The search runs once, on the first call, and gives 15 with the table as it stands.
  static const int index = [] {
    for (size_t i = 0; i < table.size(); ++i)
      if (std::strcmp(table[i].face, "System Proportional") == 0 && table[i].point_size == 10) return int(i);
    return 0;
  }();
  return index;
}

// Integer division drops the fraction: 10 points give 960 / 72 = 13 pixels.
int32_t points_to_em_pixels(int32_t points) { return points * pm_dots_per_inch / 72; }

bool font_metrics(const FontInstance &font, FONTMETRICS *m) {
  FT_Face face = face_at(font);
  if (!face) return false;
  const FontRecord &r = table[size_t(font.record)];
  const FT_Size_Metrics &s = face->size->metrics;
  // Fields not set below read as 0, and the names, copied one byte short of their arrays, stay
  // terminated.
  std::memset(m, 0, sizeof *m);
  std::strncpy(m->szFamilyname, r.family, sizeof m->szFamilyname - 1);
  std::strncpy(m->szFacename, r.face, sizeof m->szFacename - 1);
  m->usCodePage = 819;
  m->lEmHeight = font.em_pixels;
  m->lMaxAscender = ceil_26_6(s.ascender);
  m->lMaxDescender = ceil_26_6(-s.descender);
  m->lMaxBaselineExt = m->lMaxAscender + m->lMaxDescender;
  m->lInternalLeading = std::max(0, m->lMaxBaselineExt - font.em_pixels);
  m->lExternalLeading = std::max(0, ceil_26_6(s.height) - m->lMaxBaselineExt);
  bool bold_simulated = font.simulated & FATTR_SEL_BOLD;
  m->lMaxCharInc = ceil_26_6(s.max_advance) + (bold_simulated ? 1 : 0);
  m->lAveCharWidth = glyph_of(font, 'x').advance + (bold_simulated ? 1 : 0);
  // The x-height is the top of the highest run of 'x'; it stays 0 if that glyph has no pixels.
  for (const Rect &run : glyph_of(font, 'x').runs) m->lXHeight = std::max(m->lXHeight, run.yTop);
  m->lLowerCaseAscent = m->lXHeight;
  m->lEmInc = font.em_pixels;
  m->usWeightClass = (r.selection & FM_SEL_BOLD) || bold_simulated ? 7 : 5;
  m->usWidthClass = 5;
  m->sXDeviceRes = m->sYDeviceRes = pm_dots_per_inch;
  m->sFirstChar = 32;
  m->sLastChar = 255;
  m->sDefaultChar = '?';
  m->sBreakChar = ' ';
  // Adding half the divisor rounds to nearest, which makes up for the truncation in
  // points_to_em_pixels: 13 pixels give (936 + 48) / 96 = 10 points.
  int32_t points = r.point_size ? r.point_size : (font.em_pixels * 72 + pm_dots_per_inch / 2) / pm_dots_per_inch;
  m->sNominalPointSize = int16_t(points * 10);
  m->sMinimumPointSize = int16_t(r.point_size ? points * 10 : 10);
  m->sMaximumPointSize = int16_t(r.point_size ? points * 10 : 1280);
  m->fsType = std::strstr(r.file, "Mono") ? 1 : 0;  // FM_TYPE_FIXED
  m->fsDefn = r.point_size ? 0 : FM_DEFN_OUTLINE;
  m->fsSelection = uint16_t(r.selection | font.simulated);
  m->lUnderscoreSize = std::max(1, font.em_pixels / 14);
  m->lUnderscorePosition = std::max(1, font.em_pixels / 9);
  m->lStrikeoutSize = m->lUnderscoreSize;
  m->lStrikeoutPosition = std::max(1, m->lXHeight / 2 + 1);
  m->lMatch = font.record + 1;
  return true;
}

std::vector<int32_t> char_advances(const FontInstance &font, const char *text, int32_t length) {
  std::vector<int32_t> out;
  out.reserve(size_t(std::max(length, 0)));
  // Makes room for the column that text_pixels adds to simulated bold; the two must agree.
  int32_t extra = font.simulated & FATTR_SEL_BOLD ? 1 : 0;
  for (int32_t i = 0; i < length; ++i) out.push_back(glyph_of(font, (unsigned char)text[i]).advance + extra);
  return out;
}

// Simulated bold doubles each glyph one pixel to the right; outline keeps
// the pixels round the glyph's; underline and strikeout are bars across
// the whole text.
Region text_pixels(const FontInstance &font, const char *text, int32_t length, Point origin,
                   const std::vector<int32_t> &advances) {
  std::vector<Rect> runs;
  int32_t x = origin.x;
  // Moving each run's right edge by one gives the same pixels as drawing the glyph twice, one
  // pixel apart: columns 3 to 4 become 3 to 5.
  int32_t widen = font.simulated & FATTR_SEL_BOLD ? 1 : 0;
  for (int32_t i = 0; i < length; ++i) {
    for (const Rect &r : glyph_of(font, (unsigned char)text[i]).runs)
      runs.push_back(Rect{x + r.xLeft, origin.y + r.yBottom, x + r.xRight + widen, origin.y + r.yTop});
    // A character without an entry in advances moves the pen by 0, so the next one is drawn over
    // it.
    x += i < int32_t(advances.size()) ? advances[size_t(i)] : 0;
  }
  Region pixels = Region::from_rects(runs);
  // The four one-pixel shifts minus the glyph leave a ring; pixels touching the glyph only at a
  // corner are not in it. This comes before the bars, which therefore stay solid.
  if (font.simulated & FATTR_SEL_OUTLINE) {
    Region grown = pixels;
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      Region shifted = pixels;
      shifted.translate(dx, dy);
      grown.unite(shifted);
    }
    grown.subtract(pixels);
    pixels = grown;
  }
  FONTMETRICS m;
  if ((font.simulated & (FATTR_SEL_UNDERSCORE | FATTR_SEL_STRIKEOUT)) && font_metrics(font, &m)) {
    // x is now the pen after the last character, so the bar spans all the advances. At 13 pixels
    // position and thickness are both 1, which fills the row directly below the baseline.
    if (font.simulated & FATTR_SEL_UNDERSCORE)
      pixels.unite(Rect{origin.x, origin.y - m.lUnderscorePosition, x,
                        origin.y - m.lUnderscorePosition + m.lUnderscoreSize});
    if (font.simulated & FATTR_SEL_STRIKEOUT)
      pixels.unite(Rect{origin.x, origin.y + m.lStrikeoutPosition, x, origin.y + m.lStrikeoutPosition + m.lStrikeoutSize});
  }
  return pixels;
}

}  // namespace tirel::platform
