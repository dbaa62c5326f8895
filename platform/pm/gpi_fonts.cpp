// Fonts through a presentation space: the table's fonts, logical fonts, the
// character set and box, metrics, text boxes and drawing text.
#include <algorithm>
#include <cstring>

#include "platform/pm/gpi_font_table.h"
#include "platform/pm/gpi_space.h"

namespace tirel::platform {

namespace {

// Answers font queries and draws text for a presentation space, working on the GpiState kept in
// it. GpiCreateLogFont stores a matched table record under an id, GpiSetCharSet makes an id
// current, and current_font combines that with the character box into the FontInstance used for
// metrics, text boxes and drawing. That instance is worked out afresh each time, so a change of
// set, font or box shows in the next call. An unknown handle makes a call fail before any state is
// touched.
constexpr int32_t max_lcid = 254;

// The font of the space's character set: an outline font at its character
// box, a bitmap font at its own size.
FontInstance current_font(const GpiState &g) {
  FontInstance font;
  font.record = default_font_index();
  if (auto it = g.logical_fonts.find(g.char_set); g.char_set != 0 && it != g.logical_fonts.end()) {
    font.record = it->second.font_index;
    // Only these five styles are simulated; other selection bits are dropped. They come on top of
    // whatever style the record's own face has.
    font.simulated = it->second.attrs.fsSelection &
                     (FATTR_SEL_BOLD | FATTR_SEL_ITALIC | FATTR_SEL_OUTLINE | FATTR_SEL_STRIKEOUT | FATTR_SEL_UNDERSCORE);
  }
  const FontRecord &r = font_table()[size_t(font.record)];
  // The box height is 16.16 fixed point, rounded to nearest: 13.5 is 0xD8000, plus 0x8000 is
  // 0xE0000, so 14 pixels. A height of 0 gives 1 pixel.
  font.em_pixels = r.point_size ? points_to_em_pixels(r.point_size) : std::max(1, (g.char_box.cy + 0x8000) >> 16);
  return font;
}

bool same_face(const FontRecord &r, const char *face) { return face && std::strcmp(r.face, face) == 0; }

// The record a logical font's attributes name: for a bitmap face, the size
// in points of lMaxBaselineExt or the next above it, else its largest (0:
// the first).  -1 when the face is not in the table.
int match_record(const FATTRS &attrs) {
  // One byte more than is copied, so a name filling all 32 bytes still ends in a zero.
  char face[33] = {};
  std::memcpy(face, attrs.szFacename, 32);
  const auto &table = font_table();
  int first = -1, chosen = -1;
  for (size_t i = 0; i < table.size(); ++i) {
    if (!same_face(table[i], face)) continue;
    int index = int(i);
    if (first < 0) first = index;
    if (!table[i].point_size || attrs.lMaxBaselineExt <= 0) return first;
    chosen = index;  // the largest so far (the table lists sizes upwards)
    // Asking for 11 in System Proportional passes 8 and 10 and returns the 12 point record; asking
    // for 20 runs off the end and returns the 18 point one.
    if (table[i].point_size >= attrs.lMaxBaselineExt) return index;
  }
  return chosen;
}

}  // namespace

int32_t GpiQueryFonts(HPS hps, ULONG options, const char *face, int32_t *wanted, int32_t metrics_size,
                      FONTMETRICS *metrics) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps || !wanted || *wanted < 0 || !(options & QF_PUBLIC) || (*wanted > 0 && !metrics)) return GPI_ALTERROR;
  int32_t found = 0, copied = 0;
  const auto &table = font_table();
  for (size_t i = 0; i < table.size(); ++i) {
    if (face && *face && !same_face(table[i], face)) continue;
    ++found;
    // Goes on counting once the caller's array is full, because the result is the number of fonts
    // left out: System Proportional has five sizes, so room for two returns 3.
    if (copied >= *wanted) continue;
    FontInstance font{int(i), table[i].point_size ? points_to_em_pixels(table[i].point_size) : 16, 0};
    FONTMETRICS m;
    // A font whose file cannot be read is counted but not copied, so it shows up in the result.
    if (!font_metrics(font, &m)) continue;
    size_t record = size_t(std::clamp<int32_t>(metrics_size, 0, sizeof m));
    std::memcpy(reinterpret_cast<char *>(metrics) + size_t(copied) * record, &m, record);
    ++copied;
  }
  *wanted = copied;
  return found - copied;
}

int32_t GpiCreateLogFont(HPS hps, const char *, int32_t lcid, const FATTRS *attrs) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps || !attrs || lcid < 1 || lcid > max_lcid) return GPI_ERROR;
  int record = match_record(*attrs);
  // An unknown face stores nothing, so a font already under this id stays.
  if (record < 0) return FONT_DEFAULT;
  ps->gpi.logical_fonts[lcid] = LogicalFont{*attrs, record};
  return FONT_MATCH;
}

