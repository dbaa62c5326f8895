// The font table and font selection of the drawing layer.
#include "oslayer/fonts.h"

#include <cstring>
#include <vector>

namespace tirel::oslayer {

using namespace platform;

namespace {

// The table is filled once by os_enumerate_fonts and then searched by name. Entries are handed out
// as plain pointers, so they must stay in place as long as the process runs.
struct FontState {
  FontEntry *head = nullptr;  // newest first, kept for the life of the process
  int32_t count = 0;
  bool built = false;
  // Points into the list, or is null if the font that was current at enumeration has no entry.
  const FontEntry *default_entry = nullptr;
  int32_t default_style = 0, default_size = 0;
  uint16_t code_page = 819;
};

FontState &fonts() {
  static FontState s;
  return s;
}

// strncpy adds no terminator when the text fills the space, so the last byte is set by hand. It
// also pads with zeros, so the target must have room for font_name_size bytes whatever the length
// of the name.
void copy_name(char *to, const char *from) {
  std::strncpy(to, from, font_name_size - 1);
  to[font_name_size - 1] = 0;
}

// The comparison is exact, including case, and the name must not be null; font_entry_named does
// that check.
FontEntry *find_entry(const char *name) {
  for (FontEntry *e = fonts().head; e; e = e->next)
    if (std::strcmp(e->name, name) == 0) return e;
  return nullptr;
}

// Does not look for duplicates, so call find_entry first. The entry starts zeroed, with an empty
// face, no flags and no sizes.
FontEntry *add_entry(const char *name) {
  auto *e = new FontEntry{};
  copy_name(e->name, name);
  e->next = fonts().head;
  fonts().head = e;
  ++fonts().count;
  return e;
}

// The face keeps the part of the name before its first style word.
void record_face(FontEntry &e, const char *face_name) {
  // Bitmap fonts keep the first face name unchanged and get no style flags, so os_select_font asks
  // for that face directly.
  if (!(e.flags & font_outline)) {
    if (!e.face[0]) copy_name(e.face, face_name);
    return;
  }
  char base[font_name_size];
  copy_name(base, face_name);
  const char *bold_at = std::strstr(face_name, " Bold");
  const char *italic_at = std::strstr(face_name, " Italic");
  // Picks whichever style word comes first: "Courier Bold Italic" is cut to "Courier". If neither
  // word occurs, cut is null and the name stays whole.
  const char *cut = bold_at && (!italic_at || bold_at < italic_at) ? bold_at : italic_at;
  if (cut && cut - face_name < font_name_size) base[cut - face_name] = 0;
  if (!e.face[0]) copy_name(e.face, base);
  // The flags record which styled faces really exist. A face with both words sets only the
  // combined flag, so it does not suggest that a plain bold or italic face exists.
  if (bold_at && italic_at)
    e.flags |= font_has_bold_italic;
  else if (bold_at)
    e.flags |= font_has_bold;
  else if (italic_at)
    e.flags |= font_has_italic;
}

bool has(const FontEntry &e, uint8_t flags) { return (e.flags & flags) == flags; }

}  // namespace

void os_set_font_code_page(uint16_t code_page) { fonts().code_page = code_page; }

void os_enumerate_fonts(HPS hps) {
  FontState &s = fonts();
  if (s.built) return;
  // Set before the queries, so a failed enumeration is not tried again.
  s.built = true;
  int32_t wanted = 0;
  // Asking for 0 records returns how many fonts there are; the second call then fills a buffer of
  // that size and sets wanted to the number delivered.
  int32_t count = GpiQueryFonts(hps, QF_PUBLIC, nullptr, &wanted, sizeof(FONTMETRICS), nullptr);
  if (count < 0) count = 0;
  std::vector<FONTMETRICS> records(static_cast<size_t>(count));
  wanted = count;
  GpiQueryFonts(hps, QF_PUBLIC, nullptr, &wanted, sizeof(FONTMETRICS), records.data());
  for (int32_t i = 0; i < wanted; ++i) {
    const FONTMETRICS &m = records[size_t(i)];
    bool outline = m.fsDefn & FM_DEFN_OUTLINE;
    char name[font_name_size];
    copy_name(name, m.szFamilyname);
    // The suffix keeps a bitmap family apart from an outline family of the same name.
    // os_query_font builds its name in the same way, and the two must agree or its lookup fails.
    if (!outline) std::strncat(name, " Bitmap", font_name_size - 1 - std::strlen(name));
    FontEntry *e = find_entry(name);
    if (!e) e = add_entry(name);
    if (outline) {
      e->flags |= font_outline;
      e->count = font_max_sizes;
      // Outline fonts scale freely, so the sizes 1 to font_max_sizes are all offered.
      for (int32_t k = 0; k < font_max_sizes; ++k) e->sizes[k] = k + 1;
    } else {
      // The nominal size is in tenths of a point: 120 becomes 12. Several faces of one family can
      // repeat a size, so known ones are skipped, and further ones are dropped when the array is
      // full.
      int32_t size = m.sNominalPointSize / 10;
      bool known = false;
      for (int32_t k = 0; k < e->count; ++k) known |= e->sizes[k] == size;
      if (!known && e->count < font_max_sizes) e->sizes[e->count++] = size;
    }
    record_face(*e, m.szFacename);
  }
  // Must come after the loop, because os_query_font looks the current font up in the table.
  s.default_entry = os_query_font(hps, &s.default_style, &s.default_size);
}

// Prefers a real styled face and leaves the remaining styles to the selection flags. Returns 1
// when the font is selected, and 0 for a null entry or when no matching font is found.
int32_t os_select_font(HPS hps, const FontEntry *entry, int32_t style, int32_t size) {
  if (!entry) return 0;
  FATTRS attrs{};
  attrs.usRecordLength = sizeof attrs;
  attrs.usCodePage = fonts().code_page;
  attrs.fsFontUse = entry->flags & font_outline ? FATTR_FONTUSE_OUTLINE : 0;
  char face[64];
  std::strcpy(face, entry->face);
  if ((style & style_bold) && (style & style_italic) && has(*entry, font_outline | font_has_bold_italic)) {
    std::strcat(face, " Bold Italic");
    // Styles covered by the face name are removed, or they would be applied a second time below.
    // If a family has only a bold face, bold italic becomes the " Bold" face with
    // FATTR_SEL_ITALIC.
    style &= ~(style_bold | style_italic);
  }
  if ((style & style_bold) && has(*entry, font_outline | font_has_bold)) {
    std::strcat(face, " Bold");
    style &= ~style_bold;
  }
  if ((style & style_italic) && has(*entry, font_outline | font_has_italic)) {
    std::strcat(face, " Italic");
    style &= ~style_italic;
  }
  copy_name(attrs.szFacename, face);
  if (style & style_bold) attrs.fsSelection |= FATTR_SEL_BOLD;
  if (style & style_italic) attrs.fsSelection |= FATTR_SEL_ITALIC;
  if (style & style_outline) attrs.fsSelection |= FATTR_SEL_OUTLINE;
  if (style & style_strikeout) attrs.fsSelection |= FATTR_SEL_STRIKEOUT;
  if (style & style_underline) attrs.fsSelection |= FATTR_SEL_UNDERSCORE;

  if (!(entry->flags & font_outline)) {
    // The first size not below the one asked for, or the largest.
    int32_t wanted = 0;
    int32_t n = GpiQueryFonts(hps, QF_PUBLIC, attrs.szFacename, &wanted, sizeof(FONTMETRICS), nullptr);
    if (n <= 0) return 0;
    std::vector<FONTMETRICS> records(static_cast<size_t>(n));
    wanted = n;
    GpiQueryFonts(hps, QF_PUBLIC, attrs.szFacename, &wanted, sizeof(FONTMETRICS), records.data());
    if (wanted <= 0) return 0;
    const FONTMETRICS *chosen = &records[size_t(wanted - 1)];
    for (int32_t i = 0; i < wanted; ++i)
      if (records[size_t(i)].sNominalPointSize / 10 >= size) {
        chosen = &records[size_t(i)];
        break;
      }
    attrs.idRegistry = chosen->idRegistry;
    attrs.lMaxBaselineExt = chosen->sNominalPointSize / 10;
    attrs.lAveCharWidth = chosen->lAveCharWidth;
    if (GpiCreateLogFont(hps, nullptr, 1, &attrs) != FONT_MATCH) return 0;
    // Selections share logical font 1, and os_query_font uses this number to recognise a font
    // chosen here.
    GpiSetCharSet(hps, 1);
    return 1;
  }
  if (GpiCreateLogFont(hps, nullptr, 1, &attrs) != FONT_MATCH) return 0;
  GpiSetCharSet(hps, 1);
  int32_t pixels = points_to_pixels(hps, size);
  // An outline font takes its size from the character box, in 16.16 fixed point. At 96 dots per
  // inch 12 points are 16 pixels, so both sides are 16.0.
  SIZEF box{fixed_of(pixels), fixed_of(pixels)};
  GpiSetCharBox(hps, &box);
  return 1;
}

const FontEntry *os_query_font(HPS hps, int32_t *style, int32_t *size) {
  FONTMETRICS m;
  *style = 0;
  *size = 0;
  if (!GpiQueryFontMetrics(hps, sizeof m, &m)) return nullptr;
  // Real styled faces show in the face name, while simulated styles show in the selection flags,
  // so both are checked to undo what os_select_font did.
  if (std::strstr(m.szFacename, " Bold")) *style |= style_bold;
  if (std::strstr(m.szFacename, " Italic")) *style |= style_italic;
  FATTRS attrs;
  // With logical font 1 selected, its attributes tell which styles were requested; otherwise, or
  // if that query fails, the font's own metrics decide.
  uint16_t selection = GpiQueryCharSet(hps) == 1 && GpiQueryLogicalFont(hps, 1, nullptr, &attrs, sizeof attrs) != GPI_ERROR
                           ? attrs.fsSelection
                           : m.fsSelection;
  if (selection & FATTR_SEL_BOLD) *style |= style_bold;
  if (selection & FATTR_SEL_ITALIC) *style |= style_italic;
  if (selection & FATTR_SEL_OUTLINE) *style |= style_outline;
  if (selection & FATTR_SEL_STRIKEOUT) *style |= style_strikeout;
  if (selection & FATTR_SEL_UNDERSCORE) *style |= style_underline;
  bool outline = m.fsDefn & FM_DEFN_OUTLINE;
  char name[font_name_size];
  copy_name(name, m.szFamilyname);
  if (!outline) std::strncat(name, " Bitmap", font_name_size - 1 - std::strlen(name));
  if (outline) {
    SIZEF box;
    GpiQueryCharBox(hps, &box);
    *size = pixels_to_points(hps, (box.cy + 0x8000) >> 16);
  } else {
    *size = m.sNominalPointSize / 10;
  }
  // Null when the name is not in the table, for example before os_enumerate_fonts has run; style
  // and size are still filled in.
  return find_entry(name);
}

const FontEntry *font_entry_named(const char *name) { return name ? find_entry(name) : nullptr; }

const char *map_font_name(const char *name) {
  return name && std::strcmp(name, "Times") == 0 ? "System Proportional Bitmap" : name;
}

HPS os_set_font(const char *name, int32_t style, int32_t size, HPS hps, int32_t *ok) {
  *ok = os_select_font(hps, font_entry_named(map_font_name(name)), style, size);
  return hps;
}

// Keeps the current style and size. An unknown name gives a null entry, so the font stays as it
// was.
HPS os_set_font_name(const char *name, HPS hps) {
  int32_t style, size;
  os_query_font(hps, &style, &size);
  os_select_font(hps, font_entry_named(map_font_name(name)), style, size);
  return hps;
}

HPS os_set_font_style(int32_t style, HPS hps) {
  int32_t old_style, size;
  const FontEntry *entry = os_query_font(hps, &old_style, &size);
  // The new style replaces the old one as a whole; it is not added to it.
  os_select_font(hps, entry, style, size);
  return hps;
}

HPS os_set_font_size(int32_t size, HPS hps) {
  int32_t style, old_size;
  const FontEntry *entry = os_query_font(hps, &style, &old_size);
  if (!entry) return hps;
  // An outline font only needs a new character box. For a bitmap font each size is a font of its
  // own, so the selection is made again.
  if (entry->flags & font_outline) {
    int32_t pixels = points_to_pixels(hps, size);
    SIZEF box{fixed_of(pixels), fixed_of(pixels)};
    GpiSetCharBox(hps, &box);
  } else {
    os_select_font(hps, entry, style, size);
  }
  return hps;
}

int32_t os_default_font(int32_t value, char *name, int32_t *style, int32_t *size) {
  const FontState &s = fonts();
  copy_name(name, s.default_entry ? s.default_entry->name : "");
  *style = s.default_style;
  *size = s.default_size;
  return value;
}

int32_t os_font_count(int32_t value, int32_t *count) {
  *count = fonts().count;
  return value;
}

int32_t os_font_name(int32_t i, int32_t value, char *name) {
  const FontEntry *e = fonts().head;
  // i counts from 1, newest entry first, so i = 3 follows two links. Beyond the end, or below 1,
  // the name comes back empty.
  for (int32_t k = 1; e && k < i; ++k) e = e->next;
  copy_name(name, e && i >= 1 ? e->name : "");
  return value;
}

int32_t os_font_size_count(int32_t value, const char *name, int32_t *count) {
  const FontEntry *e = font_entry_named(name);
  *count = e ? e->count : 0;
  return value;
}

int32_t os_font_size(int32_t value, const char *name, int32_t i, int32_t *size) {
  const FontEntry *e = font_entry_named(name);
  // Sizes are read from the end of the array: with 3 sizes, i = 1 gives index 2 and i = 3 gives
  // index 0. Other values of i, and unknown names, give size 0.
  int32_t k = e ? e->count - i : -1;
  *size = k >= 0 && k < e->count ? e->sizes[k] : 0;
  return value;
}

HPS os_font_metrics(HPS hps, int32_t *ascent, int32_t *descent, int32_t *max_width, int32_t *leading) {
  // Zeroed first, so that a failed query does not report leftover memory.
  FONTMETRICS m{};
  GpiQueryFontMetrics(hps, sizeof m, &m);
  *ascent = m.lMaxAscender;
  *descent = m.lMaxDescender;
  *max_width = m.lMaxCharInc + (m.fsDefn & FM_DEFN_OUTLINE ? 1 : 0);
  *leading = m.lExternalLeading;
  return hps;
}

namespace {

bool outline_font(HPS hps) {
  FONTMETRICS m;
  return GpiQueryFontMetrics(hps, sizeof m, &m) && (m.fsDefn & FM_DEFN_OUTLINE);
}

int32_t text_advance(HPS hps, const char *text, int32_t length) {
  Point box[TXTBOX_COUNT] = {};
  GpiQueryTextBox(hps, length, text, TXTBOX_COUNT, box);
  return box[TXTBOX_CONCAT].x;
}

}  // namespace

HPS os_char_width(int32_t c, HPS hps, int32_t *width) {
  char ch = char(c);
  *width = text_advance(hps, &ch, 1) + (outline_font(hps) ? 1 : 0);
  return hps;
}

HPS os_string_width(const char *text, int32_t length, HPS hps, int32_t *width) {
  // A bitmap font is measured as a whole string, just as os_draw_string draws it.
  if (!outline_font(hps)) {
    *width = text_advance(hps, text, length);
    return hps;
  }
  int32_t sum = 0;
  // Each character is measured alone and given 1 more pixel, matching the steps in os_draw_string:
  // advances of 7, 6 and 5 make 21.
  for (int32_t i = 0; i < length; ++i) sum += text_advance(hps, text + i, 1) + 1;
  *width = sum;
  return hps;
}

namespace {

int32_t font_resolution(HPS hps) {
  int32_t dpi = 0;
  DevQueryCaps(GpiQueryDevice(hps), CAPS_HORIZONTAL_FONT_RES, 1, &dpi);
  // The fallback also keeps pixels_to_points from dividing by 0.
  return dpi > 0 ? dpi : 96;
}

}  // namespace

// Rounds down: 10 points at 96 dots per inch are 960 / 72 = 13 pixels.
int32_t points_to_pixels(HPS hps, int32_t points) { return points * font_resolution(hps) / 72; }

// Rounded to the nearest, so that pixels_to_points(points_to_pixels(s)) is s.
int32_t pixels_to_points(HPS hps, int32_t pixels) {
  int32_t r = font_resolution(hps);
  // Adding half the divisor undoes that loss: 13 pixels give (936 + 48) / 96 = 10 points, where
  // plain division would give 9.
  return (pixels * 72 + r / 2) / r;
}

}  // namespace tirel::oslayer
