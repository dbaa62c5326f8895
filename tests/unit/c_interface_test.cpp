// The C interface, driven by cases written in C (c_interface_cases.c): each
// runs as the start rule of a run and reports the checks that failed.
#include <gtest/gtest.h>

#include <signal.h>

#include <ostream>

#include "support/c_interface_cases.h"
#include "support/child_run.h"
#include "support/test_support.h"

using namespace tirel::test;

namespace {

// Runs the C cases as start rules: those meant to succeed form one parameterized test, while those
// meant to stop the run or the process are judged by the error text they leave. c_cases_define
// comes first in each test, because the cases use the descriptors and node entries it stores.
struct CCase {
  const char *name;
  void (*body)();
};

const CCase kCases[] = {
    {"BasicBuilders", c_case_basic_builders},
    {"ConstructorsAndRecords", c_case_constructors_and_records},
    {"ClosuresAndNodeEntry", c_case_closures_and_node_entry},
    {"Application", c_case_application},
    {"LazyList", c_case_lazy_list},
    {"Stacks", c_case_stacks},
    {"StaticData", c_case_static_data},
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const CCase &c, std::ostream *os) { *os << c.name; }

class CInterface : public testing::TestWithParam<CCase> {};

TEST_P(CInterface, CasePasses) {
  c_cases_define();
  static void (*body)();
  body = GetParam().body;
  RunOutput r = run_checked([] { body(); });
  EXPECT_EQ(c_case_failures(), 0) << c_case_report();
  EXPECT_EQ(r.status, 0);
  // Status 0 is not enough, since tirel_main also returns 0 for a run ended by a full heap.
  EXPECT_FALSE(tirel_run_failed());
}

INSTANTIATE_TEST_SUITE_P(Cases, CInterface, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CInterfaceErrors, RunTimeErrorUnwindsThroughCFrames) {
  c_cases_define();
  RunOutput r = run_machine(c_case_error_through_c_frames);
  // The case records a failure if tirel_eval returns, so zero also proves that control never came
  // back to it.
  EXPECT_EQ(c_case_failures(), 0) << c_case_report();
  EXPECT_EQ(r.err, "Stack overflow.\r\n");
  EXPECT_TRUE(tirel_run_failed());
}

TEST(CInterfaceErrors, WrongDefinitionsStopTheProcess) {
  c_cases_define();
  EXPECT_DEATH(c_case_function_of_arity_33(), "wide: a function of arity 33 cannot be laid out \\(0 to 32\\)");
  EXPECT_DEATH(c_case_function_without_lazy_entry(), "half: a function of arity 2 needs a lazy entry");
  EXPECT_DEATH(tirel_eval_upd_routine(33), "there is no update routine eval_upd_33 \\(0 to 32\\)");
  ChildRun run = run_in_child(c_case_constructor_of_33_arguments, {}, 1 << 20);
  EXPECT_FALSE(run.exited);
  // For a child that did not exit normally, exit_status holds the signal that ended it.
  EXPECT_EQ(run.exit_status, SIGABRT);
  EXPECT_NE(run.err.find("a builder takes at most 32 node arguments, not 33"), std::string::npos) << run.err;
}

}  // namespace
