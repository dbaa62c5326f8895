// Sleeping, the date and beeping over the window system's clock.
#include "platform/dos_time.h"

#include <time.h>

#include "platform/pm/clock.h"
#include "platform/pm/desktop.h"
#include "platform/pm/sound.h"

namespace tirel::platform {

namespace {

constexpr time_t virtual_epoch = 946684800;  // 2000-01-01 00:00:00 UTC

}  // namespace

APIRET DosSleep(ULONG ms) {
  clock_sleep(ms);
  return NO_ERROR;
}

APIRET DosGetDateTime(DateTime *dt) {
  if (!dt) return ERROR_INVALID_PARAMETER;
  struct tm t;
  long hundredths;
  long west;
  if (clock_is_virtual()) {
    uint64_t ms = clock_now();
    time_t seconds = virtual_epoch + time_t(ms / 1000);
    gmtime_r(&seconds, &t);
    hundredths = long(ms % 1000 / 10);
    west = 0;
  } else {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    localtime_r(&now.tv_sec, &t);
    hundredths = now.tv_nsec / 10000000;
    west = -t.tm_gmtoff / 60;
  }
  *dt = DateTime{uint8_t(t.tm_hour), uint8_t(t.tm_min), uint8_t(t.tm_sec), uint8_t(hundredths),
                 uint8_t(t.tm_mday), uint8_t(t.tm_mon + 1), uint16_t(t.tm_year + 1900),
                 int16_t(west), uint8_t(t.tm_wday)};
  return NO_ERROR;
}

// The call returns when the tone is over, as the system's own does: on the
// virtual clock by moving the time on, on the real one by waiting while it
// plays.  A tone that is not played (no sound, see sound.h) takes no real
// time.
APIRET DosBeep(ULONG frequency, ULONG duration_ms) {
  desktop().beeps.emplace_back(int(frequency), int(duration_ms));
  bool played = sound_play_tone(frequency, duration_ms);
  if (clock_is_virtual() || played) clock_sleep(duration_ms);
  return NO_ERROR;
}

}  // namespace tirel::platform
