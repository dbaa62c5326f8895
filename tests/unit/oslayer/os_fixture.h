// A connection made afresh for each test, on the virtual clock, with
// helpers to drive the event pump from input script lines.
#pragma once

#include <gtest/gtest.h>
#include <tirel/os_layer.h>
#include <tirel/testing.h>

#include <string>
#include <vector>

#include "oslayer/connection.h"
#include "oslayer/event_ring.h"
#include "oslayer/snapshots.h"
#include "oslayer/os_strings.h"

namespace tirel::oslayer {

inline std::ostream &operator<<(std::ostream &out, const OsEvent &e) {
  return out << "(" << e.kind << ", " << e.code << ", " << e.handle << ", " << e.data << ")";
}

}  // namespace tirel::oslayer

namespace os_test {

using namespace tirel::platform;
using tirel::oslayer::OsEvent;


struct Mouse {
  int32_t x, y, state, shift, ctrl, alt;
};
struct Keyboard {
  int32_t code, state, shift, alt, ctrl;
};

class OsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tirel::oslayer::forget_connection();
    ASSERT_EQ(os_start_application(), 1);
    tirel_test_virtual_clock(1);
  }
  void TearDown() override {
    os_free_resources();
    tirel_test_virtual_clock(0);
    tirel::oslayer::forget_connection();
  }

  void input(const std::string &line) { ASSERT_EQ(tirel_test_input(line.c_str()), 0) << line; }

  // One call of the pump, with `preset` in the data field.
  OsEvent next(int32_t preset = 0) {
    OsEvent e{0, 0, 0, preset};
    os_get_next_event(0, &e.kind, &e.code, &e.handle, &e.data);
    return e;
  }

  // Whether the pump has something to give without waiting for input.
  bool pending() {
    QueuedMessage m;
    return tirel::oslayer::queued_events() > 0 ||
           WinPeekMsg(tirel::oslayer::connection().anchor_block, &m, 0, 0, 0, PM_NOREMOVE);
  }

  // Every event until nothing is pending (no button may be held and the
  // null timer must be off).  Messages that give no event (the frame
  // parts' painting) are dispatched here as the pump does, so that the pump
  // is called only when it has something to give without waiting.
  std::vector<OsEvent> drain() {
    std::vector<OsEvent> out;
    HAB hab = tirel::oslayer::connection().anchor_block;
    for (;;) {
      QueuedMessage m;
      if (tirel::oslayer::queued_events() > 0) {
        out.push_back(next());
      } else if (WinPeekMsg(hab, &m, 0, 0, 0, PM_NOREMOVE)) {
        if (m.msg == WM_TIMER && m.hwnd == 0) {
          out.push_back(next());
        } else {
          WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE);
          WinDispatchMsg(hab, &m);
        }
      } else {
        return out;
      }
    }
  }

  // The events after the given script lines.
  std::vector<OsEvent> after(std::initializer_list<std::string> lines) {
    for (const std::string &l : lines) input(l);
    return drain();
  }

  // A program window at (x, y) of w x h, its creation's events taken.
  int32_t window(int32_t x, int32_t y, int32_t w, int32_t h, bool scroll_bars = true, bool resizable = true,
                 const char *title = "window") {
    int32_t client = os_create_window(os_tirel_string(title), x, y, w, h, resizable, scroll_bars, 0);
    EXPECT_NE(client, 0);
    drain();
    return client;
  }

  Mouse mouse() {
    Mouse m;
    os_get_mouse_state(0, &m.x, &m.y, &m.state, &m.shift, &m.ctrl, &m.alt);
    return m;
  }
  Keyboard keyboard() {
    Keyboard k;
    os_get_keyboard_state(0, &k.code, &k.state, &k.shift, &k.alt, &k.ctrl);
    return k;
  }

  uint32_t now() { return WinGetCurrentTime(tirel::oslayer::connection().anchor_block); }

  static int32_t frame_of(int32_t client) { return int32_t(WinQueryWindow(HWND(client), QW_PARENT)); }
  static std::string str(int32_t n) { return std::to_string(n); }
};

inline OsEvent window_event(int32_t code, int32_t client, int32_t data = 0) {
  return OsEvent{3, code, client, data};
}

}  // namespace os_test
