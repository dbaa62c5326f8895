// Benchmark support: several ways of computing the same figure, timed in
// one run.  The ways take turns, one round each, so that a change in the
// machine's load falls on all of them alike; the medians and their ratios
// go to standard error.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "tirel/console.h"

namespace bench {

using Way = int32_t (*)();
struct Measured {
  const char *name;
  Way way;
  std::vector<double> seconds;
  int32_t result = 0;
};

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

inline void report(const char *text, double value, const char *unit) {
  char line[128];
  std::snprintf(line, sizeof line, "%s%.3f%s\n", text, value, unit);
  ew_print_string(line);
}

// Runs every way `rounds` times in turns and reports each one's median time.
inline void time_in_turns(std::span<Measured> ways, int rounds) {
  for (int round = 0; round < rounds; ++round)
    for (Measured &m : ways) {
      auto begin = std::chrono::steady_clock::now();
      m.result = m.way();
      m.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
  for (Measured &m : ways) report(m.name, median(m.seconds), " s");
}

// Reports the ratio of two ways' median times.
inline void report_ratio(const char *text, const Measured &a, const Measured &b) {
  report(text, median(a.seconds) / median(b.seconds), "");
}

}  // namespace bench
