// The one state object of the window system: every window, class, queued
// message, timer, region, presentation space and pointer, the clock, the
// framebuffer and the input source live in the Desktop, made on first use and
// made afresh by WinTerminate.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/pm/gpi_state.h"
#include "platform/pm/pm.h"
#include "platform/pm/region.h"
#include "platform/pm/resources.h"
#include "platform/pm/screen.h"

namespace tirel::platform {

struct WindowClass {
  std::string name;
  PFNWP procedure;
  ULONG style;
  ULONG window_words;
};

// What a system control keeps beyond its window words (a list's items); it
// lives and dies with its window.
struct ControlState {
  virtual ~ControlState() = default;
};

struct Window {
  HWND handle = 0;
  HWND parent = 0;
  HWND owner = 0;
  std::vector<HWND> children;  // front to back
  const WindowClass *window_class = nullptr;
  PFNWP procedure = nullptr;
  ULONG style = 0;
  uint16_t id = 0;
  std::string text;
  int32_t x = 0, y = 0, cx = 0, cy = 0;  // in the parent
  bool maximized = false;
  Rect restore{};  // the place before maximizing, in the parent
  std::vector<uint8_t> words;
  std::unique_ptr<ControlState> control;
  Region update;   // in the window's own coordinates
  bool paint_due = false;  // the update region grew since the last WM_PAINT
  bool destroying = false;
  // What a system class keeps beyond the window words (a menu's items);
  // dropped with the window.
  std::shared_ptr<void> class_data;
};

// A mouse or key event waiting in the input queue; the window it goes to is
// found when it is taken (the capture or the window under the point then).
struct InputEvent {
  ULONG msg;      // a mouse message or WM_CHAR
  Point at;       // desktop position of the pointer
  MPARAM mp1, mp2;  // WM_CHAR's parameters; for the mouse, mp2's modifier flags
  ULONG time;
};

struct Timer {
  ULONG token;
  HWND hwnd;
  ULONG id;
  ULONG interval;
  uint64_t due;  // clock time of the next WM_TIMER
};

struct PresentationSpace {
  HWND hwnd;
  bool painting;      // from WinBeginPaint: drawing is limited to paint_area
  Region paint_area;  // in the window's coordinates
  GpiState gpi;
};

struct Desktop {
  Desktop();
  ~Desktop();
  Desktop(const Desktop &) = delete;
  Desktop &operator=(const Desktop &) = delete;

  bool initialized = false;
  bool queue_created = false;

  std::map<std::string, WindowClass> classes;
  std::unordered_map<HWND, std::unique_ptr<Window>> windows;
  HWND next_window = 0x100;

  struct {
    std::deque<QueuedMessage> posted;
    std::deque<InputEvent> input;
  } queue;

  struct {
    HWND active = 0, focus = 0, capture = 0, sysmodal = 0;
  } activation;

  struct {
    std::vector<Timer> list;  // in order of starting
    ULONG next_token = 1;
  } timers;

  struct {
    bool is_virtual = false;
    uint64_t virtual_now = 0;
    uint64_t wait_until = 0;  // a script's wait not yet over (0: none)
  } clock;

  struct {
    std::unordered_map<HRGN, Region> table;
    HRGN next_handle = 1;
  } regions;

  struct {
    std::unordered_map<HPS, PresentationSpace> table;
    HPS next_handle = 1;
  } spaces;

  struct {
    std::unordered_map<HPOINTER, PointerTemplate> loaded;  // by WinLoadPointer
    HPOINTER next_handle = 0x1000;
    HPOINTER current;
    bool shown = true;
    Point position{pm_desktop_width / 2, pm_desktop_height / 2};
    Point at_last_input = position;  // where the pointer was for the last input message taken
    ULONG held_modifiers = 0;  // KC_SHIFT, KC_CTRL, KC_ALT of keys held down
    ULONG held_buttons = 0;    // bit 0: button 1, bit 1: button 2
  } pointer;

  struct {
    std::vector<std::string> lines;  // of the script file read by the queue
    size_t next = 0;
  } script;

  struct AcceleratorTables {
    std::unordered_map<HACCEL, std::vector<ACCEL>> tables;
    HACCEL next_handle = 1;
    std::unordered_map<HWND, HACCEL> of_frame;  // 0: the queue's own
  } accelerators;

  // The open menu: the menu bar or system menu button that has the mouse and
  // the keys, and its open levels (see menu_mode.cpp).
  struct MenuMode {
    HWND root = 0;
    std::vector<HWND> levels;  // levels[0] the root, each next one a submenu of the one before
    bool by_pointer = false;   // opened by a press: a release over an item chooses it
    bool alt_alone = false;    // Alt is down and no other key came since
    std::vector<uint32_t> keys_taken;  // pressed keys taken by menus or accelerators: their releases go too
  } menu_mode;

  std::vector<std::pair<int, int>> beeps;  // frequency, duration
  int sync_paint_depth = 0;
  Screen screen;
};

Desktop &desktop();
void reset_desktop();
// Between WinInitialize and WinTerminate (never makes the desktop).
bool window_system_running();

Window *window_of(HWND hwnd);  // null for a handle that names no window
Window &desktop_window();

}  // namespace tirel::platform
