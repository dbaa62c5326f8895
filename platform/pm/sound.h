// Tones through SDL2's audio.  Sound is wanted where a person may hear it:
// with TIREL_SOUND=1, or unless TIREL_SOUND=0 when the desktop is asked to
// be shown (TIREL_DISPLAY=1); headless runs stay silent.  The device opens
// on the first tone; where none can be opened, nothing is played.
#pragma once

#include <cstdint>

namespace tirel::platform {

// Queues a sine tone of `frequency` Hz for `ms` milliseconds behind any
// tone still playing and returns at once; false when nothing is played (no
// sound wanted, no device, or more than max_queued_tone_ms queued already).
bool sound_play_tone(uint32_t frequency, uint32_t ms);
constexpr uint32_t max_queued_tone_ms = 5000;
// Lets what is queued play out, then closes the device; the next tone opens
// it again (and reads the environment again).
void sound_close();

}  // namespace tirel::platform
