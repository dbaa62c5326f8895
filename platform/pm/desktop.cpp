// The desktop state object, the connection and the queue's creation.  The
// environment can set up a desktop for a scripted run of a whole program:
// TIREL_VIRTUAL_CLOCK=1 starts it on the virtual clock, TIREL_INPUT_SCRIPT
// names a script for its queue to read.
#include "platform/pm/desktop.h"

#include <cstdlib>

#include "platform/pm/input_script.h"
#include "platform/pm/pointers.h"

namespace tirel::platform {

MRESULT desktop_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void register_system_classes(Desktop &d);

namespace {

std::unique_ptr<Desktop> &instance() {
  static std::unique_ptr<Desktop> d;
  return d;
}

}  // namespace

// The desktop window is the root of the tree: handle HWND_DESKTOP, the whole
// screen, always shown; it paints its own background synchronously.
Desktop::Desktop() {
  pointer.current = system_pointer_handle(SPTR_ARROW);
  classes["#desktop"] = WindowClass{"#desktop", desktop_window_proc, CS_SYNCPAINT, 0};
  auto root = std::make_unique<Window>();
  root->handle = HWND_DESKTOP;
  root->window_class = &classes["#desktop"];
  root->procedure = desktop_window_proc;
  root->style = WS_VISIBLE;
  root->cx = pm_desktop_width;
  root->cy = pm_desktop_height;
  windows.emplace(HWND_DESKTOP, std::move(root));
  register_system_classes(*this);
}

Desktop::~Desktop() = default;

Desktop &desktop() {
  auto &d = instance();
  if (!d) {
    d = std::make_unique<Desktop>();
    if (const char *clock = std::getenv("TIREL_VIRTUAL_CLOCK"); clock && *clock == '1')
      d->clock.is_virtual = true;
    if (const char *script = std::getenv("TIREL_INPUT_SCRIPT"); script && *script)
      open_input_script(script);
  }
  return *d;
}

void reset_desktop() {
  instance().reset();
}

bool window_system_running() { return instance() && instance()->initialized; }

Window *window_of(HWND hwnd) {
  auto &windows = desktop().windows;
  auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : it->second.get();
}

Window &desktop_window() { return *window_of(HWND_DESKTOP); }

HAB WinInitialize(ULONG) {
  desktop().initialized = true;
  return 1;
}

bool WinTerminate(HAB hab) {
  if (hab != 1 || !desktop().initialized) return false;
  // The clock goes on as it was: time does not restart with a connection.
  bool virtual_clock = desktop().clock.is_virtual;
  uint64_t virtual_now = desktop().clock.virtual_now;
  reset_desktop();
  desktop().clock.is_virtual = virtual_clock;
  desktop().clock.virtual_now = virtual_now;
  return true;
}

HMQ WinCreateMsgQueue(HAB hab, int32_t) {
  if (hab != 1 || !desktop().initialized) return 0;
  desktop().queue_created = true;
  return 1;
}

bool WinDestroyMsgQueue(HMQ hmq) {
  if (hmq != 1 || !desktop().queue_created) return false;
  desktop().queue_created = false;
  desktop().queue.posted.clear();
  return true;
}

ULONG WinQueryCp(HMQ) { return 819; }

}  // namespace tirel::platform
