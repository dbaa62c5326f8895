// The copying collector: one case per row of the copy table, sharing and
// cycles, the switch rule at its edge, the statistics lines and the ends of
// a run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "runtime/collector.h"
#include "runtime/eval.h"
#include "support/test_support.h"

using namespace tirel;
using namespace tirel::test;

namespace {

// Where a node lands in to-space after the collection.
enum class Place { Bottom, Top, Static, Unmoved };

// One row of the copy table. build runs inside a run and its result goes on the A stack; after one
// collect_0, check gets the address found in that slot. words counts just the root node's own
// words, not what it points at, and stays 0 for rows whose root ends outside the heap.
struct CopyCase {
  const char *name;
  std::function<addr_t()> build;            // returns the root node
  Place place;
  uint32_t words;                            // words of the root node itself
  std::function<void(addr_t)> check;         // reads the copied graph
};

addr_t to_space_start() { return heap_p1; }  // after the swap
addr_t to_space_end() { return heap_p1 + semi_space_size; }

// The words are stored exactly as given, and nothing protects them while allocate runs. Pass
// numbers, code addresses and static addresses, not fresh heap nodes, which a collection in
// allocate would move.
addr_t make_words(std::initializer_list<uint32_t> words) {
  addr_t n = allocate(uint32_t(words.size()));
  uint32_t i = 0;
  for (uint32_t w : words) word(n, i++) = w;
  return n;
}

// Makes one code block per arity and keeps it, so a check can call this again and compare with the
// same address. The arity indexes the cache and must be 0 to 7; a zero entry means not made yet.
addr_t code_of_arity(int arity) {
  static addr_t codes[8];
  if (!codes[arity]) codes[arity] = make_code([] {}, arity);
  return codes[arity];
}

// Record field selectors: kind −4 (pointer field 1) and −3 (basic field 2,
// written into the selector node as an INT).
addr_t pointer_field_selector() {
  static addr_t code;
  if (!code) {
    // The selection itself: the record comes in A0 and is replaced there by its first field. The
    // code built around it has an empty body, since these tests collect the selector closure but
    // never evaluate it.
    addr_t select = make_code([] { A0 = word(A0, 1); }, 0);
    addr_t d = define_descriptor("_sel0_R2", 1, select);
    code = make_code([] {}, -4, d);
  }
  return code;
}
addr_t basic_field_selector() {
  static addr_t code;
  if (!code) {
    // Here the result is not an existing node: the raw number in word 2 of the record (A0) is
    // boxed by overwriting the node in A1 with an integer.
    addr_t select = make_code([] {
      word(A1, 0) = INT + 2;
      word(A1, 1) = word(A0, 2);
    }, 0);
    addr_t d = define_descriptor("_sel1_R2", 1, select);
    code = make_code([] {}, -3, d);
  }
  return code;
}

// Both fields fit in the node itself: descriptor, pointer, integer. The static makes sure the
// record is defined once, however many runs use it.
addr_t rec2() {
  static addr_t r = define_record("R2", "ai");
  return r;
}
// With four fields the node holds the first one and the address of a separate block with the other
// three.
addr_t rec4() {
  static addr_t r = define_record("R4", "aiii");
  return r;
}
addr_t just() {
  static addr_t d = define_constructor("Just", 1);
  return d;
}
addr_t four() {
  static addr_t d = define_constructor("Four", 4);
  return d;
}

int32_t int_of(addr_t n) { return sword(n + 4); }

// words is the size of the whole node, three header words included. Word i is filled with i in
// each of its bytes (word 5 is 0x05050505), so a check can tell that it kept its place; from i =
// 256 on the product wraps, which is harmless in unsigned arithmetic. Where elements hold
// pointers, the caller must overwrite the filler before anything can collect.
addr_t make_array(uint32_t element_descriptor, uint32_t count, uint32_t words) {
  addr_t a = allocate(words);
  word(a, 0) = _ARRAY__ + 2;
  word(a, 1) = count;
  word(a, 2) = element_descriptor;
  for (uint32_t i = 3; i < words; ++i) word(a, i) = 0x01010101 * i;
  return a;
}

std::vector<CopyCase> copy_cases() {
  // Nodes without pointers, such as numbers, strings and unboxed arrays, are expected at the top
  // of to-space, and nodes with pointers to follow at the bottom. Selectors and indirections land
  // where the node they reduce to belongs. The closure of arity 0 and the black hole take three
  // words though two are filler, so their checks read just the first word.
  return {
      {"closure of arity 0", [] { return make_words({code_of_arity(0), 0xdead, 0xbeef}); }, Place::Top, 3,
       [](addr_t n) { EXPECT_EQ(word(n), code_of_arity(0)); }},
      {"black hole", [] { return make_words({_reserve, 0xdead, 0xbeef}); }, Place::Top, 3,
       [](addr_t n) { EXPECT_EQ(word(n), _reserve); }},
      {"closure of arity 1", [] { return make_closure(code_of_arity(1), {make_int(100)}); }, Place::Bottom, 3,
       [](addr_t n) { EXPECT_EQ(int_of(word(n, 1)), 100); }},
      {"closure of arity 4", [] {
         return make_closure(code_of_arity(4), {make_int(1), make_int(2), make_int(3), make_int(4)});
       }, Place::Bottom, 5,
       [](addr_t n) {
         // Integers up to 32 become static nodes of 8 bytes each, so argument 4 is found at
         // small_integers + 32.
         for (int i = 1; i <= 4; ++i) EXPECT_EQ(word(n, i), small_integers + 8 * i);
       }},
      {"black hole c4 keeps its arguments", [] {
         // 40 is too large for a static node, so the last argument must be read through a heap
         // node that was copied as well.
         return make_closure(c4, {make_int(1), make_int(2), make_int(3), make_int(40)});
       }, Place::Bottom, 5, [](addr_t n) { EXPECT_EQ(int_of(word(n, 4)), 40); }},
      {"small integer", [] { return make_words({INT + 2, 5}); }, Place::Static, 0,
       [](addr_t n) { EXPECT_EQ(n, small_integers + 40); }},
      {"integer", [] { return make_words({INT + 2, 33}); }, Place::Top, 2,
       [](addr_t n) { EXPECT_EQ(int_of(n), 33); }},
      {"negative integer", [] { return make_words({INT + 2, uint32_t(-1)}); }, Place::Top, 2,
       [](addr_t n) { EXPECT_EQ(int_of(n), -1); }},
      {"character", [] { return make_words({CHAR + 2, 'a'}); }, Place::Static, 0,
       [](addr_t n) { EXPECT_EQ(n, static_characters + 8 * 'a'); }},
      {"boolean", [] { return make_bool(true); }, Place::Top, 2, [](addr_t n) { EXPECT_EQ(word(n, 1), 1u); }},
      {"real", [] { return make_real(2.5); }, Place::Top, 3,
       [](addr_t n) { EXPECT_EQ(read_double(n + 4), 2.5); }},
      {"nullary constructor", [] { return make_words({_Nil + 2}); }, Place::Static, 0,
       [](addr_t n) { EXPECT_EQ(n, static_node(_Nil)); }},
      {"heap string", [] { return make_string("hello"); }, Place::Top, 4,
       [](addr_t n) { EXPECT_EQ(std::string(reinterpret_cast<char *>(host(n + 8)), 5), "hello"); }},
      {"static string", [] { return true_string; }, Place::Unmoved, 0,
       [](addr_t n) { EXPECT_EQ(n, true_string); }},
      {"boxed array", [] {
         addr_t a = make_array(0, 2, 5);
         // An element descriptor of 0 means boxed elements, so both filler words must become real
         // node addresses before the collection.
         word(a, 3) = word(a, 4) = small_integers + 8;
         return a;
       }, Place::Bottom, 5, [](addr_t n) { EXPECT_EQ(word(n, 4), small_integers + 8); }},
      {"integer array", [] { return make_array(INT + 2, 3, 6); }, Place::Top, 6,
       [](addr_t n) { EXPECT_EQ(word(n, 5), 0x01010101u * 5); }},
      {"boolean array", [] { return make_array(BOOL + 2, 5, 5); }, Place::Top, 5,
       [](addr_t n) { EXPECT_EQ(word(n, 4), 0x01010101u * 4); }},
      {"real array", [] { return make_array(REAL + 2, 2, 7); }, Place::Top, 7,
       [](addr_t n) { EXPECT_EQ(word(n, 6), 0x01010101u * 6); }},
      {"record array", [] {
         static addr_t r = define_record("E3", "aii");
         addr_t a = make_array(r + 2, 2, 9);
         // An element takes three words, one pointer and two integers, so the pointers of the two
         // elements are words 3 and 6 of the 9. The check on word 7 shows that the integers stay
         // beside their own pointer.
         word(a, 3) = word(a, 6) = small_integers + 8 * 9;
         return a;
       }, Place::Bottom, 9,
       [](addr_t n) {
         EXPECT_EQ(word(n, 6), small_integers + 72);
         EXPECT_EQ(word(n, 7), 0x01010101u * 7);
       }},
      {"constructor of 1 argument", [] { return make_constructor(just(), {make_int(100)}); }, Place::Bottom, 2,
       [](addr_t n) { EXPECT_EQ(int_of(word(n, 1)), 100); }},
      {"constructor of 2 arguments", [] { return make_cons(make_int(1), nil_node()); }, Place::Bottom, 3,
       [](addr_t n) { EXPECT_EQ(word(n, 2), static_node(_Nil)); }},
      {"constructor of 4 arguments", [] {
         return make_constructor(four(), {make_int(1), make_int(2), make_int(3), make_int(4)});
       }, Place::Bottom, 6,
       [](addr_t n) {
         EXPECT_EQ(word(n, 2), n + 12);  // the args block directly behind
         // Words 3 to 5 are the block with arguments 2 to 4, so word 5 is argument 4, the static
         // integer at 8 * 4 = 32.
         EXPECT_EQ(word(n, 5), small_integers + 32);
       }},
      {"record of 2 words", [] {
         // The integer waits on the A stack because allocate may collect and move it; pop_a then
         // gives its current address.
         push_a(make_int(100));
         addr_t r = allocate(3);
         word(r, 0) = rec2() + 2;
         word(r, 1) = pop_a();
         word(r, 2) = 7;
         return r;
       }, Place::Bottom, 3,
       [](addr_t n) {
         EXPECT_EQ(int_of(word(n, 1)), 100);
         EXPECT_EQ(word(n, 2), 7u);
       }},
      {"record of 4 words", [] {
         push_a(make_int(100));
         // Block and node come from one allocation, so no collection can fall between them. The
         // block is put first, the reverse of the order expected in the copy, where it must follow
         // the node.
         addr_t block = allocate(6);
         addr_t r = block + 12;
         word(block, 0) = 1;  // a basic first word with bit 0 set
         word(block, 1) = 2;
         word(block, 2) = 3;
         word(r, 0) = rec4() + 2;
         word(r, 1) = pop_a();
         word(r, 2) = block;
         return r;
       }, Place::Bottom, 6,
       [](addr_t n) {
         EXPECT_EQ(int_of(word(n, 1)), 100);
         EXPECT_EQ(word(n, 2), n + 12);
         EXPECT_EQ(word(n + 12, 0), 1u);
         EXPECT_EQ(word(n + 12, 2), 3u);
       }},
      {"indirection chain", [] {
         // Three indirections of both kinds lead to the cons. None may remain, so the root slot
         // must point at the cons; _Cons + 18 is the first word of a cons with its two arguments.
         addr_t end = make_cons(make_int(1), nil_node());
         addr_t a = make_closure(_indirection, {end});
         addr_t b = make_closure(ind_indirection, {a});
         return make_closure(_indirection, {b});
       }, Place::Bottom, 3, [](addr_t n) { EXPECT_EQ(word(n), _Cons + 18); }},
      {"selector over an evaluated pair", [] {
         // The selected component is 7, so the selector gives way to the static node at 8 * 7 = 56
         // and nothing is left in the heap.
         addr_t pair = make_constructor(_Tuple, {make_int(1), make_int(7)});
         return make_closure(n__S_P2, {pair});
       }, Place::Static, 0, [](addr_t n) { EXPECT_EQ(n, small_integers + 56); }},
      {"selector over an evaluated triple", [] {
         // The third component lies in the separate args block, unlike the pair's second, which is
         // in the node itself.
         addr_t triple = make_constructor(_Tuple, {make_int(1), make_int(2), make_cons(make_int(3), nil_node())});
         return make_closure(n__S_P3, {triple});
       }, Place::Bottom, 3, [](addr_t n) { EXPECT_EQ(word(n), _Cons + 18); }},
      {"selector over an unevaluated tuple", [] {
         // The selector's argument is a closure, not a tuple, although a tuple lies inside it.
         // There is nothing to select from yet, so the selector must be copied as it is.
         addr_t pair = make_constructor(_Tuple, {make_int(1), make_int(7)});
         return make_closure(n__S_P2, {make_closure(code_of_arity(1), {pair})});
       }, Place::Bottom, 3, [](addr_t n) { EXPECT_EQ(word(n), n__S_P2); }},
      {"pointer field selector over a record", [] {
         push_a(make_cons(make_int(4), nil_node()));
         addr_t r = allocate(3);
         word(r, 0) = rec2() + 2;
         word(r, 1) = pop_a();
         word(r, 2) = 9;
         return make_closure(pointer_field_selector(), {r});
       }, Place::Bottom, 3, [](addr_t n) { EXPECT_EQ(word(n), _Cons + 18); }},
      {"basic field selector over a record", [] {
         addr_t r = allocate(3);
         word(r, 0) = rec2() + 2;
         // This address is static, so it needs no place on the A stack. The other field, 1000, is
         // above 32, so the result stays a two-word heap integer.
         word(r, 1) = small_integers;
         word(r, 2) = 1000;
         return make_closure(basic_field_selector(), {r});
       }, Place::Top, 2, [](addr_t n) { EXPECT_EQ(int_of(n), 1000); }},
  };
}

TEST(CopyGC, EveryRowOfTheCopyTable) {
  // Static, so that the body can reach the row without a capture. It points into cases, which must
  // outlive the loop.
  static const CopyCase *current;
  auto cases = copy_cases();
  for (const CopyCase &c : cases) {
    current = &c;
    RunOutput r = run_machine([] {
      push_a(current->build());
      collect_0();
      addr_t n = a_slot(0);
      switch (current->place) {
        case Place::Bottom:
          EXPECT_EQ(n, to_space_start());
          // At least, not exactly: whatever the root points at may have been copied behind it.
          EXPECT_GE(hp, to_space_start() + 4 * current->words);
          break;
        case Place::Top:
          EXPECT_EQ(n, to_space_end() - 4 * current->words);
          // The heap pointer still at the start shows that nothing was copied to the bottom.
          EXPECT_EQ(hp, to_space_start());
          break;
        case Place::Static:
        case Place::Unmoved:
          EXPECT_FALSE(in_heap_block(n));
          EXPECT_EQ(hp, to_space_start());
          break;
      }
      current->check(n);
    });
    EXPECT_EQ(r.err, "") << c.name;
    // HasFailure stays true once a check has failed, so going on would blame the later rows too.
    if (HasFailure()) {
      ADD_FAILURE() << "in case: " << c.name;
      break;
    }
  }
}

TEST(CopyGC, SharingAndCyclesAreKept) {
  RunOutput r = run_machine([] {
    // Two nodes sharing one args block, as after a fill.
    addr_t a = make_constructor(four(), {make_int(1), make_int(2), make_int(3), make_cons(make_int(4), nil_node())});
    push_a(a);
    addr_t b = allocate(3);
    // The source is read from the A stack again because the allocation before it may have moved a.
    // The fill leaves b with the same block address; its own first argument, set next, shows that
    // the two nodes stay distinct.
    fill(b, a_slot(0));
    word(b, 1) = small_integers + 8 * 9;
    push_a(b);
    // Two records sharing one block.
    addr_t block = allocate(6);
    word(block, 0) = 1;
    word(block, 1) = 2;
    word(block, 2) = 3;
    addr_t r1 = block + 12;
    word(r1, 0) = rec4() + 2;
    word(r1, 1) = small_integers;
    word(r1, 2) = block;
    push_a(r1);
    addr_t r2 = allocate(3);
    fill(r2, a_slot(0));
    push_a(r2);
    // A cyclic list: xs = 1 : 2 : xs.
    addr_t second = make_cons(make_int(2), nil_node());
    // The tail is nil for now because the first cell does not exist yet. The slot keeps this cell
    // reachable, and its address current, while the first one is allocated.
    push_a(second);
    addr_t first = make_cons(make_int(1), ASlot{0});
    // Closes the cycle and drops the slot, so the second cell is now reachable just through the
    // first.
    word(pop_a(), 2) = first;
    push_a(first);

    // The second collection starts from the layout the first one made and copies it back into the
    // other semi-space.
    collect_0();
    collect_0();
    // Pops in the reverse order of the pushes.
    addr_t xs = pop_a(), r2n = pop_a(), r1n = pop_a(), bn = pop_a(), an = pop_a();
    EXPECT_EQ(word(an, 2), word(bn, 2));
    EXPECT_NE(an, bn);
    EXPECT_EQ(word(bn, 1), small_integers + 72);
    EXPECT_EQ(word(word(word(an, 2), 2), 0), _Cons + 18);
    EXPECT_EQ(word(r1n, 2), word(r2n, 2));
    EXPECT_EQ(word(word(r1n, 2), 0), 1u);
    EXPECT_EQ(word(word(r1n, 2), 2), 3u);
    EXPECT_EQ(word(word(xs, 2), 2), xs);
    EXPECT_EQ(int_of(word(word(xs, 2), 1)), 2);
  });
  EXPECT_EQ(r.err, "");
}

TEST(CopyGC, CafBlocksAreRoots) {
  static addr_t block = define_caf_block(2);
  RunOutput r = run_machine([] {
    // The slots get valid static addresses before the block is registered, because the allocations
    // below may already collect and scan them.
    word(block, 1) = word(block, 2) = small_integers;
    register_caf_block(block);
    word(block, 1) = make_int(1000);
    word(block, 2) = make_string("caf");
    collect_0();
    collect_0();
    EXPECT_EQ(int_of(word(block, 1)), 1000);
    // Nothing is on the A stack, so the integer could survive in the heap just through the block.
    EXPECT_TRUE(in_heap_block(word(block, 1)));
    EXPECT_EQ(word(word(block, 2), 1), 3u);
  });
  EXPECT_EQ(r.err, "");
}

// The switch rule: with r = free words after the request, copying continues
// when 160 r >= 11 × heap size.  Heap size 1048640 makes 11/160 of it whole.
TEST(CopyGC, SwitchRuleAtItsEdge) {
  static int32_t excess;
  static int8_t mode_after;
  static int32_t r_edge;
  for (excess = 0; excess >= -1; --excess) {
    RunOptions options;
    options.heap_size = 1048640;
    options.flags = TIREL_FLAG_SHOW_GC;
    RunOutput r = run_machine([] {
      uint32_t n = 1000;
      push_a(make_array(INT + 2, n, 3 + n));
      // 11 * 1048640 / 160 is 72094 exactly. With one word less, 160 * 72093 falls short of 11
      // times the heap size by 160.
      r_edge = 11 * heap_size / 160;
      ASSERT_EQ(int64_t(r_edge) * 160, 11 * int64_t(heap_size));
      int32_t free_after = int32_t(semi_space_size / 4) - int32_t(3 + n);
      uint32_t request = uint32_t(free_after - (r_edge + excess));
      // The request is passed as an address 32 bytes below its end, so 32 is taken off after
      // turning words into bytes.
      collect_0l(hp + 4 * request - 32);
      mode_after = collector_mode;
    }, options);
    // The use counts the request as well, so it is a semi-space less r. At the edge that is 4 *
    // (130048 - 72094) = 231816 bytes; one word below it, 4 * (131080 - 72093) = 235948, where
    // 131080 words are half of the heap.
    std::string line = "Heap use after garbage collection: " +
                       std::to_string(excess == 0 ? 4 * (16 * int64_t((1048640 - 3) / 129) - r_edge)
                                                  : 4 * (1048640 / 8 - (r_edge - 1))) + " Bytes.\r\n";
    if (excess == 0) {
      EXPECT_EQ(mode_after, 0) << "exactly 27.5 % free stays in copying mode";
    } else {
      EXPECT_EQ(mode_after, 1) << "one word less prepares compaction";
    }
    if (!std::getenv("TIREL_GC_STRESS")) EXPECT_EQ(r.err, line);
  }
}

TEST(CopyGC, StatisticsLines) {
  RunOptions options;
  options.flags = TIREL_FLAG_SHOW_GC | TIREL_FLAG_SHOW_STACK;
  RunOutput r = run_machine([] {
    push_a(make_int(100));
    push_a(make_int(200));
    collect_0();
    // collect_1 keeps A0 as a root too, which is why its line reports 12 bytes, three slots, after
    // the 8 of collect_0.
    A0 = make_int(300);
    collect_1();
  }, options);
  if (std::getenv("TIREL_GC_STRESS")) return;  // stress adds collections of its own
  const char *pattern =
      "A stack: 8 bytes\\. BC stack: [0-9]+ bytes\\.\r\n"
      "Heap use after garbage collection: [0-9]+ Bytes\\.\r\n"
      "A stack: 12 bytes\\. BC stack: [0-9]+ bytes\\.\r\n"
      "Heap use after garbage collection: [0-9]+ Bytes\\.\r\n";
  EXPECT_TRUE(::testing::internal::RE::FullMatch(r.err, pattern)) << r.err;
}

TEST(CopyGC, HeapFullEndsTheRun) {
  RunOptions options;
  options.heap_size = 64 << 10;
  RunOutput r = run_machine([] {
    push_a(nil_node());
    // The list stays reachable and grows by a cons and an integer each round, so no collection can
    // free it; the loop ends when the machine ends the run, with status 0.
    for (;;) {
      addr_t cell = make_cons(make_int(1000), ASlot{0});
      a_slot(0) = cell;
    }
  }, options);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Heap full.\r\n");
}

TEST(CopyGC, GarbageIsReclaimedAndValuesSurvive) {
  // Many collections of a small live list among much garbage.
  RunOptions options;
  options.heap_size = 128 << 10;
  RunOutput r = run_machine([] {
    push_a(nil_node());
    // A string takes 8 words, so the garbage alone is 640000 bytes, several times the heap. Every
    // hundredth round adds a cell, 200 in all.
    for (int i = 0; i < 20000; ++i) {
      make_string("garbage garbage garbage");
      if (i % 100 == 0) {
        addr_t cell = make_cons(make_int(i), ASlot{0});
        a_slot(0) = cell;
      }
    }
    int64_t sum = 0;
    // The walk allocates nothing, so l needs no slot on the A stack. The values 0, 100, up to
    // 19900 add up to 1990000.
    for (addr_t l = pop_a(); word(l) != _Nil + 2; l = word(l, 2)) sum += int_of(word(l, 1));
    w_print_int(int32_t(sum));
  }, options);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "1990000");
}

// Under GC stress of any period an explicit collect_ call collects: a heap
// node moves at every call, with no allocation in between.
TEST(CopyGC, StressNeverSwallowsAnExplicitCollection) {
  const char *outer = std::getenv("TIREL_GC_STRESS");
  // Copied, since the text getenv returned may not survive the setenv calls below. Later outer is
  // just tested for null, to choose between restoring and unsetting.
  std::string saved = outer ? outer : "";
  for (const char *period : {"1", "2", "3", "7"}) {
    SCOPED_TRACE(period);
    setenv("TIREL_GC_STRESS", period, 1);
    static int moves;
    moves = 0;
    RunOutput r = run_machine([] {
      // 1000 has no static node, so the integer must change semi-space at each copying collection;
      // a call that did not collect would leave the address as it was and the count below 6.
      push_a(make_int(1000));
      for (int i = 0; i < 6; ++i) {
        addr_t before = a_slot(0);
        collect_0();
        if (a_slot(0) != before) ++moves;
      }
      EXPECT_EQ(int_of(a_slot(0)), 1000);
    });
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(moves, 6);
  }
  if (outer) setenv("TIREL_GC_STRESS", saved.c_str(), 1);
  else unsetenv("TIREL_GC_STRESS");
}

}  // namespace
