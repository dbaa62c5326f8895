// The one connection of the process to the window system, and the state the
// window procedures share with the pump and the window calls.  Everything
// here lives for the process; the layer is used from one thread only.
#pragma once

#include <cstdint>

#include "platform/pm/pm.h"

namespace tirel::oslayer {

using namespace tirel::platform;

struct Connection {
  bool started = false;  // made (and never made again once ended)
  bool ended = false;
  HAB anchor_block = 0;
  HMQ message_queue = 0;
  ULONG code_page = 0;
  HPOINTER current_pointer = 0;  // set on every mouse move over the active window
  HWND dummy_window = 0;         // the hidden client that the dummy presentation space draws on
  HPS dummy_presentation_space = 0;
  HWND active_frame = 0;         // the frame of the active program window, or 0
  bool null_timer_on = false;
  bool activation_click = false;  // a press activated a window; its release gives no event
  PFNWP previous_frame_proc = nullptr;    // what every program frame was subclassed from
  PFNWP previous_control_proc = nullptr;  // what the dialog device subclassed custom controls from
};

Connection &connection();

// Makes the connection if it is not made yet (every call that needs the
// window system starts with it).
void ensure_connection();

// The class of every program window's client.
inline constexpr const char *client_class = "MyClass";

}  // namespace tirel::oslayer

namespace tirel::oslayer {

// Forgets the connection, the queued events and the snapshots, as a new
// process starts: for tests that run many connections in one process.
void forget_connection();

}  // namespace tirel::oslayer
