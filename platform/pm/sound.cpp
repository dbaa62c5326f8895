// Tones over an SDL2 audio device: 16-bit mono samples queued to the device
// (SDL_QueueAudio), which plays them from its own thread.
#include "platform/pm/sound.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

namespace tirel::platform {

namespace {

constexpr int sample_rate = 44100;
constexpr Uint16 buffer_samples = 1024;
constexpr double amplitude = 8000;  // of 32767: a quarter of full scale
constexpr double fade_ms = 5;       // in and out, so that a tone does not click

SDL_AudioDeviceID device = 0;
bool tried = false;

bool setting(const char *name, const char *value) {
  const char *s = std::getenv(name);
  return s && std::strcmp(s, value) == 0;
}

bool wanted() {
  if (setting("TIREL_SOUND", "1")) return true;
  if (setting("TIREL_SOUND", "0")) return false;
  return setting("TIREL_DISPLAY", "1");
}

bool open_device() {
  if (device) return true;
  if (tried || !wanted()) return false;
  tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = sample_rate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = buffer_samples;
  device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!device) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device, 0);
  return true;
}

uint32_t queued_ms() {
  return uint32_t(uint64_t(SDL_GetQueuedAudioSize(device)) / sizeof(int16_t) * 1000 / sample_rate);
}

// The samples of a tone; a frequency the device cannot play (0, or at or
// above half the sample rate) gives silence of the same length.
std::vector<int16_t> tone(uint32_t frequency, uint32_t ms) {
  size_t n = size_t(uint64_t(sample_rate) * ms / 1000);
  std::vector<int16_t> samples(n, 0);
  if (frequency == 0 || frequency >= sample_rate / 2) return samples;
  double fade = sample_rate * fade_ms / 1000;
  for (size_t i = 0; i < n; ++i) {
    double edge = std::min({1.0, double(i) / fade, double(n - 1 - i) / fade});
    double phase = 2 * std::numbers::pi * double(frequency) * double(i) / sample_rate;
    samples[i] = int16_t(std::lround(amplitude * edge * std::sin(phase)));
  }
  return samples;
}

}  // namespace

bool sound_play_tone(uint32_t frequency, uint32_t ms) {
  if (!open_device() || queued_ms() + ms > max_queued_tone_ms) return false;
  std::vector<int16_t> samples = tone(frequency, ms);
  return SDL_QueueAudio(device, samples.data(), Uint32(samples.size() * sizeof(int16_t))) == 0;
}

void sound_close() {
  tried = false;
  if (!device) return;
  // The device takes a buffer at a time from the queue; once the queue is
  // empty the last buffer still has to be played.  A device that stopped
  // playing is not waited for beyond what was queued.
  Uint64 give_up = SDL_GetTicks64() + queued_ms() + 250;
  while (SDL_GetQueuedAudioSize(device) > 0 && SDL_GetTicks64() < give_up) SDL_Delay(5);
  SDL_Delay(Uint32(2 * 1000 * buffer_samples / sample_rate + 10));
  SDL_CloseAudioDevice(device);
  device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (!SDL_WasInit(SDL_INIT_EVERYTHING)) SDL_Quit();
}

}  // namespace tirel::platform
