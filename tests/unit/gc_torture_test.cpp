// Torture test of both collectors: random heap graphs (every node kind, see
// tests/support/heap_graph.h) are collected again and again, in copying mode,
// in mark-and-compact mode and across the switches between them, with heap
// verification on; after every collection the graph reachable from the roots
// must read the same as before.  Between collections the graph grows (a new
// random part linked into it), shrinks (roots dropped), and requests of
// every size drive the collector from one mode to the other.
//
// The suite runs a fixed set of seeds.  To run many more by hand, give a
// count or a range of seeds in TIREL_TORTURE_SEEDS:
//
//   TIREL_TORTURE_SEEDS=5000 build/tests/tirel_tests --gtest_filter='GcTorture.ManySeeds'
//   TIREL_TORTURE_SEEDS=100-199 build/tests/tirel_tests --gtest_filter='GcTorture.ManySeeds'
//
// (without the variable that test runs four more fixed seeds).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/collector.h"
#include "support/heap_graph.h"
#include "support/test_support.h"

using namespace tirel;
using namespace tirel::test;

namespace {

constexpr int kHeapSize = 256 << 10;
constexpr uint32_t kStackRoots = 12;
constexpr uint32_t kCafRoots = 4;

struct TortureResult {
  std::string failure;  // empty when every collection kept the graph
  uint32_t copying = 0, compacting = 0;
  uint32_t to_compaction = 0, to_copying = 0;
  uint32_t extra_heap_uses = 0;
};

// The CAF block whose slots are roots besides the A stack (static data, laid
// out once per process, registered in every run).
addr_t caf_roots() {
  static addr_t block = define_caf_block(kCafRoots);
  return block;
}

// A collection for a request of `words` words, which is then taken (and left
// unformatted: nothing refers to it).  Tells which collector ran, if any.
enum class Ran { kNone, kCopying, kCompacting };
Ran collect_for(uint32_t words) {
  int mode = collector_mode_now();
  bool extra = mode > 0 && words <= extra_heap_size;
  if (words <= 8) {
    collect_0();
  } else {
    collect_0l(hp + 4 * words - 32);
  }
  hp += 4 * words;
  if (extra) return Ran::kNone;
  return (mode == 0 || mode == 2) ? Ran::kCopying : Ran::kCompacting;
}

class Torture {
 public:
  Torture(uint64_t seed, uint32_t rounds) : g_(seed), seed_(seed), rounds_(rounds) {}

  void run() {
    register_caf_block(caf_roots());
    for (uint32_t i = 0; i < kCafRoots; ++i) word(caf_roots(), 1 + i) = static_node(_Nil);
    for (uint32_t i = 0; i < kStackRoots; ++i) push_a(static_node(_Nil));
    for (uint32_t i = 0; i < kStackRoots; ++i) roots_.push_back(asp - 4 * (kStackRoots - i));
    for (uint32_t i = 0; i < kCafRoots; ++i) roots_.push_back(caf_roots() + 4 * (1 + i));
    grow(true);
    for (uint32_t round = 0; round < rounds_ && result.failure.empty(); ++round) step(round);
    asp -= 4 * kStackRoots;
  }

  TortureResult result;

 private:
  // Adds a random part to the graph: new roots, and slots of the old part
  // that now refer into it.
  void grow(bool first) {
    GraphPlan plan = g_.plan(20 + g_.below(first ? 700 : 350), !first);
    addr_t base = allocate_plan(plan);
    GraphReading old = read_graph(roots_);
    std::vector<addr_t> fresh = g_.write(plan, base, old.nodes);
    uint32_t new_roots = first ? uint32_t(roots_.size()) : 1 + g_.below(3);
    for (uint32_t i = 0; i < new_roots; ++i)
      word(roots_[g_.below(uint32_t(roots_.size()))]) = fresh[g_.below(uint32_t(fresh.size()))];
    for (uint32_t i = 0; !old.mutable_slots.empty() && i < 1 + g_.below(6); ++i)
      word(old.mutable_slots[g_.below(uint32_t(old.mutable_slots.size()))]) = fresh[g_.below(uint32_t(fresh.size()))];
  }

  void shrink() {
    for (uint32_t i = 0; i < 1 + g_.below(4); ++i) word(roots_[g_.below(uint32_t(roots_.size()))]) = static_node(_Nil);
  }

