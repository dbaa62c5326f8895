// The helpers of compiled programs (tirel/program.hpp) that outlive a run:
// a CAF of a module in the library (Basics) sees every run of the process.
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "tirel/program.hpp"

namespace tirel::test {
namespace {

using program::Caf;
using program::caf_node;

// A CAF is registered in the first run that uses it and again in each later
// run (whose heap and CAF list are new), never twice in one run; its slot
// holds a closure of its code made in that run.
TEST(ProgramHelpers, ACafIsRegisteredAgainInEachRun) {
  static Caf caf;
  static addr_t code;
  caf.block = define_caf_block(1);
  for (int run = 0; run < 3; ++run) {
    RunOutput r = run_checked([] {
      code = e__system__nAP;  // any node entry: the closure is never evaluated
      uint32_t list_before = caf_listp;
      addr_t first = caf_node(caf, code);
      EXPECT_EQ(caf_listp, caf.block) << "appended to this run's CAF list";
      EXPECT_NE(list_before, caf.block);
      EXPECT_EQ(word(first), code);
      EXPECT_EQ(word(caf.block, 1), first);
      addr_t again = caf_node(caf, code);
      EXPECT_EQ(again, first);
      EXPECT_EQ(caf_listp, caf.block);
      EXPECT_EQ(word(caf.block - 4), 0u) << "the block ends the list once";
    });
    EXPECT_EQ(r.status, 0);
  }
}

}  // namespace
}  // namespace tirel::test
