// Mouse pointers.  The system pointers have fixed handles and pictures of
// their own; WinLoadPointer copies a pointer resource under a new handle on
// each load.
#include "platform/pm/pointers.h"

#include "platform/pm/pixel_art.h"

namespace tirel::platform {

namespace {

// Handles come in two kinds, told apart by number alone. A system pointer's handle is this base
// plus its id and its picture is built in; other handles are looked up in
// desktop().pointer.loaded, where WinLoadPointer puts them and WinDestroyPointer removes them.
constexpr HPOINTER system_pointer_base = 0x0F00;

bool is_system_pointer(HPOINTER p) {
  return p >= system_pointer_base + SPTR_ARROW && p <= system_pointer_base + SPTR_WAIT;
}

constexpr std::pair<char, uint32_t> black{'X', 0x000000}, white{'.', 0xFFFFFF};

// The 12 and 19 are the columns and rows of the art, so they must change together with it.
PointerTemplate arrow() {
  return PointerTemplate{12, 19, 0, 0,
                         pixels_from_art({"X           ",
                                          "XX          ",
                                          "X.X         ",
                                          "X..X        ",
                                          "X...X       ",
                                          "X....X      ",
                                          "X.....X     ",
                                          "X......X    ",
                                          "X.......X   ",
                                          "X........X  ",
                                          "X.........X ",
                                          "X......XXXXX",
                                          "X...X..X    ",
                                          "X..XX..X    ",
                                          "X.X  X..X   ",
                                          "XX   X..X   ",
                                          "X     X..X  ",
                                          "      X..X  ",
                                          "       XX   "},
                                         {black, white})};
}

// Only black is passed, since this art has no '.' cells.
PointerTemplate text_beam() {
  return PointerTemplate{7, 16, 3, 8,
                         pixels_from_art({"XXX XXX", "   X   ", "   X   ", "   X   ", "   X   ", "   X   ",
                                          "   X   ", "   X   ", "   X   ", "   X   ", "   X   ", "   X   ",
                                          "   X   ", "   X   ", "   X   ", "XXX XXX"},
                                         {black})};
}

PointerTemplate hourglass() {
  return PointerTemplate{11, 16, 5, 8,
                         pixels_from_art({"XXXXXXXXXXX",
                                          "X.........X",
                                          "X.........X",
                                          " X.......X ",
                                          "  X.....X  ",
                                          "   X...X   ",
                                          "    X.X    ",
                                          "     X     ",
                                          "     X     ",
                                          "    X.X    ",
                                          "   X.X.X   ",
                                          "  X..X..X  ",
                                          " X..XXX..X ",
                                          "X..XXXXX..X",
                                          "X.XXXXXXX.X",
                                          "XXXXXXXXXXX"},
                                         {black, white})};
}

// The caller must have checked the handle with is_system_pointer, as the index has no bounds check
// of its own. The pictures are built once, on the first call.
const PointerTemplate &system_picture(HPOINTER p) {
  static const PointerTemplate pictures[] = {arrow(), text_beam(), hourglass()};
  // SPTR_ARROW gives index 0 and SPTR_WAIT the last one, so the array needs one picture for each
  // id between them, in id order.
  return pictures[p - system_pointer_base - SPTR_ARROW];
}

}  // namespace

HPOINTER system_pointer_handle(int32_t id) {
  return id >= SPTR_ARROW && id <= SPTR_WAIT ? system_pointer_base + HPOINTER(id) : 0;
}

// The result points at the stored picture, not at a copy, so for a loaded pointer it must not be
// used after WinDestroyPointer.
const PointerTemplate *pointer_picture(HPOINTER p) {
  if (is_system_pointer(p)) return &system_picture(p);
  auto &loaded = desktop().pointer.loaded;
  auto it = loaded.find(p);
  return it == loaded.end() ? nullptr : &it->second;
}

// Hiding leaves the current handle alone, so showing again brings back the same pointer.
HPOINTER shown_pointer() {
  const auto &pointer = desktop().pointer;
  return pointer.shown ? pointer.current : 0;
}

HPOINTER WinQuerySysPointer(HWND, int32_t id, bool) { return system_pointer_handle(id); }

HPOINTER WinLoadPointer(HWND, ULONG module, ULONG resource_id) {
  const PointerTemplate *resource = find_pointer_resource(module, resource_id);
  // Leaving before next_handle advances means a failed load uses up no handle.
  if (!resource) return 0;
  auto &pointer = desktop().pointer;
  HPOINTER p = pointer.next_handle++;
  pointer.loaded[p] = *resource;
  return p;
}

bool WinDestroyPointer(HPOINTER p) {
  // System pointers report success but stay usable, and stay current if they were.
  if (is_system_pointer(p)) return true;
  auto &pointer = desktop().pointer;
  if (!pointer.loaded.erase(p)) return false;
  // Keeps the current pointer either 0 or a handle that still has a picture.
  if (pointer.current == p) pointer.current = 0;
  return true;
}

// 0 is accepted and leaves no current pointer; an unknown handle fails and changes nothing.
bool WinSetPointer(HWND, HPOINTER p) {
  if (p != 0 && !pointer_picture(p)) return false;
  desktop().pointer.current = p;
  return true;
}

// Unlike shown_pointer, this gives the current handle even while pointers are hidden.
HPOINTER WinQueryPointer(HWND) { return desktop().pointer.current; }

// A plain flag, not a count: one show undoes any number of hides.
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
