// The OS layer's event handling under fuzzed input: pointer moves, presses,
// releases, double clicks, keys and waits against two program windows with
// scroll bars on the virtual clock, mixed with events posted, taken and
// withdrawn directly, timers, and windows destroyed and made again.  After
// every step:
//   - the ring holds at most 99 events;
//   - an event posted while fewer than 99 are held is kept, in order, and
//     one posted while 99 are held is dropped: nothing else is ever lost;
//   - every event is well formed: a window event names a live client and
//     carries a code of the window table (a scroll part for a scroll);
//   - a destroyed window leaves no event behind.
//
// Input: a program of steps, one byte each with operand bytes after it.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "oslayer/connection.h"
#include "oslayer/event_ring.h"
#include "oslayer/os_strings.h"
#include "platform/pm/pm.h"
#include <tirel/os_layer.h>
#include <tirel/testing.h>

using namespace tirel::fuzz;
using namespace tirel::platform;
using tirel::oslayer::OsEvent;

namespace {

constexpr size_t max_steps = 400;
constexpr int ring_limit = 99;

std::vector<int32_t> clients;
int32_t timer_token = 0;  // the running timer's, or 0

int32_t make_window(int i) {
  int32_t client = os_create_window(os_tirel_string(i ? "second" : "first"), 60 + 300 * i, 80 + 40 * i, 240, 160,
                                    1, 1, 0);
  FUZZ_CHECK(client != 0, "no window %d", i);
  return client;
}

bool is_live_client(int32_t handle) {
  for (int32_t c : clients)
    if (c == handle) return true;
  return false;
}

// The events in the ring, oldest first, left where they are: taken out and
// posted back in the same order.
std::vector<OsEvent> ring() {
  std::vector<OsEvent> all;
  for (;;) {
    OsEvent e{0, 0, 0, 0};
    os_take_event(&e.kind, &e.code, &e.handle, &e.data);
    if (e.kind == 0) break;
    all.push_back(e);
    FUZZ_CHECK(all.size() <= size_t(ring_limit), "the ring gave more than %d events", ring_limit);
  }
  for (const OsEvent &e : all) os_post_event(e.kind, e.code, e.handle, e.data);
  return all;
}

void check_well_formed(const std::vector<OsEvent> &events) {
  for (const OsEvent &e : events) {
    FUZZ_CHECK(e.kind >= 1 && e.kind <= 4, "event kind %d", e.kind);
    if (e.kind != 3) continue;
    FUZZ_CHECK(e.code >= 1 && e.code <= 12, "window event code %d", e.code);
    FUZZ_CHECK(is_live_client(e.handle), "window event %d for window %d, not a live client", e.code, e.handle);
    if (e.code == 8) FUZZ_CHECK(e.data >= 1 && e.data <= 10, "scroll part %d", e.data);
  }
}

void input(const std::string &line) {
  FUZZ_CHECK(tirel_test_input(line.c_str()) == 0, "the script line \"%s\" was refused", line.c_str());
}

// Dispatches what is pending, as the pump does before it waits; a
// window-less timer's message becomes its event through the pump itself.
void dispatch() {
  HAB hab = tirel::oslayer::connection().anchor_block;
  for (int n = 0; n < 10000; ++n) {
    QueuedMessage m;
    if (!WinPeekMsg(hab, &m, 0, 0, 0, PM_NOREMOVE)) return;
    if (m.msg == WM_TIMER && m.hwnd == 0) {
      if (tirel::oslayer::queued_events() >= ring_limit) return;
      OsEvent e{0, 0, 0, 0};
      os_get_next_event(0, &e.kind, &e.code, &e.handle, &e.data);
      os_post_event(e.kind, e.code, e.handle, e.data);  // kept for the checks
      continue;
    }
    WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE);
    WinDispatchMsg(hab, &m);
  }
  fail("messages are still pending after 10000 were dispatched");
}

const char *const parts[] = {"titlebar", "sysmenu", "min", "max", "restore", "minimized", "border-left",
                             "border-top", "border-bottomright", "vscroll-lineup", "vscroll-linedown",
                             "vscroll-pageup", "vscroll-pagedown", "vscroll-thumb", "hscroll-lineleft",
                             "hscroll-lineright", "hscroll-pageleft", "hscroll-pageright", "hscroll-thumb"};

const char *const keys[] = {"a", "Z", "7", "space", "enter", "tab", "esc", "backspace", "delete", "home", "end",
                            "pageup", "pagedown", "left", "right", "up", "down", "f1", "shift", "ctrl", "alt"};

std::string modifiers(uint8_t bits) {
  std::string s;
  if (bits & 1) s += " shift";
  if (bits & 2) s += " ctrl";
  if (bits & 4) s += " alt";
  return s;
}

