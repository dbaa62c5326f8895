// Printing and evaluating values of a million nodes: a lazily produced list
// and a right-nested value.  Every closure is entered at the same host
// stack depth and A stack depth, so neither stack grows with the value.
#include <gtest/gtest.h>

#include "support/lazy_values.h"
#include "support/test_support.h"

using namespace tirel;
using namespace tirel::test;

namespace {

constexpr int32_t kMillion = 1000000;

RunOutput run_result(void (*build)(), const char *mode) {
  static void (*current)();
  current = build;
  RunOptions options;
  if (mode[0]) options.args.push_back(mode);
  return run_machine(
      [] {
        current();
        A0 = pop_a();
        _driver();
      },
      options);
}

TEST(PrinterLarge, MillionElementList) {
  const LazyValues &v = lazy_values();
  for (const char *mode : {"", "-nr"}) {
    SCOPED_TRACE(mode);
    depth_log = {};
    RunOutput r = run_result([] { push_counted_list(1, kMillion); }, mode);
    EXPECT_EQ(r.out, mode[0] ? "" : counted_list_text(1, kMillion, false));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(depth_log.probes, kMillion);
    for (addr_t code : {v.probe, v.count_from}) {
      EXPECT_EQ(depth_log.frames[code].size(), 1u);
      EXPECT_EQ(depth_log.a_depths[code].size(), 1u);
    }
  }
}

TEST(PrinterLarge, MillionDeepRightNestedValue) {
  const LazyValues &v = lazy_values();
  for (const char *mode : {"", "-nr"}) {
    SCOPED_TRACE(mode);
    depth_log = {};
    RunOutput r = run_result([] { push_nest(kMillion); }, mode);
    EXPECT_EQ(r.out, mode[0] ? "" : nest_text(kMillion, false));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(depth_log.frames[v.nest].size(), 1u);
    EXPECT_EQ(depth_log.a_depths[v.nest].size(), 1u);
  }
}

}  // namespace
