// The fixed font table: every font the graphics interface offers, each
// drawn from one DejaVu face file through FreeType, whatever other fonts
// the machine has.  Glyphs are rendered monochrome with the font's hinting,
// so the same packages give the same pixels everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pm/pm.h"
#include "platform/pm/region.h"

namespace tirel::platform {

struct FontRecord {
  const char *family;
  const char *face;       // family plus " Bold", " Italic" or " Bold Italic"
  const char *file;       // in dejavu_directory
  uint16_t selection;     // FM_SEL_BOLD and FM_SEL_ITALIC of the face itself
  int32_t point_size;     // a bitmap font's one size; 0: an outline font, any size
};

inline constexpr const char *dejavu_directory = "/usr/share/fonts/truetype/dejavu/";

const std::vector<FontRecord> &font_table();
// The record of the default font (character set 0): System Proportional, 10 points.
int default_font_index();

// A font as drawn: a record at a size in pixels, with simulated styles
// (FATTR_SEL_ flags).
struct FontInstance {
  int record = 0;
  int32_t em_pixels = 13;
  uint16_t simulated = 0;
};

int32_t points_to_em_pixels(int32_t points);  // at the desktop's 96 dots per inch

// Metrics of an instance; false when its face file cannot be read.
bool font_metrics(const FontInstance &font, FONTMETRICS *metrics);
// Advances of the characters (ISO 8859-1) in pixels.
std::vector<int32_t> char_advances(const FontInstance &font, const char *text, int32_t length);
// The pixels of the text with its baseline starting at `origin` (y upwards)
// and each character i followed by advances[i].
Region text_pixels(const FontInstance &font, const char *text, int32_t length, Point origin,
                   const std::vector<int32_t> &advances);

}  // namespace tirel::platform
