// The drawing layer's fonts: the font table built once from the graphics
// interface's fonts, selection of a font into a presentation space by name,
// style bits and size, and measuring text.
//
// Sizes are points throughout (the desktop has 96 dots per inch): an
// outline font of size s gets a character box of points_to_pixels(s) pixels
// and reports s back; a bitmap font reports its nominal size.
#pragma once

#include <cstdint>

#include "platform/pm/pm.h"

namespace tirel::oslayer {

using platform::HPS;

// Style bits.
constexpr int32_t style_bold = 1;
constexpr int32_t style_italic = 2;
constexpr int32_t style_outline = 4;
constexpr int32_t style_strikeout = 8;
constexpr int32_t style_underline = 16;

constexpr int font_name_size = 32;
constexpr int font_max_sizes = 128;

// Entry flags.
constexpr uint8_t font_outline = 1;
constexpr uint8_t font_has_italic = 2;
constexpr uint8_t font_has_bold = 4;
constexpr uint8_t font_has_bold_italic = 8;

struct FontEntry {
  char name[font_name_size];  // family, plus " Bitmap" for a bitmap font
  char face[font_name_size];  // the base face name selection uses
  int32_t count;
  int32_t sizes[font_max_sizes];
  uint8_t flags;
  FontEntry *next;
};

// The code page put into the font attributes: the message queue's, which
// the connection records when it starts (819 until then).
void os_set_font_code_page(uint16_t code_page);

void os_enumerate_fonts(HPS hps);  // once per process; later calls do nothing
int32_t os_select_font(HPS hps, const FontEntry *entry, int32_t style, int32_t size);
const FontEntry *os_query_font(HPS hps, int32_t *style, int32_t *size);
const FontEntry *font_entry_named(const char *name);
const char *map_font_name(const char *name);  // "Times" is "System Proportional Bitmap"

HPS os_set_font(const char *name, int32_t style, int32_t size, HPS hps, int32_t *ok);
HPS os_set_font_name(const char *name, HPS hps);
HPS os_set_font_style(int32_t style, HPS hps);
HPS os_set_font_size(int32_t size, HPS hps);
// `name` receives font_name_size bytes.
int32_t os_default_font(int32_t value, char *name, int32_t *style, int32_t *size);
int32_t os_font_count(int32_t value, int32_t *count);
int32_t os_font_name(int32_t i, int32_t value, char *name);  // i from 1, in list order
int32_t os_font_size_count(int32_t value, const char *name, int32_t *count);
int32_t os_font_size(int32_t value, const char *name, int32_t i, int32_t *size);  // sizes[count - i]
HPS os_font_metrics(HPS hps, int32_t *ascent, int32_t *descent, int32_t *max_width, int32_t *leading);
HPS os_char_width(int32_t c, HPS hps, int32_t *width);
HPS os_string_width(const char *text, int32_t length, HPS hps, int32_t *width);
int32_t points_to_pixels(HPS hps, int32_t points);
int32_t pixels_to_points(HPS hps, int32_t pixels);

}  // namespace tirel::oslayer
