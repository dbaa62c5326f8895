// The resource table with the library's defaults: an empty menu bar for the
// frame resource 1 (the program's menus are appended to it), the icon 1 (a
// lambda on a blue square), the dialog frames 100 (modal: a title bar and a
// border, no close box) and 101 (modeless: the same with the system menu
// button, whose double click closes it) with no items, and the pointers 260
// (a cross) and 261 (a thick cross); and the C calls by which a program
// replaces them (include/tirel/resources.h).
#include "platform/pm/resources.h"

#include <tirel/resources.h>

#include <map>
#include <string_view>

#include "platform/pm/desktop.h"
#include "platform/pm/pixel_art.h"
#include "platform/pm/pm_frames.h"

namespace tirel::platform {

static_assert(std::string_view(TIREL_CLASS_BUTTON) == WC_BUTTON);
static_assert(std::string_view(TIREL_CLASS_STATIC) == WC_STATIC);
static_assert(std::string_view(TIREL_CLASS_ENTRYFIELD) == WC_ENTRYFIELD);
static_assert(std::string_view(TIREL_CLASS_MLE) == WC_MLE);
static_assert(std::string_view(TIREL_CLASS_LISTBOX) == WC_LISTBOX);
static_assert(std::string_view(TIREL_CLASS_COMBOBOX) == WC_COMBOBOX);
static_assert(std::string_view(TIREL_CLASS_SCROLLBAR) == WC_SCROLLBAR);

namespace {

constexpr ULONG frame_resources = 1;
constexpr ULONG modal_dialog = 100;
constexpr ULONG modeless_dialog = 101;
constexpr ULONG cross_pointer = 260;
constexpr ULONG thick_cross_pointer = 261;
constexpr int32_t max_menu_depth = 8;

// A cross of arms `thickness` pixels wide over a 16 × 16 square, hot spot in
// the middle, black on transparent.
PointerTemplate cross(int32_t thickness) {
  constexpr int32_t size = 16;
  PointerTemplate p{size, size, size / 2, size / 2, std::vector<uint32_t>(size * size, 0)};
  int32_t from = size / 2 - thickness / 2, to = from + thickness;
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x)
      if ((x >= from && x < to) || (y >= from && y < to)) p.pixels[size_t(y * size + x)] = 0xFF000000;
  return p;
}

IconTemplate lambda_icon() {
  return IconTemplate{16, 16,
                      pixels_from_art({"KKKKKKKKKKKKKKKK",
                                       "KBBBBBBBBBBBBBBK",
                                       "KBBWWWBBBBBBBBBK",
                                       "KBBBBWWBBBBBBBBK",
                                       "KBBBBBWWBBBBBBBK",
                                       "KBBBBBWWBBBBBBBK",
                                       "KBBBBBBWWBBBBBBK",
                                       "KBBBBBBWWBBBBBBK",
                                       "KBBBBBWWWWBBBBBK",
                                       "KBBBBBWWBWWBBBBK",
                                       "KBBBBWWBBBWWBBBK",
                                       "KBBBBWWBBBWWBBBK",
                                       "KBBBWWBBBBBWWBBK",
                                       "KBBBWWBBBBBBWWWK",
                                       "KBBBBBBBBBBBBBBK",
                                       "KKKKKKKKKKKKKKKK"},
                                      {{'K', 0x203050}, {'B', 0x3A6EA5}, {'W', 0xFFFFFF}})};
}

DialogTemplate dialog_frame(const char *title, ULONG extra_flags) {
  DialogTemplate d;
  d.title = title;
  d.frame_flags = FCF_TITLEBAR | FCF_BORDER | extra_flags;
  d.cx = 300;
  d.cy = 200;
  return d;
}

struct ResourceTable {
  std::map<ULONG, MenuTemplate> menus;
  std::map<ULONG, IconTemplate> icons;
  std::map<ULONG, DialogTemplate> dialogs;
  std::map<ULONG, PointerTemplate> pointers;
};

ResourceTable defaults() {
  ResourceTable r;
  r.menus[frame_resources] = MenuTemplate{};
  r.icons[frame_resources] = lambda_icon();
  r.dialogs[modal_dialog] = dialog_frame("Dialog", 0);
  r.dialogs[modeless_dialog] = dialog_frame("Dialog", FCF_SYSMENU);
  r.pointers[cross_pointer] = cross(1);
  r.pointers[thick_cross_pointer] = cross(3);
  return r;
}

// Registrations change it only while the window system is not running, so
// what a lookup returns stays valid for a whole session.
ResourceTable &table() {
  static ResourceTable t = defaults();
  return t;
}

template <class T>
const T *find(const std::map<ULONG, T> &kind, ULONG module, ULONG id) {
  if (module != 0) return nullptr;
  auto it = kind.find(id);
  return it == kind.end() ? nullptr : &it->second;
}

// ---- checking and copying what a program registers ------------------------

bool valid_id(uint32_t id) { return id >= 1 && id <= 0xFFFF; }

template <class T>
bool valid_array(const T *items, int32_t count) {
  return count >= 0 && (count == 0 || items);
}

bool valid_picture(int32_t width, int32_t height, const uint32_t *pixels) {
  return width >= 1 && width <= TIREL_RESOURCE_MAX_PIXELS && height >= 1 &&
         height <= TIREL_RESOURCE_MAX_PIXELS && pixels;
}

std::string text_of(const char *s) { return s ? s : ""; }

// Copies the items into `out`; false when one of them, at any depth, breaks
// a rule.
bool copy_menu_items(const tirel_menu_item *items, int32_t count, int32_t depth,
                     std::vector<MenuItemTemplate> *out) {
  if (!valid_array(items, count) || (count > 0 && depth > max_menu_depth)) return false;
  for (int32_t i = 0; i < count; ++i) {
    const tirel_menu_item &item = items[i];
    MenuItemTemplate copy{text_of(item.text), item.id, item.style, item.attributes, {}};
    if (!copy_menu_items(item.submenu, item.submenu_count, depth + 1, &copy.submenu)) return false;
    out->push_back(std::move(copy));
  }
  return true;
}

bool copy_dialog(const tirel_dialog *dialog, DialogTemplate *out) {
  if (!dialog || dialog->cx <= 0 || dialog->cy <= 0 || !valid_array(dialog->items, dialog->item_count))
    return false;
  *out = DialogTemplate{text_of(dialog->title), dialog->frame_flags, dialog->style,
                        dialog->x, dialog->y, dialog->cx, dialog->cy, {}};
  for (int32_t i = 0; i < dialog->item_count; ++i) {
    const tirel_dialog_item &item = dialog->items[i];
    // A size of 0 or -1 asks an auto-sizing control to size itself.
    if (!item.window_class || !*item.window_class || item.cx < -1 || item.cy < -1) return false;
    out->items.push_back(DialogItemTemplate{item.window_class, text_of(item.text), item.style, item.id,
                                            item.x, item.y, item.cx, item.cy});
  }
  return true;
}

// Runs a registration: refused while the window system runs or when
// `build` finds the data malformed; otherwise `store` keeps what was built.
template <class T, class Build, class Store>
int registration(uint32_t id, Build build, Store store) {
  if (window_system_running()) return TIREL_RESOURCE_STARTED;
  T resource{};
  if (!valid_id(id) || !build(&resource)) return TIREL_RESOURCE_MALFORMED;
  store(std::move(resource));
  return TIREL_RESOURCE_DONE;
}

}  // namespace

