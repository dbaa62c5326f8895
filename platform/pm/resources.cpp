// The resource table with the library's defaults: an empty menu bar for the
// frame resource 1 (the program's menus are appended to it), no icon, the
// dialog frames 100 (modal: a title bar and a border, no close box) and 101
// (modeless: the same with the system menu button, whose double click
// closes it) with no items, and the pointers 260 (a cross) and 261 (a thick
// cross).
#include "platform/pm/resources.h"

#include <map>

#include "platform/pm/pm_frames.h"

namespace tirel::platform {

namespace {

constexpr ULONG frame_resources = 1;
constexpr ULONG modal_dialog = 100;
constexpr ULONG modeless_dialog = 101;
constexpr ULONG cross_pointer = 260;
constexpr ULONG thick_cross_pointer = 261;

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

ResourceTable &table() {
  static ResourceTable t = [] {
    ResourceTable r;
    r.menus[frame_resources] = MenuTemplate{};
    r.dialogs[modal_dialog] = dialog_frame("Dialog", 0);
    r.dialogs[modeless_dialog] = dialog_frame("Dialog", FCF_SYSMENU);
    r.pointers[cross_pointer] = cross(1);
    r.pointers[thick_cross_pointer] = cross(3);
    return r;
  }();
  return t;
}

template <class T>
const T *find(const std::map<ULONG, T> &kind, ULONG module, ULONG id) {
  if (module != 0) return nullptr;
  auto it = kind.find(id);
  return it == kind.end() ? nullptr : &it->second;
}

}  // namespace

const MenuTemplate *find_menu_resource(ULONG module, ULONG id) { return find(table().menus, module, id); }
const IconTemplate *find_icon_resource(ULONG module, ULONG id) { return find(table().icons, module, id); }
const DialogTemplate *find_dialog_resource(ULONG module, ULONG id) { return find(table().dialogs, module, id); }
const PointerTemplate *find_pointer_resource(ULONG module, ULONG id) { return find(table().pointers, module, id); }

}  // namespace tirel::platform
