// How menus are laid out and drawn, through the graphics interface in the
// default font (System Proportional), in the frames' plain look.
//
//   menu bar      the items left to right, each its text with bar_padding on
//                 both sides, a line along the bottom;
//   pull-down     a column of rows SV_CYMENU high (separators
//                 separator_height) inside a one-pixel outline: a check
//                 column, the text, the shortcut text right-aligned, and an
//                 arrow for a submenu;
//   title button  the system menu button's bar.
// The selected item of an open menu is drawn in the active title's colours;
// a disabled item's text is grey.
#include <algorithm>

#include "platform/pm/frames.h"
#include "platform/pm/menu.h"
#include "platform/pm/part_painter.h"
#include "platform/pm/windows.h"

namespace tirel::platform {

namespace {

constexpr int32_t bar_padding = 8;
constexpr int32_t outline = 1;
constexpr int32_t check_column = 20;      // from the pull-down's left to the text
constexpr int32_t shortcut_gap = 24;      // at least between text and shortcut
constexpr int32_t arrow_column = 16;      // at the right of every pull-down
constexpr int32_t separator_height = 7;
constexpr int32_t min_pull_down_width = 96;
constexpr uint32_t disabled_rgb = 0x8C8C8C;

int32_t row_height() { return WinQuerySysValue(HWND_DESKTOP, SV_CYMENU); }

bool is_separator(const MenuEntry &e) { return e.item.afStyle & MIS_SEPARATOR; }

// Text widths need a space of the menu's own; any window's gives the same.
struct Measure {
  explicit Measure(HWND hwnd) : hps(WinGetPS(hwnd)) {}
  ~Measure() { WinReleasePS(hps); }
  int32_t width(const std::string &s) const { return text_width_in(hps, s); }
  HPS hps;
};

void lay_out_bar(HWND menu, MenuData &data, int32_t cy) {
  Measure m(menu);
  int32_t x = 0;
  for (MenuEntry &e : data.entries) {
    int32_t w = is_separator(e) ? bar_padding : m.width(split_item_text(e.text).label) + 2 * bar_padding;
    e.place = Rect{x, 0, x + w, cy};
    x += w;
  }
}

struct Columns {
  int32_t label, shortcut;  // widest of each
};

Columns columns_of(HWND menu, const MenuData &data) {
  Measure m(menu);
  Columns c{0, 0};
  for (const MenuEntry &e : data.entries) {
    ItemText t = split_item_text(e.text);
    c.label = std::max(c.label, m.width(t.label));
    c.shortcut = std::max(c.shortcut, m.width(t.shortcut));
  }
  return c;
}

int32_t column_height(const MenuData &data) {
  int32_t h = 2 * outline;
  for (const MenuEntry &e : data.entries) h += is_separator(e) ? separator_height : row_height();
  return h;
}

// Rows from the top down.
void lay_out_column(MenuData &data, int32_t cx, int32_t cy) {
  int32_t top = cy - outline;
  for (MenuEntry &e : data.entries) {
    int32_t h = is_separator(e) ? separator_height : row_height();
    e.place = Rect{outline, top - h, cx - outline, top};
    top -= h;
  }
}

// The label with its mnemonic underlined, baseline at y.
void draw_label(PartPainter &p, const ItemText &t, int32_t x, int32_t y, uint32_t rgb) {
  p.label_at(t.label, t.mnemonic, Point{x, y}, rgb);
}

int32_t baseline_in(PartPainter &p, const Rect &r) {
  return r.yBottom + (r.yTop - r.yBottom - (p.ascender() + p.descender())) / 2 + p.descender();
}

uint32_t text_colour(const MenuEntry &e, bool selected) {
  if (e.item.afAttribute & MIA_DISABLED) return disabled_rgb;
  return selected ? selected_text_rgb : text_rgb;
}

// A tick in the check column: two strokes two pixels thick.
void draw_check(PartPainter &p, const Rect &row, uint32_t rgb) {
  int32_t x = row.xLeft + 5, y = (row.yBottom + row.yTop) / 2;
  for (int32_t i = 0; i < 4; ++i) p.fill(Rect{x + i, y - i, x + i + 2, y - i + 2}, rgb);
  for (int32_t i = 0; i < 7; ++i) p.fill(Rect{x + 4 + i, y - 3 + i, x + 6 + i, y - 1 + i}, rgb);
}

void paint_bar(HWND menu, const MenuData &data) {
  PartPainter p(menu);
  p.fill(Rect{0, 0, p.width(), p.height()}, face_rgb);
  p.fill(Rect{0, 0, p.width(), 1}, edge_rgb);
  for (size_t i = 0; i < data.entries.size(); ++i) {
    const MenuEntry &e = data.entries[i];
    if (is_separator(e)) continue;
    bool selected = int(i) == data.selected;
    Rect r{e.place.xLeft, e.place.yBottom + 1, e.place.xRight, e.place.yTop};
    if (selected) p.fill(r, selection_rgb);
    draw_label(p, split_item_text(e.text), r.xLeft + bar_padding, baseline_in(p, r), text_colour(e, selected));
  }
}

void paint_title_button(HWND menu, const MenuData &data) {
  PartPainter p(menu);
  int32_t cx = p.width(), cy = p.height();
  bool open = data.selected >= 0;
  p.fill(Rect{0, 0, cx, cy}, open ? selection_rgb : face_rgb);
  if (const IconTemplate *icon = frame_icon(WinQueryWindow(menu, QW_PARENT)))
    p.picture(Point{(cx - icon->width) / 2, (cy - icon->height) / 2}, icon->width, icon->height, icon->pixels);
  else
    p.fill(Rect{cx / 4, cy / 2 - 1, cx - cx / 4, cy / 2 + 1}, open ? selected_text_rgb : edge_rgb);
}

void paint_column(HWND menu, const MenuData &data) {
  PartPainter p(menu);
  int32_t cx = p.width();
  p.fill(Rect{0, 0, cx, p.height()}, face_rgb);
  p.outline(Rect{0, 0, cx, p.height()}, edge_rgb);
  for (size_t i = 0; i < data.entries.size(); ++i) {
    const MenuEntry &e = data.entries[i];
    const Rect &r = e.place;
    if (is_separator(e)) {
      int32_t y = (r.yBottom + r.yTop) / 2;
      p.fill(Rect{r.xLeft + 4, y, r.xRight - 4, y + 1}, edge_rgb);
      continue;
    }
    bool selected = int(i) == data.selected;
    if (selected) p.fill(r, selection_rgb);
    uint32_t rgb = text_colour(e, selected);
    ItemText t = split_item_text(e.text);
    int32_t y = baseline_in(p, r);
    if (e.item.afAttribute & MIA_CHECKED) draw_check(p, r, rgb);
    draw_label(p, t, r.xLeft + check_column, y, rgb);
    if (!t.shortcut.empty()) p.text_at(t.shortcut, Point{r.xRight - arrow_column - p.text_width(t.shortcut), y}, rgb);
    if (e.item.hwndSubMenu) p.triangle(Rect{r.xRight - arrow_column, r.yBottom, r.xRight, r.yTop}, Direction::right, rgb);
  }
}

}  // namespace

void lay_out_menu(HWND menu) {
  MenuData *data = menu_data(menu);
  Window *w = window_of(menu);
  if (!data || !w) return;
  if (w->style & MS_TITLEBUTTON) {
    for (MenuEntry &e : data->entries) e.place = Rect{0, 0, w->cx, w->cy};
  } else if (w->style & MS_ACTIONBAR) {
    lay_out_bar(menu, *data, w->cy);
  } else {
    lay_out_column(*data, w->cx, w->cy);
  }
}

Point pull_down_size(HWND menu) {
  MenuData *data = menu_data(menu);
  if (!data) return Point{0, 0};
  Columns c = columns_of(menu, *data);
  int32_t width = check_column + c.label + (c.shortcut ? shortcut_gap + c.shortcut : 0) + arrow_column + 2 * outline;
  return Point{std::max(width, min_pull_down_width), column_height(*data)};
}

void paint_menu(HWND menu) {
  MenuData *data = menu_data(menu);
  Window *w = window_of(menu);
  if (!data || !w) return;
  if (w->style & MS_TITLEBUTTON) paint_title_button(menu, *data);
  else if (w->style & MS_ACTIONBAR) paint_bar(menu, *data);
  else paint_column(menu, *data);
}

int entry_at(HWND menu, Point p) {
  MenuData *data = menu_data(menu);
  if (!data) return -1;
  for (size_t i = 0; i < data->entries.size(); ++i) {
    const Rect &r = data->entries[i].place;
    if (p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop) return int(i);
  }
  return -1;
}

}  // namespace tirel::platform
