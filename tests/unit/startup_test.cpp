// Start-up: option parsing, the argument vector, sizing, time format,
// descriptor layout and repeated runs.
#include <gtest/gtest.h>

#include "runtime/state.h"
#include "support/test_support.h"

using namespace tirel;
using namespace tirel::test;

namespace {

struct OptionCase {
  std::vector<std::string> args;
  int status;
  std::string out;
  uint32_t heap;                       // heap_size seen by the run (rounded up to a multiple of 8)
  int32_t flag_bits;
  std::vector<std::string> seen;       // what the program sees
};

constexpr uint32_t kNotRun = UINT32_MAX;
uint32_t seen_heap_size;
int32_t seen_flags;
void record_settings() {
  seen_heap_size = heap_size;
  seen_flags = flags;
}

TEST(Options, ParsingTable) {
  const std::vector<OptionCase> cases = {
      {{}, 0, "", 1 << 20, 0, {"program"}},
      {{"-h", "4m"}, 0, "", 4194304, 0, {"program"}},
      {{"-h", "4M"}, 0, "", 4194304, 0, {"program"}},
      {{"-h", "8k"}, 0, "", 8192, 0, {"program"}},
      {{"-h", "8K", "x"}, 0, "", 8192, 0, {"program", "x"}},
      {{"-h", "200000"}, 0, "", 200000, 0, {"program"}},
      {{"-h", "4x"}, -1, "Error in argument\r\n", 0, 0, {}},
      {{"-h", "m"}, -1, "Digit expected in argument\r\n", 0, 0, {}},
      {{"-h"}, -1, "Heapsize missing\r\n", 0, 0, {}},
      {{"-s"}, -1, "Stacksize missing\r\n", 0, 0, {}},
      {{"-s", "1k2"}, -1, "Error in argument\r\n", 0, 0, {}},
      {{"-h", "3000m"}, -1, "", 0, 0, {}},  // negative as a 32-bit value
      {{"-h", "2147483641"}, 0, "", 2147483648u, 0, {"program"}},
      {{"-h", "2147483647"}, 0, "", 2147483648u, 0, {"program"}},
      {{"-h", "2147483648"}, -1, "", 0, 0, {}},
      {{"-h", "4096m"}, -1, "", 0, 0, {}},       // 2^32: would wrap to 0
      {{"-h", "5000000000"}, -1, "", 0, 0, {}},  // would wrap to 705032704
      {{"-s", "4194304k"}, -1, "", 0, 0, {}},
      {{"-h", "99999999999999999999999k"}, -1, "", 0, 0, {}},
      {{"-t", "-gc", "foo", "-b"}, 0, "", 1 << 20, 8 | 2, {"program", "foo", "-b"}},
      {{"-b", "-st", "-nr"}, 0, "", 1 << 20, 1 | 4 | 16, {"program"}},
      {{"-b", "-sc", "-t", "-nt", "-gc", "-ngc", "-st", "-nst"}, 0, "", 1 << 20, 0, {"program"}},
      {{"-", "-t"}, 0, "", 1 << 20, 0, {"program", "-", "-t"}},
      {{"-x", "a"}, 0, "", 1 << 20, 0, {"program", "-x", "a"}},
      {{"-tt"}, 0, "", 1 << 20, 0, {"program", "-tt"}},
      {{"-t", "-hx"}, 0, "", 1 << 20, 8, {"program", "-hx"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    seen_heap_size = kNotRun;
    seen_flags = -1;
    RunOptions options;
    options.args = c.args;
    RunOutput r = run_main(record_settings, options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    if (c.status == 0) {
      EXPECT_EQ(seen_heap_size, c.heap);
      EXPECT_EQ(seen_flags & 31, c.flag_bits);
      EXPECT_EQ(seen_arguments(), c.seen);
    } else {
      EXPECT_EQ(seen_heap_size, kNotRun) << "the start rule must not run";
    }
  }
}

TEST(Options, TimeReportFormat) {
  const std::pair<uint32_t, const char *> cases[] = {
      {1234, "1.23"}, {5, "0.00"}, {60000, "60.00"}, {999, "0.99"}, {10, "0.01"}, {123456789, "123456.78"}};
  for (auto [ms, text] : cases) {
    char buffer[16];
    EXPECT_STREQ(format_seconds(ms, buffer), text) << ms;
  }
  RunOptions options;
  options.args = {"-t"};
  RunOutput r = run_main([] {}, options);
  EXPECT_TRUE(::testing::internal::RE::FullMatch(
      r.err, "Execution: [0-9]+\\.[0-9][0-9]  Garbage collection: [0-9]+\\.[0-9][0-9]  Total: "
             "[0-9]+\\.[0-9][0-9]\r\n"))
      << r.err;
}

struct Sizing {
  uint32_t h129, h33, copied, p1, p2, vector, end;
};
Sizing sizing;

TEST(Startup, SizingOfTwoMegabyteHeap) {
  RunOptions options;
  options.heap_size = 2097152;
  run_machine([] {
    sizing = {heap_size_129, heap_size_33, heap_copied_vector_size, heap_p1, heap_p2, heap_copied_vector,
              heap_end_after_gc};
    if (!std::getenv("TIREL_GC_STRESS")) EXPECT_EQ(end_heap, heap_end_after_gc - 32);
    EXPECT_EQ(hp, heap_p1);
    EXPECT_EQ(asp, stack_p);
    EXPECT_EQ(heap_p, heap_p1);
  }, options);
  EXPECT_EQ(sizing.h129, 16256u);
  EXPECT_EQ(sizing.h33, 63549u);
  EXPECT_EQ(sizing.copied, 16256u);
  EXPECT_EQ(sizing.vector - sizing.p1, 1040384u);   // the first semispace
  EXPECT_EQ(sizing.p2 - sizing.vector, 16256u);
  EXPECT_EQ(sizing.end, sizing.p1 + 1040384u);  // end_heap lies 32 bytes below
  EXPECT_EQ(32u * sizing.h33, 2033568u);            // the compaction area
}

// Heap sizes just below 2^31 round up to 2^31: the size and everything
// derived from it stay unsigned, and both layouts lie inside the block.
TEST(Startup, LayoutOfHeapsNearTwoGiB) {
  struct Seen {
    uint32_t heap_size, block, block_end, p2_end, compaction_area;
  };
  static Seen seen;
  for (int size : {2147483640, 2147483641, 2147483647}) {
    SCOPED_TRACE(size);
    seen = {};
    RunOptions options;
    options.heap_size = size;
    RunOutput r = run_checked([] {
      seen = {heap_size, heap_p, heap_mbp + heap_size + 7, heap_p2 + semi_space_size, 32 * heap_size_33};
    }, options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(seen.heap_size, size == 2147483640 ? 2147483640u : 2147483648u);
    EXPECT_LE(seen.p2_end, seen.block_end) << "the second semispace ends inside the block";
    EXPECT_LE(uint64_t(seen.block) + seen.compaction_area + seen.compaction_area / 32, seen.block_end)
        << "the compaction area and its mark vector fit the block";
  }
}

// A program's default sizes follow the rule of the options: a negative one
// (which would lay the semispaces outside the block) ends tirel_main with −1.
TEST(Startup, NegativeDefaultSizesAreRefused) {
  const struct {
    int heap, stack;
    const char *out;
  } cases[] = {
      {-8, 64 << 10, "Heap size out of range\r\n"},
      {int(0x80000000u), 64 << 10, "Heap size out of range\r\n"},
      {1 << 20, -4, "Stack size out of range\r\n"},
  };
  static bool ran;
  for (const auto &c : cases) {
    ran = false;
    RunOptions options;
    options.heap_size = c.heap;
    options.stack_size = c.stack;
    RunOutput r = run_main([] { ran = true; }, options);
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_FALSE(ran);
  }
}

TEST(Startup, StaticNodesAndStrings) {
  run_machine([] {
    for (uint32_t i = 0; i <= 32; ++i) {
      EXPECT_EQ(word(small_integers, 2 * i), INT + 2);
      EXPECT_EQ(word(small_integers, 2 * i + 1), i);
    }
    for (uint32_t c = 0; c < 256; ++c) EXPECT_EQ(word(static_characters, 2 * c + 1), c);
  });
  EXPECT_EQ(word(true_string, 0), _STRING__ + 2);
  EXPECT_EQ(word(true_string, 1), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(host(false_string + 8)), 5), "False");
  EXPECT_EQ(word(empty_string, 1), 0u);
  // The basic descriptors lie in this order, every other one after CHAR.
  EXPECT_LT(_ARRAY__, _STRING__);
  EXPECT_LT(_STRING__, REAL);
  EXPECT_LT(REAL, INT);
  EXPECT_LT(INT, BOOL);
  EXPECT_LT(BOOL, CHAR);
  for (uint32_t d : {ARRAY, _Nil, _Cons, _Tuple, tirel_FILE, tirel_EMPTY, _ind, e__system__dAP, d__S_P1})
    EXPECT_GT(d, CHAR);
}

TEST(Descriptors, ConsLayout) {
  addr_t d = _Cons;
  EXPECT_EQ(word(d - 12), d + 2);           // the static node
  EXPECT_EQ(half(d - 8), 0);
  EXPECT_EQ(half(d - 6), 2);                // arity
  addr_t name = word(d - 4);
  EXPECT_EQ(word(name), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(host(name + 4)), 4), "Cons");
  EXPECT_EQ(word(d), 0u);
  // Position 0: yet_args_needed_0, 1, 8; position 1: the builder, 2, 16.
  EXPECT_EQ(word(d + 4), yet_args_needed_0);
  EXPECT_EQ(half(d + 8), 1);
  EXPECT_EQ(half(d + 10), 8);
  EXPECT_NE(word(d + 12), yet_args_needed_0);
  EXPECT_EQ(half(d + 16), 2);
  EXPECT_EQ(half(d + 18), 16);
  // A full node holds D + 18, a partial application with one argument D + 10.
  EXPECT_EQ(hnf_word(d, 2), d + 18);
  EXPECT_EQ(hnf_word(d, 1), d + 10);
  EXPECT_EQ(args_held(d + 18), 2);
  EXPECT_EQ(descriptor_of(d + 18), d);
  EXPECT_EQ(args_held(d + 10), 1);
  EXPECT_EQ(word(d + 10 + 2), word(d + 12));  // the code that applies one more
  // _Nil: static node, arity 0, name "Nil".
  EXPECT_EQ(half(_Nil - 6), 0);
  EXPECT_EQ(word(word(_Nil - 4)), 3u);
  // FILE is a record "ii" of two words.
  EXPECT_EQ(half(tirel_FILE), 256 + 2);
  EXPECT_EQ(half(tirel_FILE + 2), 0);
  EXPECT_STREQ(reinterpret_cast<char *>(host(tirel_FILE + 4)), "ii");
  // _Tuple: position 31 is _hnf, positions 5 … 30 the general routine.
  EXPECT_EQ(word(_Tuple + 4 + 8 * 31), _hnf);
  EXPECT_EQ(word(_Tuple + 4 + 8 * 5), yet_args_needed);
  EXPECT_EQ(word(_Tuple + 4 + 8 * 4), yet_args_needed_4);
}

void nfib_s() {
  int32_t n = B0;
  if (n < 2) {
    B0 = 1;
    return;
  }
  B0 = n - 1;
  nfib_s();
  int32_t a = B0;
  B0 = n - 2;
  nfib_s();
  B0 = a + B0 + 1;
}

TEST(Startup, RepeatedRunsGiveTheSameResults) {
  std::vector<std::string> outputs;
  for (int run = 0; run < 3; ++run) {
    RunOutput r = run_machine([] {
      // Allocate enough to collect a few times, keep a list, count it.
      push_a(nil_node());
      for (int i = 0; i < 1000; ++i) {
        addr_t cell = make_cons(make_int(i), ASlot{0});
        a_slot(0) = cell;
      }
      int32_t sum = 0;
      for (addr_t l = pop_a(); word(l) != _Nil + 2; l = word(l, 2)) sum += sword(word(l, 1) + 4);
      B0 = 20;
      nfib_s();
      w_print_int(sum);
      w_print_char(' ');
      w_print_int(B0);
      w_print_char('\n');
    }, {.heap_size = 1 << 20});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    outputs.push_back(r.out);
  }
  EXPECT_EQ(outputs[0], "499500 21891\r\n");
  EXPECT_EQ(outputs[1], outputs[0]);
  EXPECT_EQ(outputs[2], outputs[0]);
}

TEST(Startup, NotEnoughMemory) {
  RunOptions options;
  options.heap_size = 2147483600;  // 2 GiB: the heap fits the image, the stack does not
  options.stack_size = 2147483000;
  bool ran = false;
  static bool *ran_p;
  ran_p = &ran;
  RunOutput r = run_main([] { *ran_p = true; }, options);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(ran);
  EXPECT_EQ(r.err, "Not enough memory to allocate heap and stack\r\n");
}

}  // namespace