const MenuTemplate *find_menu_resource(ULONG module, ULONG id) { return find(table().menus, module, id); }
const IconTemplate *find_icon_resource(ULONG module, ULONG id) { return find(table().icons, module, id); }
const DialogTemplate *find_dialog_resource(ULONG module, ULONG id) { return find(table().dialogs, module, id); }
const PointerTemplate *find_pointer_resource(ULONG module, ULONG id) { return find(table().pointers, module, id); }

}  // namespace tirel::platform

using namespace tirel::platform;

extern "C" int tirel_register_menu(uint32_t id, const tirel_menu_item *items, int32_t count) {
  return registration<MenuTemplate>(
      id, [&](MenuTemplate *m) { return copy_menu_items(items, count, 1, &m->items); },
      [&](MenuTemplate &&m) { table().menus[id] = std::move(m); });
}

extern "C" int tirel_register_dialog(uint32_t id, const tirel_dialog *dialog) {
  return registration<DialogTemplate>(
      id, [&](DialogTemplate *d) { return copy_dialog(dialog, d); },
      [&](DialogTemplate &&d) { table().dialogs[id] = std::move(d); });
}

extern "C" int tirel_register_icon(uint32_t id, int32_t width, int32_t height, const uint32_t *pixels) {
  return registration<IconTemplate>(
      id,
      [&](IconTemplate *icon) {
        if (!valid_picture(width, height, pixels)) return false;
        *icon = IconTemplate{width, height, std::vector<uint32_t>(pixels, pixels + width * height)};
        return true;
      },
      [&](IconTemplate &&icon) { table().icons[id] = std::move(icon); });
}

extern "C" int tirel_register_pointer(uint32_t id, int32_t width, int32_t height, int32_t hot_x,
                                      int32_t hot_y, const uint32_t *pixels) {
  return registration<PointerTemplate>(
      id,
      [&](PointerTemplate *p) {
        if (!valid_picture(width, height, pixels) || hot_x < 0 || hot_x >= width || hot_y < 0 ||
            hot_y >= height)
          return false;
        *p = PointerTemplate{width, height, hot_x, hot_y,
                             std::vector<uint32_t>(pixels, pixels + width * height)};
        return true;
      },
      [&](PointerTemplate &&p) { table().pointers[id] = std::move(p); });
}

extern "C" int tirel_reset_resources(void) {
  if (window_system_running()) return TIREL_RESOURCE_STARTED;
  table() = defaults();
  return TIREL_RESOURCE_DONE;
}
