// The module oskernel as compiled code calls it: through closures of its
// node entries (every argument itself a closure) and through its strict
// entries, with the tuple results read back.
#include <gtest/gtest.h>
#include <tirel/testing.h>

#include <vector>

#include "oslayer/connection.h"
#include "support/delay_module.h"
#include "support/library_calls.h"
#include "support/test_support.h"
#include "tirel/os_layer.h"

using namespace tirel;
using namespace tirel::test;

namespace {

struct Case {
  const char *name;
  std::vector<int32_t> arguments;
  std::vector<int32_t> result;  // one Int, or a tuple's components
};

// The components of a result node: an Int, or a tuple of Ints.
std::vector<int32_t> ints_of(Kind kind, addr_t node, size_t count) {
  if (kind == Kind::Int) return {int_value(node)};
  std::vector<int32_t> out;
  for (size_t i = 0; i < count; ++i) out.push_back(int_value(constructor_arg(node, int(count), int(i) + 1)));
  return out;
}

class Oskernel : public ::testing::Test {
 protected:
  void SetUp() override {
    oslayer::forget_connection();
    os_start_application();
    tirel_test_virtual_clock(1);
  }
  void TearDown() override {
    os_free_resources();
    tirel_test_virtual_clock(0);
    oslayer::forget_connection();
  }
};

TEST_F(Oskernel, FunctionsAndConstantsBothWays) {
  // On the virtual clock: Saturday 1 January 2000, at 0 ms until the beeps.
  const Case cases[] = {
      {"OSStartApplication", {}, {1}},
      {"OSTitleBarWidth", {}, {20}},
      {"OSYScrollBarWidth", {}, {16}},
      {"OSXScrollBarHeight", {}, {16}},
      {"OSYWindowScreenBorder", {}, {4}},
      {"OSXWindowScreenBorder", {}, {4}},
      {"OSTimeGetBlinkInterval", {9}, {0}},
      {"OSScreenSize", {0}, {1024, 768}},
      {"OSScreenResolution", {0}, {3780, 3780}},
      {"OSTimeGetCurrentTime", {0}, {2000, 1, 1, 0, 0, 0, 7}},
      {"OSTimerStart", {-1, 100}, {-1}},
      {"OSTimerStart", {4, 0}, {0}},
      {"OSTimerStop", {-9}, {-1}},
      {"OSBeep", {5, 6}, {1}},  // half a second each, last
  };
  RunOutput out = run_checked([&] {
    for (const Case &c : cases) {
      const LibraryFunction &f = library_function("oskernel", c.name);
      ASSERT_EQ(f.arity, int(c.arguments.size())) << c.name;
      for (int way = 0; way < (f.arity > 0 ? 2 : 1); ++way) {
        for (int32_t a : c.arguments) push_a(make_int(a));
        std::vector<int32_t> got;
        if (way == 0) {
          addr_t node = via_node_entry(f, e__TestSupport__nsame);
          got = ints_of(f.result_kind, node, c.result.size());
        } else {
          via_strict_entry(f);
          got = f.result_kind == Kind::Int ? std::vector<int32_t>{B0} : ints_of(f.result_kind, A0, c.result.size());
        }
        EXPECT_EQ(got, c.result) << c.name << (way == 0 ? " by its node entry" : " by its strict entry");
      }
    }
    // The null timer is on: the pump gives a timer event at once, with the
    // world as its data.
    push_a(make_int(77));
    addr_t event = via_node_entry(library_function("oskernel", "OSGetNextEvent"), e__TestSupport__nsame);
    EXPECT_EQ(ints_of(Kind::Node, event, 4), (std::vector<int32_t>{1, 0, 1010, 77}));
    push_a(make_int(0));
    via_strict_entry(library_function("oskernel", "OSTimerStop"));
    EXPECT_EQ(B0, -1);
    push_a(make_int(100));
    via_strict_entry(library_function("oskernel", "OSTimeSleep"));
    EXPECT_EQ(B0, 0);
  });
  EXPECT_EQ(out.status, 0) << out.out << out.err;
  int f[4], d[4];
  EXPECT_EQ(tirel_test_beeps(f, d, 4), 2) << "one beep each way";
}

}  // namespace
