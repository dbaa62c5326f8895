// Mark-and-compact collection: the graph shortening it shares with the
// copying mode, shared args and record blocks wherever they lie, cycles,
// arrays whose headers and mixed records marking rearranges, selectors,
// address order, and the end conditions and switches after a compaction.
// Each test lays out its nodes by hand in the compaction area and then calls
// collect_0, which compacts (the mode is -1 by then).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "runtime/collector.h"
#include "support/gc_support.h"
#include "support/heap_graph.h"
#include "support/test_support.h"

using namespace tirel;
using namespace tirel::test;

namespace {

constexpr int kHeapSize = 256 << 10;

RunOutput run(const std::function<void()> &body, int flags = 0) {
  RunOptions options;
  options.heap_size = kHeapSize;
  options.flags = flags;
  return run_machine(body, options);
}

// Reads the graph from the top `count` A stack slots.
std::string graph_of_top(uint32_t count) {
  std::vector<addr_t> slots;
  for (uint32_t i = count; i-- > 0;) slots.push_back(asp - 4 * (i + 1));
  return read_graph(slots).text;
}

// A compaction of the graph on the A stack; the text of the graph before.
std::string compact_and_read(uint32_t roots) {
  EXPECT_EQ(collector_mode_now(), -1);
  std::string before = graph_of_top(roots);
  collect_0();
  EXPECT_EQ(graph_of_top(roots), before);
  return before;
}

TEST(CompactGc, SmallIntegersCharactersAndConstructorsMergeIntoStaticNodes) {
  RunOutput out = run([] {
    Layout l(enter_compaction_mode(16));
    addr_t five = l.put({INT + 2, 5});
    addr_t x = l.put({CHAR + 2, 'x'});
    addr_t nil = l.put({_Nil + 2});
    addr_t big = l.put({INT + 2, 1000});
    for (addr_t n : {five, x, nil, big}) push_a(n);
    compact_and_read(4);
    EXPECT_EQ(a_slot(3), small_integers + 8 * 5);
    EXPECT_EQ(a_slot(2), static_characters + 8 * 'x');
    EXPECT_EQ(a_slot(1), static_node(_Nil));
    // Only the integer above 32 stays, slid down to the area's start.
    EXPECT_EQ(a_slot(0), heap_p3);
    EXPECT_EQ(word(a_slot(0), 1), 1000u);
    EXPECT_EQ(hp, heap_p3 + 8);
  });
  EXPECT_EQ(out.err, "");
}

// Objects of a hand-made layout, identified by a letter.
struct Placed {
  char name;
  addr_t old_address;
  uint32_t words;
};

// Checks that the objects, now at `now` (by name), kept their address order,
// lie back to back from heap_p3, and end at the heap pointer.
void expect_slid_in_order(std::vector<Placed> placed, const std::map<char, addr_t> &now) {
  std::sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) { return a.old_address < b.old_address; });
  addr_t expected = heap_p3;
  for (const Placed &p : placed) {
    EXPECT_EQ(now.at(p.name), expected) << "object " << p.name;
    expected += 4 * p.words;
  }
  EXPECT_EQ(hp, expected);
}

struct SharedBlockCase {
  const char *owner;  // "G4" (a constructor of 4 arguments) or a record type
  const char *order;  // the address order of owners A and B, their block K and an integer V
};

void PrintTo(const SharedBlockCase &c, std::ostream *os) { *os << c.owner << " " << c.order; }

class SharedBlocks : public ::testing::TestWithParam<SharedBlockCase> {};

