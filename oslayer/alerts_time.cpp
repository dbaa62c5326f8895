// Alerts, the beep, the clock, timers and the system values.
#include <string>

#include "oslayer/connection.h"
#include "platform/dos_time.h"
#include "platform/pm/pm.h"
#include "tirel/console.h"
#include "tirel/image.hpp"
#include "tirel/os_layer.h"

namespace tirel::oslayer {

namespace {

constexpr ULONG beep_hz = 1380, beep_ms = 500;
constexpr const char *alert_caption = "Tirel Alert";

// The characters of a string record, NULs included.
std::string text_of_record(const uint32_t *record) {
  return std::string(reinterpret_cast<const char *>(record + 1), record[0]);
}

int32_t sys_value(int32_t index) { return WinQuerySysValue(HWND_DESKTOP, index); }

}  // namespace

}  // namespace tirel::oslayer

using namespace tirel::oslayer;

extern "C" {

// The box shows the text up to a NUL; the error stream gets all of it.
int32_t os_tirel_alert(const uint32_t *text) {
  ensure_connection();
  std::string message = text_of_record(text);
  WinSetCapture(HWND_DESKTOP, 0);
  WinMessageBox(HWND_DESKTOP, WinQueryActiveWindow(HWND_DESKTOP), message.c_str(), alert_caption, 0, MB_OK);
  ew_print_string("Tirel alert: ");
  ew_print_text(message.data(), int32_t(message.size()));
  ew_print_string("\n");
  return 0;
}

int32_t os_beep(int32_t, int32_t) {
  DosBeep(beep_hz, beep_ms);
  return 1;
}

// A negative time sleeps not at all (the kernel call would read it as
// almost 50 days).
int32_t os_sleep(int32_t milliseconds) {
  DosSleep(milliseconds > 0 ? ULONG(milliseconds) : 0);
  return 0;
}

int32_t os_blink_interval(int32_t) { return 0; }

int32_t os_get_time(int32_t, int32_t *year, int32_t *month, int32_t *day, int32_t *hours, int32_t *minutes,
                    int32_t *seconds, int32_t *weekday) {
  DateTime now{};
  DosGetDateTime(&now);
  *year = now.year;
  *month = now.month;
  *day = now.day;
  *hours = now.hours;
  *minutes = now.minutes;
  *seconds = now.seconds;
  *weekday = now.weekday + 1;
  return *year;
}

int32_t os_start_timer(int32_t id, int32_t interval) {
  if (id < 0) return -1;
  ensure_connection();
  if (interval == 0) {
    connection().null_timer_on = true;
    return 0;
  }
  return int32_t(WinStartTimer(connection().anchor_block, 0, ULONG(id), ULONG(interval)));
}

int32_t os_stop_timer(int32_t token) {
  if (token > 0)
    WinStopTimer(connection().anchor_block, 0, ULONG(token));
  else if (token == 0)
    connection().null_timer_on = false;
  return -1;
}

int32_t os_screen_size(int32_t, int32_t *width, int32_t *height) {
  Rect r{};
  WinQueryWindowRect(HWND_DESKTOP, &r);
  *width = r.xRight;
  *height = r.yTop;
  return *width;
}

// The desktop's device resolution; the graphics interface will answer it
// through the dummy presentation space's device, with the same values.
int32_t os_screen_resolution(int32_t, int32_t *horizontal, int32_t *vertical) {
  ensure_connection();
  *horizontal = pm_pixels_per_metre;
  *vertical = pm_pixels_per_metre;
  return *horizontal;
}

int32_t os_hscroll_height(void) { return sys_value(SV_CYHSCROLL); }
int32_t os_vscroll_width(void) { return sys_value(SV_CXVSCROLL); }
int32_t os_menu_height(void) { return sys_value(SV_CYMENU); }
int32_t os_title_bar_height(void) { return sys_value(SV_CYTITLEBAR); }
int32_t os_size_border_width(void) { return sys_value(SV_CXSIZEBORDER); }
int32_t os_size_border_height(void) { return sys_value(SV_CYSIZEBORDER); }

}  // extern "C"