void step(Bytes &in) {
  uint8_t op = in.byte() % 13;
  int32_t client = clients[in.byte() % clients.size()];
  switch (op) {
    case 0: {  // the pointer to a pixel of a window's frame, or anywhere on the desktop
      uint16_t x = uint16_t(in.byte() * 2), y = uint16_t(in.byte() * 2);
      if (in.byte() & 1) input("move " + std::to_string(WinQueryWindow(HWND(client), QW_PARENT)) + " " +
                               std::to_string(x) + " " + std::to_string(y));
      else input("move " + std::to_string(x * 4 % 1024) + " " + std::to_string(y * 3 % 768));
      break;
    }
    case 1: input(std::string(in.byte() & 1 ? "down " : "up ") + (in.byte() & 1 ? "2" : "1")); break;
    case 2: input(std::string(in.byte() & 1 ? "click " : "dclick ") + (in.byte() & 1 ? "2" : "1")); break;
    case 3: {
      const char *key = keys[in.byte() % std::size(keys)];
      input(std::string("key ") + key + modifiers(in.byte()));
      break;
    }
    case 4: input("wait " + std::to_string(in.byte() * 4)); break;
    case 5: {  // direct posts against a model of the ring
      std::vector<OsEvent> before = ring();
      int k = 1 + in.byte() % 120;
      std::vector<OsEvent> posted;
      for (int i = 0; i < k; ++i) {
        OsEvent e{3, 1 + i % 12, client, i % 12 == 7 ? 1 + i % 10 : 0};
        os_post_event(e.kind, e.code, e.handle, e.data);
        posted.push_back(e);
      }
      std::vector<OsEvent> after = ring();
      std::vector<OsEvent> expected = before;
      for (const OsEvent &e : posted)
        if (expected.size() < size_t(ring_limit)) expected.push_back(e);
      FUZZ_CHECK(after == expected, "%zu events held, %d posted: %zu held after, %zu expected", before.size(), k,
                 after.size(), expected.size());
      break;
    }
    case 6: {
      std::vector<OsEvent> before = ring();
      size_t n = in.byte() % 8;
      for (size_t i = 0; i < n; ++i) {
        OsEvent e{0, 0, 0, 0};
        os_take_event(&e.kind, &e.code, &e.handle, &e.data);
        if (i < before.size()) FUZZ_CHECK(e == before[i], "event %zu taken out of order", i);
        else FUZZ_CHECK(e.kind == 0, "an event taken from an empty ring");
      }
      break;
    }
    case 7: {
      std::vector<OsEvent> before = ring();
      os_withdraw_last_event();
      std::vector<OsEvent> after = ring();
      if (!before.empty()) before.pop_back();
      FUZZ_CHECK(after == before, "withdrawing left %zu events, %zu expected", after.size(), before.size());
      break;
    }
    case 8: {  // a window destroyed leaves no event behind; then it is made again
      size_t i = 0;
      while (clients[i] != client) ++i;
      os_destroy_window(client, 0);
      clients.erase(clients.begin() + long(i));
      dispatch();
      for (const OsEvent &e : ring())
        FUZZ_CHECK(e.kind != 3 || e.handle != client, "an event (3, %d) of destroyed window %d", e.code, client);
      clients.insert(clients.begin() + long(i), make_window(int(i)));
      break;
    }
    case 9: {
      if (timer_token) {
        os_stop_timer(timer_token);
        timer_token = 0;
      } else {
        timer_token = os_start_timer(1 + in.byte() % 4, 10 + in.byte() * 4);
      }
      break;
    }
    case 10: dispatch(); break;
    case 12: {  // a named part of a frame: refused when the frame lacks it just now
      std::string line = "move part " + std::to_string(WinQueryWindow(HWND(client), QW_PARENT)) + " " +
                         parts[in.byte() % std::size(parts)];
      int status = tirel_test_input(line.c_str());
      FUZZ_CHECK(status == 0 || status == -1, "status %d for \"%s\"", status, line.c_str());
      break;
    }
    case 11: {  // the pump, when it has something to give without waiting
      if (tirel::oslayer::queued_events() == 0) break;
      OsEvent e{0, 0, 0, 0};
      os_get_next_event(0, &e.kind, &e.code, &e.handle, &e.data);
      check_well_formed({e});
      break;
    }
  }
  std::vector<OsEvent> held = ring();
  FUZZ_CHECK(held.size() <= size_t(ring_limit), "%zu events held", held.size());
  check_well_formed(held);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static MemoryFile err("fuzz-stderr");
  report_fd();
  Bytes in(data, size);
  tirel::oslayer::forget_connection();
  os_start_application();
  tirel_test_virtual_clock(1);
  clients = {make_window(0), make_window(1)};
  timer_token = 0;
  {
    Redirect to_err(2, err.fd());
    for (size_t n = 0; n < max_steps && !in.empty(); ++n) step(in);
  }
  clients.clear();
  os_free_resources();
  tirel_test_virtual_clock(0);
  tirel::oslayer::forget_connection();
  return 0;
}