// Two owners share one block (as after a fill): after the compaction both
// point at the single moved block, wherever it lay.
TEST_P(SharedBlocks, BothOwnersPointAtTheOneMovedBlock) {
  SharedBlockCase c = GetParam();
  RunOutput out = run([c] {
    std::string owner = c.owner;
    bool constructor = owner == "G4";
    addr_t record = constructor ? 0 : test_record(owner);
    uint32_t pointers = constructor ? 4 : uint32_t(record_pointers(record));
    uint32_t w0 = constructor ? hnf_word(test_constructor(4), 4) : record + 2;
    std::map<char, uint32_t> words = {{'A', 3}, {'B', 3}, {'K', 3}, {'V', 2}};
    Layout l(enter_compaction_mode(32));
    std::map<char, addr_t> at;
    for (const char *p = c.order; *p; ++p) at[*p] = l.reserve(words[*p]);
    if (at.count('V')) put_node(at['V'], {INT + 2, 1000});
    // V is referred to by the block's first word when that is a pointer,
    // else by A's word 1 when that is one.
    uint32_t k0 = pointers >= 2 ? at['V'] : 1;
    put_node(at['K'], {k0, pointers >= 3 ? small_integers + 8 * 3 : 2, pointers >= 4 ? small_integers + 8 * 4 : 3});
    uint32_t a1 = pointers >= 2 ? small_integers + 8 : pointers == 1 ? at['V'] : 11;
    uint32_t b1 = pointers >= 1 ? small_integers + 16 : 22;
    put_node(at['A'], {w0, a1, at['K']});
    put_node(at['B'], {w0, b1, at['K']});
    push_a(at['A']);
    push_a(at['B']);
    bool v_live = pointers >= 1;
    compact_and_read(2);
    addr_t a = a_slot(1), b = a_slot(0);
    EXPECT_EQ(word(a, 2), word(b, 2));
    std::map<char, addr_t> now = {{'A', a}, {'B', b}, {'K', word(a, 2)}};
    std::vector<Placed> placed;
    for (const char *p = c.order; *p; ++p)
      if (*p != 'V' || v_live) placed.push_back({*p, at[*p], words[*p]});
    if (v_live) now['V'] = pointers >= 2 ? word(word(a, 2)) : word(a, 1);
    expect_slid_in_order(placed, now);
  });
  EXPECT_EQ(out.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    BlockAboveBelowAndBetween, SharedBlocks,
    ::testing::Values(SharedBlockCase{"G4", "KABV"}, SharedBlockCase{"G4", "AKBV"}, SharedBlockCase{"G4", "ABKV"},
                      SharedBlockCase{"G4", "VBAK"}, SharedBlockCase{"aaai", "KABV"},
                      SharedBlockCase{"aaai", "ABKV"}, SharedBlockCase{"aaai", "BKVA"},
                      SharedBlockCase{"aiii", "KABV"}, SharedBlockCase{"aiii", "AKBV"},
                      SharedBlockCase{"aiii", "ABKV"}, SharedBlockCase{"aiii", "VKBA"},
                      SharedBlockCase{"iiii", "KAB"}, SharedBlockCase{"iiii", "AKB"}, SharedBlockCase{"iiii", "ABK"}));

TEST(CompactGc, CyclicListIsMarkedOnceAndStaysCyclic) {
  RunOutput out = run([] {
    Layout l(enter_compaction_mode(64));
    addr_t cells[5], heads[5];
    for (int i = 0; i < 5; ++i) {
      l.reserve(1 + i % 2);  // garbage between the nodes
      cells[i] = l.reserve(3);
      heads[i] = l.put({INT + 2, uint32_t(100 + i)});
    }
    for (int i = 0; i < 5; ++i) put_node(cells[i], {hnf_word(_Cons, 2), heads[i], cells[(i + 1) % 5]});
    push_a(cells[2]);
    compact_and_read(1);
    addr_t first = a_slot(0), cell = first;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(word(word(cell, 1), 1), uint32_t(100 + (2 + i) % 5));
      cell = word(cell, 2);
    }
    EXPECT_EQ(cell, first);
    EXPECT_EQ(hp - heap_p3, 5u * (3 + 2) * 4);
  });
  EXPECT_EQ(out.err, "");
}

struct ArrayCase {
  const char *name;
  const char *element;  // "" boxed, "INT", "BOOL", "REAL", or a record type
  uint32_t count;
};

void PrintTo(const ArrayCase &c, std::ostream *os) { *os << c.name; }

