// Making and ending the connection to the window system.
#include "oslayer/connection.h"

#include "oslayer/event_ring.h"
#include "oslayer/snapshots.h"
#include "oslayer/window_list.h"
#include "platform/dos_time.h"
#include "tirel/os_layer.h"

namespace tirel::oslayer {

namespace {

Connection the_connection;

constexpr ULONG failure_beep_hz = 60;
constexpr ULONG failure_beep_ms = 100;
constexpr ULONG dummy_frame_flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON | FCF_MAXBUTTON;

// The hidden window whose presentation space the font code reads through.
void create_dummy_window(Connection &c) {
  FRAMECDATA data{sizeof(FRAMECDATA), dummy_frame_flags, 0, 1};
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "dummy", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, &data, nullptr);
  c.dummy_window = WinCreateWindow(frame, client_class, nullptr, 0, 0, 0, 0, 0, frame, HWND_BOTTOM, FID_CLIENT,
                                   nullptr, nullptr);
  c.dummy_presentation_space = WinGetPS(c.dummy_window);
}

}  // namespace

Connection &connection() { return the_connection; }

void ensure_connection() {
  if (!the_connection.started) os_start_application();
}

void forget_connection() {
  the_connection = Connection{};
  clear_events();
  reset_snapshots();
  clear_window_list();
}

}  // namespace tirel::oslayer

using namespace tirel::oslayer;

extern "C" {

int32_t os_start_application(void) {
  Connection &c = connection();
  if (c.started) return 1;
  c.anchor_block = WinInitialize(0);
  if (!c.anchor_block) DosBeep(failure_beep_hz, failure_beep_ms);
  c.message_queue = WinCreateMsgQueue(c.anchor_block, 0);
  if (!c.message_queue) {
    DosBeep(failure_beep_hz, failure_beep_ms);
    WinTerminate(c.anchor_block);
  }
  WinRegisterClass(c.anchor_block, client_class, os_client_window_proc, 0, 0);
  c.code_page = WinQueryCp(c.message_queue);
  // Marked made before the windows below, whose procedures call back here.
  c.started = true;
  c.current_pointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, false);
  create_dummy_window(c);
  return 1;
}

int32_t os_free_resources(void) {
  Connection &c = connection();
  if (!c.started || c.ended) return -1;
  WinReleasePS(c.dummy_presentation_space);
  // The dummy window is the frame's client: the frame goes with it.
  WinDestroyWindow(WinQueryWindow(c.dummy_window, QW_PARENT));
  WinTerminate(c.anchor_block);
  c.dummy_presentation_space = 0;
  c.dummy_window = 0;
  c.active_frame = 0;
  c.ended = true;
  return -1;
}

}  // extern "C"
