// Mouse pointers.  The system pointers have fixed handles; a loaded pointer
// is a new handle on each load.
#include "platform/pm/pointers.h"

namespace tirel::platform {

namespace {

constexpr HPOINTER system_pointer_base = 0x0F00;
constexpr ULONG cross_resource = 260;
constexpr ULONG thick_cross_resource = 261;

bool is_system_pointer(HPOINTER p) {
  return p >= system_pointer_base + SPTR_ARROW && p <= system_pointer_base + SPTR_WAIT;
}

}  // namespace

HPOINTER system_pointer_handle(int32_t id) {
  return id >= SPTR_ARROW && id <= SPTR_WAIT ? system_pointer_base + HPOINTER(id) : 0;
}

bool pointer_shape(HPOINTER p, PointerShape *shape) {
  if (is_system_pointer(p)) {
    int32_t id = int32_t(p - system_pointer_base);
    *shape = id == SPTR_ARROW ? PointerShape::arrow
             : id == SPTR_TEXT ? PointerShape::text
                               : PointerShape::wait;
    return true;
  }
  auto &loaded = desktop().pointer.loaded;
  auto it = loaded.find(p);
  if (it == loaded.end()) return false;
  *shape = it->second;
  return true;
}

HPOINTER WinQuerySysPointer(HWND, int32_t id, bool) { return system_pointer_handle(id); }

HPOINTER WinLoadPointer(HWND, ULONG, ULONG resource_id) {
  if (resource_id != cross_resource && resource_id != thick_cross_resource) return 0;
  auto &pointer = desktop().pointer;
  HPOINTER p = pointer.next_handle++;
  pointer.loaded[p] = resource_id == cross_resource ? PointerShape::cross : PointerShape::thick_cross;
  return p;
}

bool WinDestroyPointer(HPOINTER p) {
  if (is_system_pointer(p)) return true;
  auto &pointer = desktop().pointer;
  if (!pointer.loaded.erase(p)) return false;
  if (pointer.current == p) pointer.current = 0;
  return true;
}

bool WinSetPointer(HWND, HPOINTER p) {
  PointerShape shape;
  if (p != 0 && !pointer_shape(p, &shape)) return false;
  desktop().pointer.current = p;
  return true;
}

HPOINTER WinQueryPointer(HWND) { return desktop().pointer.current; }

bool WinShowPointer(HWND, bool show) {
  desktop().pointer.shown = show;
  return true;
}

bool WinQueryPointerPos(HWND, Point *point) {
  if (!point) return false;
  *point = desktop().pointer.position;
  return true;
}

}  // namespace tirel::platform