class ArraysAfterCompaction : public ::testing::TestWithParam<ArrayCase> {};

// Marking moves an array's header and regroups mixed record elements; the
// compaction puts both back.
TEST_P(ArraysAfterCompaction, KeepTheirLayout) {
  ArrayCase c = GetParam();
  RunOutput out = run([c] {
    std::string element = c.element;
    uint32_t e = 0, size = 1, pointers = 1;
    if (element == "INT" || element == "BOOL" || element == "REAL") {
      e = (element == "INT" ? INT : element == "BOOL" ? BOOL : REAL) + 2;
      size = element == "REAL" ? 2 : 1;
      pointers = 0;
    } else if (!element.empty()) {
      addr_t r = test_record(element);
      e = r + 2;
      size = uint32_t(record_size(r));
      pointers = uint32_t(record_pointers(r));
    }
    uint32_t body = e == BOOL + 2 ? (c.count + 3) / 4 : c.count * size;
    Layout l(enter_compaction_mode(3 + body + 2 * c.count * size + 8));
    addr_t array = l.reserve(3 + body);
    put_node(array, {_ARRAY__ + 2, c.count, e});
    for (uint32_t i = 0; i < body; ++i) {
      bool pointer = i % size < pointers;
      word(array, 3 + i) = pointer ? l.put({INT + 2, 2000 + i}) : 7000 + i;
    }
    push_a(array);
    compact_and_read(1);
    addr_t moved = a_slot(0);
    EXPECT_EQ(moved, heap_p3);
    EXPECT_EQ(word(moved, 1), c.count);
    EXPECT_EQ(word(moved, 2), e);
    for (uint32_t i = 0; i < body; ++i) {
      if (i % size < pointers) {
        EXPECT_EQ(word(word(moved, 3 + i), 1), 2000 + i) << "word " << i;
      } else if (e != BOOL + 2) {
        EXPECT_EQ(word(moved, 3 + i), 7000 + i) << "word " << i;
      }
    }
  });
  EXPECT_EQ(out.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    EveryElementKind, ArraysAfterCompaction,
    ::testing::Values(ArrayCase{"ThreeRecordsOfOnePointerAndTwoIntegers", "aii", 3},
                      ArrayCase{"EmptyBoxed", "", 0}, ArrayCase{"OneBoxed", "", 1}, ArrayCase{"FourBoxed", "", 4},
                      ArrayCase{"RecordsOfPointers", "aa", 3}, ArrayCase{"RecordsWithoutPointers", "ii", 3},
                      ArrayCase{"MixedRecordsWithAReal", "aari", 4}, ArrayCase{"OneMixedRecord", "aai", 1},
                      ArrayCase{"EmptyRecords", "aii", 0}, ArrayCase{"Integers", "INT", 3},
                      ArrayCase{"Booleans", "BOOL", 5}, ArrayCase{"Reals", "REAL", 2}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CompactGc, TupleSelectorOverAnEvaluatedTupleIsReplacedByTheComponent) {
  RunOutput out = run([] {
    Layout l(enter_compaction_mode(32));
    addr_t first = l.put({INT + 2, 300});
    addr_t second = l.put({INT + 2, 301});
    addr_t tuple = l.put({hnf_word(_Tuple, 2), first, second});
    addr_t selector = l.put({n__S_P2, tuple, 0});
    push_a(selector);
    compact_and_read(1);
    EXPECT_EQ(word(a_slot(0)), INT + 2);
    EXPECT_EQ(word(a_slot(0), 1), 301u);
    EXPECT_EQ(hp - heap_p3, 8u);  // the tuple, the selector and the first component are gone
  });
  EXPECT_EQ(out.err, "");
}

TEST(CompactGc, TupleSelectorOverAnUnevaluatedTupleSurvives) {
  RunOutput out = run([] {
    Layout l(enter_compaction_mode(32));
    addr_t x = l.put({INT + 2, 400});
    addr_t closure = l.put({test_closure_code(1), x, 0});
    addr_t selector = l.put({n__S_P1, closure, 0});
    push_a(selector);
    compact_and_read(1);
    addr_t s = a_slot(0);
    EXPECT_EQ(word(s), n__S_P1);
    EXPECT_EQ(word(word(s, 1)), test_closure_code(1));
    EXPECT_EQ(word(word(word(s, 1), 1), 1), 400u);
  });
  EXPECT_EQ(out.err, "");
}

// A tuple marked before its selector is reached keeps its block's words
// rearranged by marking: the selector must wait for the next collection.
TEST(CompactGc, SelectorOverATupleMarkedAlreadyWaits) {
  RunOutput out = run([] {
    Layout l(enter_compaction_mode(32));
    addr_t block = l.put({small_integers + 16, small_integers + 24});
    addr_t tuple = l.put({hnf_word(_Tuple, 3), small_integers + 8, block});
    addr_t selector = l.put({n__S_P3, tuple, 0});
    push_a(tuple);
    push_a(selector);
    compact_and_read(2);
    EXPECT_EQ(word(a_slot(0)), n__S_P3);
    EXPECT_EQ(word(a_slot(0), 1), a_slot(1));
    collect_0();  // copying now: the tuple is copied before the selector is reached
    EXPECT_EQ(word(a_slot(0)), n__S_P3);
  });
  EXPECT_EQ(out.err, "");
}

TEST(CompactGc, RecordSelectorsAreReducedOverEvaluatedRecords) {
  RunOutput out = run([] {
    addr_t r = test_record("aai");
    Layout l(enter_compaction_mode(32));
    addr_t field = l.put({INT + 2, 500});
    addr_t block = l.put({small_integers, 77});
    addr_t record = l.put({r + 2, field, block});
    addr_t pointer_selector = l.put({test_record_selector("aai", 1), record, 0});
    addr_t basic_selector = l.put({test_record_selector("aai", 3), record, 0});
    push_a(pointer_selector);
    push_a(basic_selector);
    compact_and_read(2);
    EXPECT_EQ(word(a_slot(1), 1), 500u);
    EXPECT_EQ(word(a_slot(0)), INT + 2);  // the selector node now holds the value
    EXPECT_EQ(word(a_slot(0), 1), 77u);
    EXPECT_EQ(hp - heap_p3, 16u);
  });
  EXPECT_EQ(out.err, "");
}

// A selector whose tuple holds the selector itself must not become an
// indirection to itself.
TEST(CompactGc, SelectorThatSelectsItselfStays) {
  RunOutput out = run([] {
    Layout l(enter_compaction_mode(32));
    addr_t tuple = l.reserve(3);
    addr_t selector = l.put({n__S_P1, tuple, 0});
    put_node(tuple, {hnf_word(_Tuple, 2), selector, small_integers});
    push_a(selector);
    compact_and_read(1);
    EXPECT_EQ(word(a_slot(0)), n__S_P1);
    collect_0();  // and the copying collector alike
    EXPECT_EQ(word(a_slot(0)), n__S_P1);
    EXPECT_EQ(word(word(word(a_slot(0), 1), 1)), n__S_P1);
  });
  EXPECT_EQ(out.err, "");
}

TEST(CompactGc, LiveObjectsKeepTheirOrderFromHeapP3) {
  RunOutput out = run([] {
    addr_t ai = test_record("ai");
    Layout l(enter_compaction_mode(64));
    std::vector<Placed> placed;
    auto place = [&](char name, std::initializer_list<uint32_t> words) {
      l.reserve(2);  // garbage
      placed.push_back({name, l.put(words), uint32_t(words.size())});
    };
    place('c', {test_closure_code(2), small_integers, static_characters});
    place('s', {_STRING__ + 2, 5, 0x6c6c6568, 0x6f});
    place('k', {hnf_word(_Cons, 2), small_integers, static_node(_Nil)});
    place('r', {REAL + 2, 0, 0x40000000});
    place('d', {ai + 2, small_integers, 9});
    place('a', {_ARRAY__ + 2, 2, INT + 2, 1, 2});
    place('h', {_reserve, 0, 0});
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) push_a(it->old_address);
    compact_and_read(uint32_t(placed.size()));
    std::map<char, addr_t> now;
    for (size_t i = 0; i < placed.size(); ++i) now[placed[i].name] = a_slot(int(i));
    expect_slid_in_order(placed, now);
    EXPECT_EQ(now['c'], heap_p3);
  });
  EXPECT_EQ(out.err, "");
}

TEST(CompactGc, ReportsTheHeapUseAfterACompaction) {
  RunOutput out = run(
      [] {
        Layout l(enter_compaction_mode(8));
        push_a(l.put({INT + 2, 1000}));
        collect_0();
      },
      TIREL_FLAG_SHOW_GC);
  // The live integer and the request of collect_0 (8 words).
  std::string last = out.err.substr(out.err.rfind("Heap use"));
  EXPECT_EQ(last, "Heap use after garbage collection: 40 Bytes.\r\n");
}

// --- After a compaction -------------------------------------------------------
//
// r is the number of free words left after the request: the run ends when
// 40 r < heap size; the collector returns to copying when 160 r > 31 × heap
// size.  Each case puts r just on one side of a boundary.

enum class Outcome { kHeapFull, kStays, kCopying };

struct AfterCase {
  const char *name;
  uint32_t live_percent;  // of the heap's words, in one live array
  int64_t r;
  Outcome outcome;
};

void PrintTo(const AfterCase &c, std::ostream *os) { *os << c.name; }

class AfterCompaction : public ::testing::TestWithParam<AfterCase> {};

TEST_P(AfterCompaction, DecidesByTheFreeWordsLeft) {
  AfterCase c = GetParam();
  int mode_after = -9;
  RunOutput out = run([&] {
    uint32_t live = uint32_t(kHeapSize) / 4 * c.live_percent / 100;
    addr_t array = enter_compaction_mode(live);
    put_node(array, {_ARRAY__ + 2, live - 3, INT + 2});
    push_a(array);
    int64_t request = int64_t(8 * heap_size_33) - live - c.r;
    ASSERT_GT(request, 8);
    ASSERT_EQ(collector_mode_now(), -1);
    collect_0l(hp + 4 * uint32_t(request) - 32);
    mode_after = collector_mode_now();
    EXPECT_EQ(a_slot(0), heap_p3);
    EXPECT_EQ(hp, heap_p3 + 4 * live);
    EXPECT_LE(hp + 4 * uint32_t(request), heap_end_after_gc);
  });
  switch (c.outcome) {
    case Outcome::kHeapFull:
      EXPECT_EQ(out.err, "Heap full.\r\n");
      break;
    case Outcome::kStays:
      EXPECT_EQ(out.err, "");
      EXPECT_EQ(mode_after, -1);
      break;
    case Outcome::kCopying:
      EXPECT_EQ(out.err, "");
      EXPECT_TRUE(mode_after == 0 || mode_after == 2) << mode_after;
      break;
  }
}

constexpr int64_t kTenPercent = (kHeapSize + 39) / 40;        // the least r with 40 r >= heap size
constexpr int64_t kSeventySevenPercent = 31LL * kHeapSize / 160;  // the largest r with 160 r <= 31 heap size

INSTANTIATE_TEST_SUITE_P(
    Boundaries, AfterCompaction,
    ::testing::Values(AfterCase{"LessThanTenPercentFree", 50, kTenPercent - 1, Outcome::kHeapFull},
                      AfterCase{"TenPercentFree", 50, kTenPercent, Outcome::kStays},
                      AfterCase{"NoRoomAtAll", 50, -1, Outcome::kHeapFull},
                      AfterCase{"SeventySevenAndAHalfPercentFree", 10, kSeventySevenPercent, Outcome::kStays},
                      AfterCase{"MoreThanSeventySevenAndAHalfPercentFree", 10, kSeventySevenPercent + 1,
                                Outcome::kCopying}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
