// The debugging aids name the fault of a broken program and end the process
// with a failure status: a node pointer kept in a host variable across an
// allocation, under heap verification (the old semispace is inaccessible,
// and pointers into it are found before the next collection) and under GC
// stress (the copying collector meets a node outside the semispace it
// copies); accesses to the stacks' guard pages and to unmapped machine
// addresses.  Each faulty program runs in a child process.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/image.h"
#include "runtime/state.h"
#include "support/child_run.h"

using namespace tirel;
using namespace tirel::test;

namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;
const Environment kVerify = {{"TIREL_GC_VERIFY", "1"}};
const Environment kStress = {{"TIREL_GC_STRESS", "1"}};
const Environment kStressAndVerify = {{"TIREL_GC_STRESS", "1"}, {"TIREL_GC_VERIFY", "1"}};

// The child tells the address it is going to misuse on standard error, as
// "address 0x…", so that the test can find it in the report.
void announce(addr_t a) { std::fprintf(stderr, "address 0x%08x\n", a); }

std::string announced(const std::string &err) {
  size_t at = err.find("address 0x");
  return at == std::string::npos ? "(none)" : err.substr(at + 8, 10);
}

// The faulty programs.  A heap of 64 KiB: its semispaces share no page, so
// the whole old semispace becomes inaccessible.
constexpr int kHeap = 64 << 10;

// A node kept in a host variable across a collection, read, then handed to
// the graph on the A stack.
void kept_node_read_then_pushed() {
  addr_t n = make_int(1000);
  announce(n);
  collect_0();
  volatile uint32_t w0 = word(n);
  (void)w0;
  push_a(n);
  collect_0();
}

// An unrooted node stored as the argument of a new node, which is rooted.
void unrooted_node_stored_in_a_node() {
  addr_t head = make_int(1000);
  announce(head);
  collect_0();
  push_a(make_cons(head, nil_node()));
  collect_0();
}

struct AidCase {
  const char *name;
  void (*program)();
  const Environment *environment;
  std::vector<std::string> expected;  // parts of the report; "@" stands for the announced address
};

class StaleNodes : public ::testing::TestWithParam<AidCase> {};

TEST_P(StaleNodes, AreNamedAndEndTheProcessWithAFailure) {
  const AidCase &c = GetParam();
  ChildRun run = run_in_child(c.program, *c.environment, kHeap);
  EXPECT_FALSE(run.exited) << run.err;
  EXPECT_EQ(run.exit_status, SIGABRT) << run.err;
  std::string address = announced(run.err);
  for (std::string part : c.expected) {
    if (size_t at = part.find('@'); at != std::string::npos) part.replace(at, 1, address);
    EXPECT_NE(run.err.find(part), std::string::npos) << "missing: " << part << "\nin:\n" << run.err;
  }
}

const char kKept[] = "a node pointer was kept across an allocation";

INSTANTIATE_TEST_SUITE_P(
    BothAids, StaleNodes,
    ::testing::Values(
        // Verification: the read faults in the old semispace.
        AidCase{"ReadUnderVerification", kept_node_read_then_pushed, &kVerify,
                {std::string("access to the old heap at machine address @ after a collection: ") + kKept,
                 "Host backtrace:\n"}},
        // Stress alone leaves the old semispace readable: the copying
        // collector finds the node in the root.
        AidCase{"PushedUnderStress", kept_node_read_then_pushed, &kStress,
                {"Internal error: heap node at machine address @ outside the current semispace, held by A stack "
                 "slot 0 (machine address ",
                 kKept, "Host backtrace:\n"}},
        AidCase{"ReadUnderStressAndVerification", kept_node_read_then_pushed, &kStressAndVerify,
                {std::string("access to the old heap at machine address @ after a collection: ") + kKept}},
        // Verification before the next collection finds the pointer in the
        // node that holds it.
        AidCase{"StoredUnderVerification", unrooted_node_stored_in_a_node, &kVerify,
                {std::string("Heap verification failed before a collection: pointer into the old heap after a "
                             "collection: ") +
                     kKept + ": word @ at machine address 0x",
                 ", word 1 of the node at machine address 0x", ", reached from A stack slot 0 (machine address "}},
                // Under stress the rooted node is copied first; the copy's word 1
        // holds the stale node.
        AidCase{"StoredUnderStress", unrooted_node_stored_in_a_node, &kStress,
                {"Internal error: heap node at machine address @ outside the current semispace, held by the word "
                 "at machine address 0x",
                 kKept}},
        AidCase{"StoredUnderStressAndVerification", unrooted_node_stored_in_a_node, &kStressAndVerify,
                {std::string("Heap verification failed before a collection: pointer into the old heap after a "
                             "collection: ") +
                     kKept + ": word @ at machine address 0x",
                 ", word 1 of the node at machine address 0x", ", reached from A stack slot 0 (machine address "}}),
    [](const auto &info) { return std::string(info.param.name); });

// Accesses to the stacks' guard pages and to an address that is no node.
void touch_a_stack_guard() {
  addr_t guard = stack_mbp + block_size(stack_mbp);
  announce(guard);
  word(guard) = 1;
}

void touch_bc_stack_guard() {
  addr_t below = tirel_bc_stack_floor - 4;
  announce(below);
  word(below) = 1;
}

void touch_null() {
  announce(0);
  volatile uint32_t w = word(0);
  (void)w;
}

INSTANTIATE_TEST_SUITE_P(
    Image, StaleNodes,
    ::testing::Values(
        AidCase{"AStackGuard", touch_a_stack_guard, &kVerify,
                {"access to the guard page of the A stack at machine address @: the A stack overflowed",
                 "Host backtrace:\n"}},
        AidCase{"BcStackGuard", touch_bc_stack_guard, &kStress,
                {"access to the guard page of the BC stack at machine address @: the BC stack overflowed"}},
        AidCase{"NullNode", touch_null, &kStressAndVerify,
                {"access to the inaccessible machine address @: a node pointer that points at no node"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Verification checks every word of the old semispace's pages: a node
// pointer to the last node allocated before a collection, at the semispace's
// end, faults too.
TEST(DebuggingAids, TheWholeOldSemispaceIsInaccessible) {
  ChildRun run = run_in_child(
      [] {
        // Fill the semispace up to its last node, keep it, and collect.
        addr_t last = 0;
        while (hp < end_heap) last = make_int(1000);
        announce(last);
        collect_0();
        volatile uint32_t w0 = word(last);
        (void)w0;
      },
      kVerify, kHeap);
  EXPECT_EQ(run.exit_status, SIGABRT) << run.err;
  EXPECT_NE(run.err.find("access to the old heap at machine address " + announced(run.err)), std::string::npos)
      << run.err;
}

// A normal run ends with status 0, and tirel_run_failed tells a run that
// ended in an error.
TEST(DebuggingAids, TheChildTellsAFailedRun) {
  ChildRun good = run_in_child([] { push_a(make_int(1)); }, kStressAndVerify, kHeap);
  EXPECT_TRUE(good.exited);
  EXPECT_EQ(good.exit_status, 0) << good.err;
  ChildRun halted = run_in_child([] { stack_overflow(); }, kStressAndVerify, kHeap);
  EXPECT_TRUE(halted.exited);
  EXPECT_EQ(halted.exit_status, 1) << halted.err;
  EXPECT_EQ(halted.err, "Stack overflow.\r\n");
}

}  // namespace
