// Switching between the copying and the mark-and-compact collector: a
// program whose live data grow past about 22 % of the heap goes on in
// mark-and-compact mode and comes back to copying when they shrink below
// about 19.5 %; and after a return, the extra heap serves one request and the
// next copying collection takes its nodes along.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/collector.h"
#include "support/gc_support.h"
#include "support/heap_graph.h"
#include "support/test_support.h"

using namespace tirel;
using namespace tirel::test;

namespace {

bool compacting(int mode) { return mode == 1 || mode == -1; }

struct Switch {
  bool to_compaction;
  double live_fraction;  // live data / heap size when the collector switched
};

struct Program {
  std::vector<Switch> switches;
  double peak = 0;
  int64_t sum_at_peak = 0;
  uint32_t elements_at_peak = 0;
};

constexpr int kHeapSize = 64 << 10;
constexpr uint32_t kArrayLength = 8;
constexpr uint32_t kElementBytes = 4 * (3 + 3 + kArrayLength);  // a cons and an array of integers

// Grows a list of integer arrays to `peak` of the heap, with garbage between
// the elements so that collections come often, then drops it element by
// element; notes every switch of the collector with the live data then.
Program grow_and_shrink(double peak, uint32_t grow_garbage, uint32_t shrink_garbage) {
  Program p;
  RunOptions options;
  options.heap_size = kHeapSize;
  RunOutput out = run_machine(
      [&] {
        push_a(static_node(_Nil));
        uint32_t elements = 0;
        bool was_compacting = false;
        auto watch = [&] {
          bool now = compacting(collector_mode_now());
          if (now != was_compacting) p.switches.push_back({now, double(elements * kElementBytes) / kHeapSize});
          was_compacting = now;
        };
        while (elements * kElementBytes < peak * kHeapSize) {
          addr_t array = allocate(3 + kArrayLength);
          watch();
          put_node(array, {_ARRAY__ + 2, kArrayLength, INT + 2});
          for (uint32_t i = 0; i < kArrayLength; ++i) word(array, 3 + i) = 1000 + elements + i;
          a_slot(0) = make_cons(array, a_slot(0));
          watch();
          ++elements;
          allocate(grow_garbage);
          watch();
        }
        p.peak = double(elements * kElementBytes) / kHeapSize;
        p.elements_at_peak = elements;
        for (addr_t cell = a_slot(0); word(cell) != _Nil + 2; cell = word(cell, 2))
          for (uint32_t i = 0; i < kArrayLength; ++i) p.sum_at_peak += word(word(cell, 1), 3 + i);
        while (elements > 0) {
          a_slot(0) = word(a_slot(0), 2);
          --elements;
          allocate(shrink_garbage);
          watch();
        }
      },
      options);
  EXPECT_EQ(out.err, "");
  return p;
}

TEST(GcModes, GrowingLiveDataSwitchesToCompactionAndShrinkingBackToCopying) {
  Program p = grow_and_shrink(0.65, 100, 400);
  EXPECT_GE(p.peak, 0.65);
  // The data survived every collection of both kinds.
  int64_t expected = 0;
  for (uint32_t e = 0; e < p.elements_at_peak; ++e)
    for (uint32_t i = 0; i < kArrayLength; ++i) expected += 1000 + e + i;
  EXPECT_EQ(p.sum_at_peak, expected);
  // The switches happen when live data plus the request (here up to 0.6 %
  // of the heap) pass about 22 % and fall below about 19.5 %.
  ASSERT_EQ(p.switches.size(), 2u);
  EXPECT_TRUE(p.switches[0].to_compaction);
  EXPECT_GT(p.switches[0].live_fraction, 0.205);
  EXPECT_LT(p.switches[0].live_fraction, 0.25);
  EXPECT_FALSE(p.switches[1].to_compaction);
  EXPECT_GT(p.switches[1].live_fraction, 0.15);
  EXPECT_LT(p.switches[1].live_fraction, 0.195);
}

// Below the switch point the collector never leaves copying mode.
TEST(GcModes, LiveDataBelowTheSwitchPointStayWithCopying) {
  Program p = grow_and_shrink(0.19, 100, 100);
  EXPECT_TRUE(p.switches.empty());
}

// After a compaction with much free room the collector copies again.  With
// the data in the upper part of the block, the area of the old mark vector
// at the block's start becomes the extra heap (mode 2); it lies inside the
// semispace that the next copying collection copies from.
struct ReturnCase {
  const char *name;
  bool swap_first;  // leaves the live data of the first switch in the lower semispace
  int mode;
};

void PrintTo(const ReturnCase &c, std::ostream *os) { *os << c.name; }

class ReturnToCopying : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(ReturnToCopying, TheExtraHeapsNodesAreCopiedAlong) {
  ReturnCase c = GetParam();
  int mode = -9;
  bool extra_heap_in_semispace = false, served_by_extra_heap = false;
  std::string before, after;
  RunOutput out = run_machine([&] {
    enter_compaction_mode(8, c.swap_first);
    collect_0();
    mode = collector_mode_now();
    if (mode != 2) return;
    extra_heap_in_semispace =
        extra_heap >= heap_p1 && extra_heap + 4 * extra_heap_size <= heap_p1 + semi_space_size;
    addr_t start = extra_heap;
    collect_0l(hp + 4 * 64 - 32);
    served_by_extra_heap = hp == start;
    // Records with and without pointer fields in their shared blocks, and a
    // constructor with an args block, all in the extra heap.
    Layout l(hp);
    hp += 4 * 64;
    addr_t v = l.put({INT + 2, 1234});
    addr_t without = l.put({1, 2, 3});
    addr_t with = l.put({v, small_integers, 9});
    addr_t args = l.put({v, small_integers + 8, small_integers + 16});
    std::vector<addr_t> roots = {
        l.put({test_record("iiii") + 2, 10, without}), l.put({test_record("iiii") + 2, 11, without}),
        l.put({test_record("aiii") + 2, v, without}),  l.put({test_record("aaai") + 2, v, with}),
        l.put({test_record("aaai") + 2, small_integers, with}),
        l.put({hnf_word(test_constructor(4), 4), v, args}), l.put({hnf_word(test_constructor(4), 4), v, args})};
    std::vector<addr_t> slots;
    for (addr_t r : roots) {
      push_a(r);
      slots.push_back(asp - 4);
    }
    before = read_graph(slots).text;
    collect_0();
    after = read_graph(slots).text;
  });
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(mode, c.mode);
  if (c.mode == 2) {
    EXPECT_TRUE(extra_heap_in_semispace);
    EXPECT_TRUE(served_by_extra_heap);
    EXPECT_EQ(after, before);
    EXPECT_NE(before.find("^0{1,2,3,}"), std::string::npos) << before;  // the shared pointerless block
  }
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, ReturnToCopying,
                         ::testing::Values(ReturnCase{"DataInTheUpperSemispace", false, 2},
                                           ReturnCase{"DataInTheLowerSemispace", true, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// The copying collector keeps its bit per 8 bytes of from-space only for
// from-space: a record block anywhere else in the heap block (which no mode
// produces) stops the run instead of being looked up out of range.
TEST(GcModes, ABlockOutsideTheCurrentSemispaceStopsTheCopyingCollector) {
  RunOutput out = run_machine([] {
    addr_t record = allocate(3);
    addr_t block = heap_copied_vector;  // between the semispaces
    put_node(record, {test_record("iiii") + 2, 1, block});
    push_a(record);
    collect_0();
  });
  EXPECT_EQ(out.err, "Internal error: heap node outside the current semispace\r\n");
}

}  // namespace

namespace {

// Both collectors call selection routines through A0 and A1 and give them
// back: the registers that a collect_ entry does not keep as roots hold the
// same words after the collection.
TEST(GcModes, SelectionRoutinesLeaveTheRegistersAsTheyWere) {
  struct Seen {
    uint32_t a0, a1;
    uint32_t basic_selector_w0, basic_value, pointer_field_value;
    int mode_before;
  };
  static Seen seen;
  const addr_t a0_before = static_node(_Nil), a1_before = small_integers + 8 * 7;
  static addr_t a0_mark, a1_mark;
  a0_mark = a0_before;
  a1_mark = a1_before;
  for (bool compaction : {false, true}) {
    SCOPED_TRACE(compaction ? "compaction" : "copying");
    seen = {};
    static bool compact_now;
    compact_now = compaction;
    RunOptions options;
    options.heap_size = 256 << 10;
    RunOutput r = run_machine([] {
      constexpr uint32_t kWords = 14;
      Layout l(compact_now ? enter_compaction_mode(kWords) : allocate_long(kWords));
      addr_t type = test_record("aai");
      addr_t field = l.put({INT + 2, 500});
      addr_t block = l.put({small_integers, 77});
      addr_t record = l.put({type + 2, field, block});
      push_a(l.put({test_record_selector("aai", 1), record, 0}));
      push_a(l.put({test_record_selector("aai", 3), record, 0}));
      seen.mode_before = collector_mode_now();
      A0 = a0_mark;
      A1 = a1_mark;
      collect_0();
      seen.a0 = A0;
      seen.a1 = A1;
      seen.basic_selector_w0 = word(a_slot(0));
      seen.basic_value = word(a_slot(0), 1);
      seen.pointer_field_value = word(a_slot(1), 1);
    }, options);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(seen.mode_before, compaction ? -1 : 0);
    EXPECT_EQ(seen.basic_selector_w0, INT + 2) << "the basic field selector was reduced";
    EXPECT_EQ(seen.basic_value, 77u);
    EXPECT_EQ(seen.pointer_field_value, 500u) << "the pointer field selector was reduced";
    EXPECT_EQ(seen.a0, a0_before);
    EXPECT_EQ(seen.a1, a1_before);
  }
}

}  // namespace
