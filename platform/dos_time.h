// Kernel calls of time and sound.  They follow the window system's clock:
// on the virtual clock a sleep or a beep moves the time on instead of
// waiting.
#pragma once

#include <cstdint>

#include "platform/dos.h"

namespace tirel::platform {

struct DateTime {
  uint8_t hours, minutes, seconds, hundredths;
  uint8_t day, month;
  uint16_t year;
  int16_t timezone;  // minutes west of UTC
  uint8_t weekday;   // 0 Sunday … 6 Saturday
};

APIRET DosSleep(ULONG ms);
// The local date and time; on the virtual clock, 1 January 2000 00:00:00 UTC
// (a Saturday) plus the virtual time.
APIRET DosGetDateTime(DateTime *date_time);
// Records the beep (the test interface reads them) and plays it where sound
// is wanted and a device is there (platform/pm/sound.h); returns when the
// tone is over.
APIRET DosBeep(ULONG frequency, ULONG duration_ms);

}  // namespace tirel::platform