bool GpiDeleteSetId(HPS hps, int32_t lcid) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps || !ps->gpi.logical_fonts.erase(lcid)) return false;
  // Otherwise the space would silently take up the next font created under this id.
  if (ps->gpi.char_set == lcid) ps->gpi.char_set = 0;
  return true;
}

int32_t GpiQueryLogicalFont(HPS hps, int32_t lcid, char *name, FATTRS *attrs, int32_t size) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps) return GPI_ERROR;
  auto it = ps->gpi.logical_fonts.find(lcid);
  if (it == ps->gpi.logical_fonts.end()) return GPI_ERROR;
  // The name given to GpiCreateLogFont is not kept, so an empty one comes back.
  if (name) name[0] = 0;
  if (attrs) std::memcpy(attrs, &it->second.attrs, size_t(std::clamp<int32_t>(size, 0, sizeof(FATTRS))));
  return FONT_MATCH;
}

bool GpiSetCharSet(HPS hps, int32_t lcid) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps || (lcid != 0 && !ps->gpi.logical_fonts.contains(lcid))) return false;
  ps->gpi.char_set = lcid;
  return true;
}

int32_t GpiQueryCharSet(HPS hps) {
  PresentationSpace *ps = gpi_space(hps);
  return ps ? ps->gpi.char_set : GPI_ALTERROR;
}

bool GpiSetCharBox(HPS hps, const SIZEF *box) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps || !box || box->cx < 0 || box->cy < 0) return false;
  ps->gpi.char_box = *box;
  return true;
}

bool GpiQueryCharBox(HPS hps, SIZEF *box) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps || !box) return false;
  *box = ps->gpi.char_box;
  return true;
}

bool GpiQueryFontMetrics(HPS hps, int32_t size, FONTMETRICS *metrics) {
  PresentationSpace *ps = gpi_space(hps);
  FONTMETRICS m;
  if (!ps || !metrics || size < 0 || !font_metrics(current_font(ps->gpi), &m)) return false;
  std::memcpy(metrics, &m, size_t(std::min<int32_t>(size, sizeof m)));
  return true;
}

bool GpiQueryTextBox(HPS hps, int32_t length, const char *text, int32_t count, Point *points) {
  PresentationSpace *ps = gpi_space(hps);
  FONTMETRICS m;
  if (!ps || length < 0 || (length > 0 && !text) || count < 0 || (count > 0 && !points)) return false;
  FontInstance font = current_font(ps->gpi);
  if (!font_metrics(font, &m)) return false;
  int32_t width = 0;
  for (int32_t a : char_advances(font, text, length)) width += a;
  const Point box[TXTBOX_COUNT] = {
      {0, m.lMaxAscender}, {0, -m.lMaxDescender}, {width, m.lMaxAscender}, {width, -m.lMaxDescender}, {width, 0}};
  for (int32_t i = 0; i < std::min(count, TXTBOX_COUNT); ++i) points[i] = box[i];
  return true;
}

int32_t GpiCharStringPos(HPS hps, const Rect *rect, ULONG options, int32_t length, const char *text,
                         const int32_t *increments) {
  PresentationSpace *ps = gpi_space(hps);
  if (!ps || length < 0 || (length > 0 && !text) || ((options & CHS_VECTOR) && length > 0 && !increments) ||
      ((options & (CHS_OPAQUE | CHS_CLIP)) && !rect))
    return GPI_ERROR;
  GpiState &g = ps->gpi;
  FontInstance font = current_font(g);
  std::vector<int32_t> advances = options & CHS_VECTOR ? std::vector<int32_t>(increments, increments + length)
                                                       : char_advances(font, text, length);
  // The rectangle is inclusive of its left and bottom, exclusive of the rest.
  if (options & CHS_OPAQUE) {
    // gpi_paint takes its colour and mix from the state, so the background is painted by swapping
    // both and putting them back before the text is drawn. Overpaint makes the rectangle cover
    // what was there, whatever the text's mix.
    ColourAttribute saved = g.colour;
    int32_t saved_mix = g.mix;
    g.colour = g.back_colour;
    g.mix = FM_OVERPAINT;
    gpi_paint(*ps, Region(*rect), Shading::solid);
    g.colour = saved;
    g.mix = saved_mix;
  }
  Region pixels = text_pixels(font, text, length, g.position, advances);
  if (options & CHS_CLIP) pixels.intersect(*rect);
  gpi_paint(*ps, pixels, Shading::solid);
  // The position moves by the advances actually used, the caller's increments included, so a
  // following string carries on where this one ended: 7 and 8 move it 15.
  if (!(options & CHS_LEAVEPOS))
    for (int32_t a : advances) g.position.x += a;
  return GPI_OK;
}

int32_t GpiCharString(HPS hps, int32_t length, const char *text) {
  return GpiCharStringPos(hps, nullptr, 0, length, text, nullptr);
}

}  // namespace tirel::platform
