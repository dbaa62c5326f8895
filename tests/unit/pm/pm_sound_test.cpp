// The beep played for real: SDL's disk audio driver writes the samples a
// device would play to a file, whose tone must have the beep's frequency
// (counted by zero crossings) and length.  DosBeep returns when the tone is
// over, and without a device it only records the beep.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/dos_time.h"
#include "platform/pm/sound.h"
#include "pm_fixture.h"

namespace pm_test {
namespace {

// Sets environment variables for one test and puts them back after it.
class Environment {
 public:
  void set(const char *name, const std::string &value) {
    const char *old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    setenv(name, value.c_str(), 1);
  }
  ~Environment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      it->second ? setenv(it->first, it->second->c_str(), 1) : unsetenv(it->first);
  }

 private:
  std::vector<std::pair<const char *, std::optional<std::string>>> saved_;
};

std::vector<int16_t> samples_in(const std::string &path) {
  std::vector<int16_t> samples;
  if (FILE *f = std::fopen(path.c_str(), "rb")) {
    int16_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, sizeof buffer[0], 4096, f)) > 0) samples.insert(samples.end(), buffer, buffer + n);
    std::fclose(f);
  }
  return samples;
}

long elapsed_ms(std::chrono::steady_clock::time_point since) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

class PmSound : public PmTest {
 protected:
  void TearDown() override {
    sound_close();
    PmTest::TearDown();
  }
};

TEST_F(PmSound, TheDiskDriverGetsAToneOfTheBeepsFrequencyAndLength) {
  struct Tone {
    int frequency, ms;
  };
  const Tone tones[] = {{1380, 300}, {440, 200}, {60, 100}};
  std::string file = "/tmp/tirel-" + std::to_string(getpid()) + "-beep.raw";
  Environment env;
  env.set("TIREL_SOUND", "1");
  env.set("SDL_AUDIODRIVER", "disk");
  env.set("SDL_DISKAUDIOFILE", file);
  for (const Tone &t : tones) {
    auto start = std::chrono::steady_clock::now();
    DosBeep(ULONG(t.frequency), ULONG(t.ms));
    long took = elapsed_ms(start);
    EXPECT_GE(took, t.ms) << t.frequency << " Hz: returns when the tone is over";
    EXPECT_LT(took, t.ms + 250) << t.frequency << " Hz";
    sound_close();  // plays out what is queued and closes the file

    std::vector<int16_t> s = samples_in(file);
    size_t first = 0, last = s.size();
    while (first < s.size() && s[first] == 0) ++first;
    while (last > first && s[last - 1] == 0) --last;
    ASSERT_LT(first, last) << t.frequency << " Hz: no tone in " << file;
    double expected_samples = 44100.0 * t.ms / 1000;
    EXPECT_NEAR(double(last - first), expected_samples, expected_samples * 0.01) << t.frequency << " Hz";
    int crossings = 0;
    for (size_t i = first + 1; i < last; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    EXPECT_NEAR(crossings, 2.0 * t.frequency * t.ms / 1000, 2) << t.frequency << " Hz";
  }
  std::remove(file.c_str());
  int frequency[3], duration[3];
  ASSERT_EQ(tirel_test_beeps(frequency, duration, 3), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(frequency[i], tones[i].frequency);
    EXPECT_EQ(duration[i], tones[i].ms);
  }
}

// No sound wanted, or none to be had: the beep is recorded and takes no
// real time; on the virtual clock it takes its duration of virtual time.
TEST_F(PmSound, WithoutADeviceTheBeepIsOnlyRecorded) {
  struct Setting {
    const char *sound, *driver;
  };
  const Setting settings[] = {{"0", "disk"}, {"1", "no-such-driver"}};
  std::string file = "/tmp/tirel-" + std::to_string(getpid()) + "-silent.raw";
  for (const Setting &s : settings) {
    Environment env;
    env.set("TIREL_SOUND", s.sound);
    env.set("SDL_AUDIODRIVER", s.driver);
    env.set("SDL_DISKAUDIOFILE", file);
    auto start = std::chrono::steady_clock::now();
    DosBeep(1380, 500);
    EXPECT_LT(elapsed_ms(start), 250) << s.sound << " " << s.driver;
    sound_close();
    EXPECT_TRUE(samples_in(file).empty()) << s.sound << " " << s.driver;
  }
  tirel_test_virtual_clock(1);
  ULONG before = WinGetCurrentTime(hab);
  DosBeep(1380, 500);
  EXPECT_EQ(WinGetCurrentTime(hab) - before, 500u);
  EXPECT_EQ(tirel_test_beeps(nullptr, nullptr, 0), 3);
}

}  // namespace
}  // namespace pm_test
