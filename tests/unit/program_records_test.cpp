// The record helpers of compiled programs (tirel/program_records.hpp): a
// record that generated code writes field by field is the node that the
// run-time's own builder makes, so the printer reads both alike; a copy
// leaves the original as it was.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <vector>

#include "support/test_support.h"
#include "tirel/program.hpp"

namespace tirel::test {
namespace {

using program::copy_record;
using program::new_record;
using program::record_real;
using program::record_word;
using program::set_record_real;

struct Descriptors {
  addr_t point, sample, measure, real_box, single;
  Descriptors() {
    point = define_record("Point", "ii");
    sample = define_record("Sample", "aircba");   // pointers first: 2 + 1 + 2 + 1 + 1 words
    measure = define_record("Measure", "ri");     // the real spans the node and the block
    real_box = define_record("RealBox", "r");
    single = define_record("Single", "a");
  }
};
const Descriptors &d() {
  static Descriptors descriptors;
  return descriptors;
}

uint32_t low(double v) { return uint32_t(std::bit_cast<uint64_t>(v)); }
uint32_t high(double v) { return uint32_t(std::bit_cast<uint64_t>(v) >> 32); }

// A record of descriptor r: its pointer fields are the nodes on top of the
// A stack (the first pushed is field 1), its basic words given; built by
// the run-time's make_record or by the program helpers, then pushed.
void push_record(addr_t r, const std::vector<uint32_t> &basic, bool by_helpers) {
  int pointers = record_pointers(r), size = record_size(r);
  addr_t node;
  if (!by_helpers) {
    std::vector<int> slots;
    for (int i = pointers - 1; i >= 0; --i) slots.push_back(i);
    node = tirel_make_record(r, slots.data(), basic.data());
  } else {
    node = new_record(r, uint32_t(size));
    for (int i = 0; i < pointers; ++i) record_word(node, uint32_t(size), uint32_t(i)) = a_slot(pointers - 1 - i);
    for (size_t i = 0; i < basic.size(); ++i) record_word(node, uint32_t(size), uint32_t(pointers + i)) = basic[i];
  }
  for (int i = 0; i < pointers; ++i) pop_a();
  push_a(node);
}

RunOutput print_result(const std::function<void()> &build) {
  return run_machine([&] {
    build();
    A0 = pop_a();
    _driver();
  });
}

TEST(ProgramRecords, WrittenFieldByFieldTheyPrintLikeTheRunTimesRecords) {
  struct Case {
    const char *name;
    std::function<addr_t()> descriptor;
    std::function<void()> push_pointers;
    std::vector<uint32_t> basic;
    std::string printed;
  } cases[] = {
      {"two ints", [] { return d().point; }, [] {}, {3, uint32_t(-4)}, "(Point 3 -4)"},
      {"pointers and a block",
       [] { return d().sample; },
       [] {
         push_a(make_string("s"));
         push_a(make_cons(make_int(1), nil_node()));
       },
       {42, low(2.5), high(2.5), 'z', 1},
       "(Sample \"s\" 42 2.5 z True [1])"},
      {"real across the block", [] { return d().measure; }, [] {}, {low(-1.5), high(-1.5), 7}, "(Measure -1.5 7)"},
      {"one real", [] { return d().real_box; }, [] {}, {low(0.25), high(0.25)}, "(RealBox .25)"},
      {"one pointer", [] { return d().single; }, [] { push_a(make_int(5)); }, {}, "(Single 5)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    for (bool helpers : {false, true}) {
      RunOutput r = print_result([&] {
        c.push_pointers();
        push_record(c.descriptor(), c.basic, helpers);
      });
      EXPECT_EQ(r.out, c.printed + "\r\n") << (helpers ? "program helpers" : "run-time builder");
      EXPECT_EQ(r.status, 0);
    }
  }
}

// A real is read and written as its two words wherever they lie.
TEST(ProgramRecords, RealFieldsAcrossTheBlock) {
  RunOutput r = run_checked([] {
    addr_t m = new_record(d().measure, 3);
    set_record_real(m, 3, 0, -2.75);
    record_word(m, 3, 2) = 9;
    EXPECT_EQ(record_word(m, 3, 0), low(-2.75));
    EXPECT_EQ(word(word(m, 2), 0), high(-2.75)) << "the high word is the block's first";
    EXPECT_EQ(record_real(m, 3, 0), -2.75);
    addr_t b = new_record(d().real_box, 2);
    set_record_real(b, 2, 0, 1e300);
    EXPECT_EQ(record_real(b, 2, 0), 1e300);
    EXPECT_EQ(word(b, 2), high(1e300)) << "a record of two words has no block";
  });
  EXPECT_EQ(r.status, 0) << r.out;
}

// copy_record reads the original from its frame slot after allocating, so
// the copy is whole even when that allocation collects (GC stress), and
// storing into the copy leaves the original unchanged.
TEST(ProgramRecords, CopyLeavesTheOriginal) {
  RunOutput r = print_result([] {
    push_a(make_string("label"));
    push_a(nil_node());
    push_record(d().sample, {1, low(0.5), high(0.5), 'a', 0}, true);
    addr_t fp = asp - 4;
    addr_t copy = copy_record(fp, 0, 7);
    record_word(copy, 7, 2) = 2;
    set_record_real(copy, 7, 3, 4.5);
    record_word(copy, 7, 6) = 1;
    push_a(copy);
    addr_t pair = make_constructor(_Tuple, {ASlot{1}, ASlot{0}});
    pop_a(), pop_a();
    push_a(pair);
  });
  EXPECT_EQ(r.out, "((Sample \"label\" 1 .5 a False []),(Sample \"label\" 2 4.5 a True []))\r\n");
  EXPECT_EQ(r.status, 0);
}

}  // namespace
}  // namespace tirel::test
