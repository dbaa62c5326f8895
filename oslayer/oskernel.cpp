// oskernel: the OS layer's connection, event pump, alerts, time, timers and
// system values as Tirel functions and constants.  Each evaluates its Int
// arguments (also those the C function ignores), calls the C function and
// boxes what it gives.
#include "tirel/oskernel.h"

#include <utility>

#include "tirel/module.hpp"
#include "tirel/os_layer.h"

using namespace tirel;

TIREL_MODULE(oskernel, "oskernel");

namespace {

// A tuple of Ints: the Int nodes wait on the A stack while the tuple node is
// made, then leave it.
template <size_t... I>
Node tuple_of_ints(const int32_t (&values)[sizeof...(I)], std::index_sequence<I...>) {
  constexpr int n = int(sizeof...(I));
  for (int32_t v : values) push_a(make_int(v));
  addr_t tuple = make_constructor(_Tuple, {ASlot{n - 1 - int(I)}...});
  for (int i = 0; i < n; ++i) pop_a();
  return {tuple};
}

template <size_t N>
Node tuple_of(const int32_t (&values)[N]) {
  return tuple_of_ints(values, std::make_index_sequence<N>());
}

int32_t start_application() { return os_start_application(); }
int32_t free_resources() { return os_free_resources(); }

// The world is also the preset of the data field, which timer events keep.
Node get_next_event(int32_t world) {
  int32_t e[4] = {0, 0, 0, world};
  os_get_next_event(world, &e[0], &e[1], &e[2], &e[3]);
  return tuple_of(e);
}

int32_t title_bar_width() { return os_title_bar_height(); }
int32_t y_scroll_bar_width() { return os_vscroll_width(); }
int32_t x_scroll_bar_height() { return os_hscroll_height(); }
int32_t y_window_screen_border() { return os_size_border_height(); }
int32_t x_window_screen_border() { return os_size_border_width(); }

int32_t beep(int32_t a, int32_t b) { return os_beep(a, b); }
int32_t time_sleep(int32_t ms) { return os_sleep(ms); }
int32_t blink_interval(int32_t x) { return os_blink_interval(x); }

Node current_time(int32_t x) {
  int32_t t[7];
  os_get_time(x, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6]);
  return tuple_of(t);
}

int32_t timer_start(int32_t id, int32_t interval) { return os_start_timer(id, interval); }
int32_t timer_stop(int32_t token) { return os_stop_timer(token); }

Node screen_resolution(int32_t x) {
  int32_t r[2];
  os_screen_resolution(x, &r[0], &r[1]);
  return tuple_of(r);
}

Node screen_size(int32_t x) {
  int32_t s[2];
  os_screen_size(x, &s[0], &s[1]);
  return tuple_of(s);
}

}  // namespace

TIREL_FUNCTION(oskernel, OSStartApplication, "OSStartApplication", start_application)
TIREL_FUNCTION(oskernel, OSFreeResources, "OSFreeResources", free_resources)
TIREL_FUNCTION(oskernel, OSGetNextEvent, "OSGetNextEvent", get_next_event)
TIREL_FUNCTION(oskernel, OSTitleBarWidth, "OSTitleBarWidth", title_bar_width)
TIREL_FUNCTION(oskernel, OSYScrollBarWidth, "OSYScrollBarWidth", y_scroll_bar_width)
TIREL_FUNCTION(oskernel, OSXScrollBarHeight, "OSXScrollBarHeight", x_scroll_bar_height)
TIREL_FUNCTION(oskernel, OSYWindowScreenBorder, "OSYWindowScreenBorder", y_window_screen_border)
TIREL_FUNCTION(oskernel, OSXWindowScreenBorder, "OSXWindowScreenBorder", x_window_screen_border)
TIREL_FUNCTION(oskernel, OSBeep, "OSBeep", beep)
TIREL_FUNCTION(oskernel, OSTimeSleep, "OSTimeSleep", time_sleep)
TIREL_FUNCTION(oskernel, OSTimeGetBlinkInterval, "OSTimeGetBlinkInterval", blink_interval)
TIREL_FUNCTION(oskernel, OSTimeGetCurrentTime, "OSTimeGetCurrentTime", current_time)
TIREL_FUNCTION(oskernel, OSTimerStart, "OSTimerStart", timer_start)
TIREL_FUNCTION(oskernel, OSTimerStop, "OSTimerStop", timer_stop)
TIREL_FUNCTION(oskernel, OSScreenResolution, "OSScreenResolution", screen_resolution)
TIREL_FUNCTION(oskernel, OSScreenSize, "OSScreenSize", screen_size)