  // A request size: mostly small, sometimes large enough to leave too little
  // room after copying; never more than the extra heap could take.
  uint32_t request(uint64_t live_words) {
    uint32_t heap_words = kHeapSize / 4;
    uint32_t roll = g_.below(100);
    uint32_t words = roll < 60 ? 8 : roll < 85 ? 9 + g_.below(4000) : heap_words / 5 + g_.below(heap_words / 5);
    uint64_t limit = heap_words * 44 / 100;
    if (live_words + words > limit) words = live_words + 8 < limit ? uint32_t(limit - live_words) : 8;
    return words;
  }

  void step(uint32_t round) {
    uint32_t roll = g_.below(100);
    if (live_words_ * 4 > kHeapSize * 3 / 10 || roll < 12) {
      shrink();
    } else if (roll < 45) {
      grow(false);
    }
    GraphReading before = read_graph(roots_);
    int mode = collector_mode_now();
    Ran ran = collect_for(request(before.live_words));
    int after_mode = collector_mode_now();
    if (ran == Ran::kNone) ++result.extra_heap_uses;
    if (ran == Ran::kCopying) {
      ++result.copying;
      if (after_mode != 0) ++result.to_compaction;
    }
    if (ran == Ran::kCompacting) {
      ++result.compacting;
      if (after_mode == 0 || after_mode == 2) ++result.to_copying;
    }
    GraphReading after = read_graph(roots_);
    live_words_ = after.live_words;
    if (after.text != before.text) {
      result.failure = "seed " + std::to_string(seed_) + ", round " + std::to_string(round) + ", mode " +
                       std::to_string(mode) + " -> " + std::to_string(after_mode) + ": the graph changed";
    }
  }

  GraphGenerator g_;
  uint64_t seed_;
  uint32_t rounds_;
  std::vector<addr_t> roots_;
  uint64_t live_words_ = 0;  // as of the last reading
};

TortureResult torture(uint64_t seed, uint32_t rounds) {
  setenv("TIREL_GC_VERIFY", "1", 1);
  Torture t(seed, rounds);
  RunOptions options;
  options.heap_size = kHeapSize;
  RunOutput run = run_machine([&] { t.run(); }, options);
  if (t.result.failure.empty() && !run.err.empty()) t.result.failure = "seed " + std::to_string(seed) + ": " + run.err;
  return t.result;
}

// Runs seeds [first, last] and checks each; returns the totals.
TortureResult torture_seeds(uint64_t first, uint64_t last, uint32_t rounds) {
  TortureResult total;
  for (uint64_t seed = first; seed <= last; ++seed) {
    TortureResult r = torture(seed, rounds);
    EXPECT_EQ(r.failure, "") << "seed " << seed;
    if (!r.failure.empty()) break;
    total.copying += r.copying;
    total.compacting += r.compacting;
    total.to_compaction += r.to_compaction;
    total.to_copying += r.to_copying;
    total.extra_heap_uses += r.extra_heap_uses;
  }
  return total;
}

class GcTortureSeeds : public ::testing::TestWithParam<int> {};

// Eight groups of fixed seeds, each a test process of its own.
TEST_P(GcTortureSeeds, GraphsReadTheSameAfterEveryCollection) {
  uint64_t first = 1 + 4 * uint64_t(GetParam());
  TortureResult total = torture_seeds(first, first + 3, 40);
  EXPECT_GT(total.copying, 0u);
  EXPECT_GT(total.compacting, 0u);
  EXPECT_GT(total.to_compaction, 0u);
  EXPECT_GT(total.to_copying, 0u);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, GcTortureSeeds, ::testing::Range(0, 8));

// Four more fixed seeds, or the seeds given by hand (see the comment at the
// top).
TEST(GcTorture, ManySeeds) {
  const char *given = std::getenv("TIREL_TORTURE_SEEDS");
  std::string seeds = given ? given : "33-36";
  uint64_t first = 1, last;
  if (auto dash = seeds.find('-'); dash != std::string::npos) {
    first = std::stoull(seeds.substr(0, dash));
    last = std::stoull(seeds.substr(dash + 1));
  } else {
    last = std::stoull(seeds);
  }
  TortureResult total = torture_seeds(first, last, 40);
  EXPECT_GT(total.copying, 0u);
  EXPECT_GT(total.compacting, 0u);
  std::printf("%llu seeds: %u copying and %u compacting collections, %u switches to compaction, %u back, "
              "%u requests served by the extra heap\n",
              (unsigned long long)(last - first + 1), total.copying, total.compacting, total.to_compaction,
              total.to_copying, total.extra_heap_uses);
}

}  // namespace
